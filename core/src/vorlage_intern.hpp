// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace frischblatt {

// The last component of `pfad` as raw bytes; a trailing slash is ignored.
std::string letzterName(const std::filesystem::path& pfad);
std::string_view letzterNameIn(std::string_view pfad);

// A name that stays inside the folder it is put in: not empty, not "." or "..", and
// without "/" or NUL.
bool istEinName(std::string_view name);

// The part of a file name before its extension, as teileName() splits it.
std::string_view basisVon(std::string_view dateiname);

}  // namespace frischblatt
