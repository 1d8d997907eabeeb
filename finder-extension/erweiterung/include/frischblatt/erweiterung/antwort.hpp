// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <string>

#include "frischblatt/erweiterung/kontext.hpp"
#include "frischblatt/erweiterung/menue.hpp"

namespace frischblatt {

// The extension's answer to one menu request, as hosts translate it: the menu, and the
// context a chosen entry acts on. An answer never changes once made; the extension hands
// out the same answer again while the menu kind, the target folder and the templates on
// offer stay the same, or when they come back to a menu it answered before, so hosts can
// hand out the same menu objects again too.
struct Antwort {
    Menue menue;
    // The folder a chosen template entry creates its file in (`Kontext::ziel`, already
    // resolved from the selection), or none.
    Kontext kontext;
    // Unique among the answers of this process; for hosts that need unique item names.
    std::string kennung;
};

}  // namespace frischblatt
