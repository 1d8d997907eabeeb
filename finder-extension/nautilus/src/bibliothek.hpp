// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <nautilus-extension.h>

#include <string>

#include "frischblatt/gastgeber/anbindung.hpp"

// GNOME Files' menu library for the shared menu-provider adapter. Host limits (GNOME Files 43):
// - No separator item: separators are dropped.
// - Item icons are not shown, so none are looked up.
// - No toolbar button and no sidebar menu for extensions: kinds 2 and 3 never occur.
// - Every item becomes a window action named after the item, and both menus are built on
//   every selection change: item names are unique per kind of menu. An action is never
//   removed, only replaced by one of the same name, with the item it holds: a menu made
//   anew for a changed offer reuses the names of the one before.
// - It asks for both menus on every selection change and keeps every item it is given:
//   an unchanged answer comes back with the same items.
// - It keeps every submenu it is given for as long as it runs, and with it every item
//   in it, though it replaces the actions made from them (tried in the real host: no
//   submenu handed to it is ever finalized). An update that brings back a menu handed
//   out before (a template hidden and shown again) gets that answer, and so those
//   objects, again; only a menu never handed out costs new ones.
// - It builds a view's menus when the view loads and when the selection or a shown file
//   changes, not when a menu opens, and connects the menu provider's "items-updated" to
//   nothing. It rebuilds them when the folder shown changes, so the module changes an
//   extension attribute of its own ("frischblatt-stand") on the folder's file info from
//   the last folder request: that emits the folder's "changed". Invalidating the
//   folder's extension information does not: with no information provider installed,
//   GNOME Files 43 runs none and reports no change (tried in the real host).
// - Labels read "_" as the mark of a mnemonic.
namespace frischblatt::nautilus {

struct Bibliothek {
    using Eintrag = NautilusMenuItem;
    using Menue = NautilusMenu;
    static const char* name() { return "GNOME Files"; }
    static constexpr bool kSymbole = false;
    static constexpr char kKuerzel = '_';
    static constexpr bool kFragtBeimOeffnen = false;
    static GObject* merkziel(gpointer, gpointer ordner) {
        return NAUTILUS_IS_FILE_INFO(ordner) ? G_OBJECT(ordner) : nullptr;
    }
    static void erneuern(GObject* ordner) {
        // A new value each time, so that the file counts as changed; one value per folder.
        static unsigned stand = 0;
        const auto wert = std::to_string(++stand);
        nautilus_file_info_add_string_attribute(NAUTILUS_FILE_INFO(ordner), "frischblatt-stand",
                                                wert.c_str());
    }
    static Eintrag* eintragNeu(const char* name, const char* titel, const char* tipp,
                               const char* symbol) {
        return nautilus_menu_item_new(name, titel, tipp, symbol);
    }
    static Eintrag* trennerNeu(const char*) { return nullptr; }
    static Menue* menueNeu() { return nautilus_menu_new(); }
    static void anhaengen(Menue* menue, Eintrag* eintrag) {
        nautilus_menu_append_item(menue, eintrag);
    }
    static void untermenueSetzen(Eintrag* eintrag, Menue* menue) {
        nautilus_menu_item_set_submenu(eintrag, menue);
    }
    static GFile* ort(gpointer info) {
        return NAUTILUS_IS_FILE_INFO(info)
                   ? nautilus_file_info_get_location(NAUTILUS_FILE_INFO(info))
                   : nullptr;
    }
    static bool istOrdner(gpointer info) {
        return NAUTILUS_IS_FILE_INFO(info) &&
               nautilus_file_info_is_directory(NAUTILUS_FILE_INFO(info));
    }
};

using Anbindung = gastgeber::Anbindung<Bibliothek>;

}  // namespace frischblatt::nautilus
