// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frischblatt::plattform {

using Umgebung = std::function<std::optional<std::string>(std::string_view name)>;
// The process environment.
std::optional<std::string> prozessUmgebung(std::string_view name);

// The message languages to try, best first, read as gettext reads them: LANGUAGE
// (a colon-separated list, ignored under the C and POSIX locales), then the first set
// of LC_ALL, LC_MESSAGES, LANG. Each name is followed by its shorter forms
// ("de_AT.UTF-8@euro" gives "de_AT.UTF-8@euro", "de_AT@euro", "de_AT.UTF-8", "de_AT",
// "de"). Empty under the C and POSIX locales; the caller falls back to English.
std::vector<std::string> nachrichtenSprachen(const Umgebung& umgebung = prozessUmgebung);

// The collation locale as an ICU locale id, from LC_ALL, LC_COLLATE, LANG;
// "root" under C, POSIX, C.UTF-8 and when none is set.
std::string sortierGebietsschema(const Umgebung& umgebung = prozessUmgebung);

}  // namespace frischblatt::plattform
