// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/erweiterung/menue.hpp"

namespace frischblatt {

// Supplies separators, comparison by content and character doubling for menu entries. Submenus are
// compared by value, so separately built menus with equal entries count as equal.
MenueEintrag MenueEintrag::separatorItem() {
    MenueEintrag eintrag;
    eintrag.art = Art::trenner;
    return eintrag;
}

bool operator==(const MenueEintrag& a, const MenueEintrag& b) {
    // The pointers are tested before they are dereferenced; a submenu on one side only makes the
    // entries differ.
    const bool gleicheUntermenues =
        (!a.submenu && !b.submenu) || (a.submenu && b.submenu && *a.submenu == *b.submenu);
    return a.art == b.art && a.title == b.title && a.action == b.action &&
           a.keyEquivalent == b.keyEquivalent && a.tag == b.tag && a.id == b.id &&
           a.iconName == b.iconName && gleicheUntermenues;
}

std::string ohneKuerzel(std::string_view titel, char zeichen) {
    std::string ergebnis;
    ergebnis.reserve(titel.size());
    for (const char z : titel) {
        ergebnis += z;
        // With '_' as the character, "a_b" becomes "a__b".
        if (z == zeichen) {
            ergebnis += z;
        }
    }
    return ergebnis;
}

}  // namespace frischblatt
