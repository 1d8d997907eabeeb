// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <compare>
#include <string_view>

namespace frischblatt::plattform {

// The file browser's order of two names for the user's collation locale: case is
// ignored and runs of digits compare by value ("Vorlage 2" < "Vorlage 10").
// Invalid UTF-8 is compared as if each bad byte were U+FFFD.
std::weak_ordering dateinamenOrdnung(std::string_view a, std::string_view b);

// True when both texts are the same under Unicode canonical equivalence
// (precomposed and decomposed letters match); no case folding, no trimming.
bool kanonischGleich(std::string_view a, std::string_view b);

}  // namespace frischblatt::plattform
