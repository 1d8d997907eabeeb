// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <libcaja-extension/caja-file-info.h>
#include <libcaja-extension/caja-menu-provider.h>
#include <libcaja-extension/caja-menu.h>

#include "frischblatt/gastgeber/anbindung.hpp"

// Caja's menu library for the shared menu-provider adapter. Host limits:
// - No separator item: the model's separators are left out.
// - Icons are passed on; GTK 3 draws them only where the desktop turns menu images on.
// - The toolbar takes no submenu (see menue_anbieter.cpp): no toolbar entry (kind 3).
// - Caja asks for items when the view or selection changes, not when a menu opens. It
//   listens to the menu provider's "items-updated" and then asks again for every view:
//   that signal tells it of a change.
// - Labels read "_" as the mark of a mnemonic.
// - Its own switch (org.mate.caja.extensions disabled-extensions, by module file name
//   without ".so") is read on every request.
namespace frischblatt::caja {

struct Bibliothek {
    using Eintrag = CajaMenuItem;
    using Menue = CajaMenu;
    static const char* name() { return "Caja"; }
    static constexpr bool kSymbole = true;
    static constexpr char kKuerzel = '_';
    static constexpr bool kFragtBeimOeffnen = false;
    static GObject* merkziel(gpointer anbieter, gpointer) {
        return CAJA_IS_MENU_PROVIDER(anbieter) ? G_OBJECT(anbieter) : nullptr;
    }
    static void erneuern(GObject* anbieter) {
        caja_menu_provider_emit_items_updated_signal(CAJA_MENU_PROVIDER(anbieter));
    }
    static Eintrag* eintragNeu(const char* name, const char* titel, const char* tipp,
                               const char* symbol) {
        return caja_menu_item_new(name, titel, tipp, symbol);
    }
    static Eintrag* trennerNeu(const char*) { return nullptr; }
    static Menue* menueNeu() { return caja_menu_new(); }
    static void anhaengen(Menue* menue, Eintrag* eintrag) { caja_menu_append_item(menue, eintrag); }
    static void untermenueSetzen(Eintrag* eintrag, Menue* menue) {
        caja_menu_item_set_submenu(eintrag, menue);
    }
    static GFile* ort(gpointer info) {
        return CAJA_IS_FILE_INFO(info) ? caja_file_info_get_location(CAJA_FILE_INFO(info))
                                       : nullptr;
    }
    static bool istOrdner(gpointer info) {
        return CAJA_IS_FILE_INFO(info) && caja_file_info_is_directory(CAJA_FILE_INFO(info));
    }
};

using Anbindung = gastgeber::Anbindung<Bibliothek>;

}  // namespace frischblatt::caja
