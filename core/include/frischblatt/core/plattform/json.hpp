// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace frischblatt::plattform {

// Writes `wert` in the settings file's form: two spaces a level, " : " between key and
// value, object keys sorted, one member or element a line, a final newline. The same
// value always gives the same bytes. Strings must be valid UTF-8.
std::string jsonSchreiben(const nlohmann::json& wert);

}  // namespace frischblatt::plattform
