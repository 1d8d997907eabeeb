// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <libnemo-extension/nemo-file-info.h>
#include <libnemo-extension/nemo-menu-provider.h>
#include <libnemo-extension/nemo-menu.h>

#include "frischblatt/gastgeber/anbindung.hpp"

// Nemo's menu library for the shared menu-provider adapter. Host limits:
// - Separators: Nemo has separator items (a line in the selection menu, a gap in the
//   background menu).
// - Icons are passed on; GTK 3 draws them only where the desktop turns menu images on.
// - No toolbar or sidebar menu for extensions: kinds 2 and 3 never occur.
// - Nemo asks for items when the view or selection changes (several times per change),
//   not when a menu opens, and rebuilds its actions each time: an unchanged answer must
//   come back with the same items, or a click in a menu built before is lost.
// - It listens to the menu provider's "items-updated" and then asks again for every
//   view: that signal tells it of a change.
// - Labels read "_" as the mark of a mnemonic.
// - Its own switch (org.nemo.plugins disabled-extensions, by provider type name) is read
//   when Nemo starts.
namespace frischblatt::nemo {

struct Bibliothek {
    using Eintrag = NemoMenuItem;
    using Menue = NemoMenu;
    static const char* name() { return "Nemo"; }
    static constexpr bool kSymbole = true;
    static constexpr char kKuerzel = '_';
    static constexpr bool kFragtBeimOeffnen = false;
    static GObject* merkziel(gpointer anbieter, gpointer) {
        return NEMO_IS_MENU_PROVIDER(anbieter) ? G_OBJECT(anbieter) : nullptr;
    }
    static void erneuern(GObject* anbieter) {
        nemo_menu_provider_emit_items_updated_signal(NEMO_MENU_PROVIDER(anbieter));
    }
    static Eintrag* eintragNeu(const char* name, const char* titel, const char* tipp,
                               const char* symbol) {
        return nemo_menu_item_new(name, titel, tipp, symbol);
    }
    static Eintrag* trennerNeu(const char* name) { return nemo_menu_item_new_separator(name); }
    static Menue* menueNeu() { return nemo_menu_new(); }
    static void anhaengen(Menue* menue, Eintrag* eintrag) { nemo_menu_append_item(menue, eintrag); }
    static void untermenueSetzen(Eintrag* eintrag, Menue* menue) {
        nemo_menu_item_set_submenu(eintrag, menue);
    }
    static GFile* ort(gpointer info) {
        return NEMO_IS_FILE_INFO(info) ? nemo_file_info_get_location(NEMO_FILE_INFO(info))
                                       : nullptr;
    }
    static bool istOrdner(gpointer info) {
        return NEMO_IS_FILE_INFO(info) && nemo_file_info_is_directory(NEMO_FILE_INFO(info));
    }
};

using Anbindung = gastgeber::Anbindung<Bibliothek>;

}  // namespace frischblatt::nemo
