// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace frischblatt {

// Display text of `schluessel` in the string table of the running program's own bundle;
// the key itself when no table has it.
std::string L(std::string_view schluessel);

// Puts `wert` in place of the first "%s" of `format`; "%%" stands for a literal "%".
// Nothing else is interpreted, so translated formats and user text are inert.
std::string formatiere(std::string_view format, std::string_view wert);
// The same with one value per "%s", in order; a "%s" beyond the last value stays as it is.
std::string formatiere(std::string_view format, std::initializer_list<std::string_view> werte);

}  // namespace frischblatt
