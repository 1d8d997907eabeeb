// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "frischblatt/gastgeber/anbindung.hpp"
#include "thunarx.hpp"

// Thunar's menu library for the shared menu-provider adapter. Host limits:
// - No separator item: the model's separators are left out.
// - Icons are passed on; GTK 3 draws them only where the desktop turns menu images on.
// - No toolbar or sidebar menu for extensions, and no extension switch of its own.
// - The folder request also comes for a folder chosen in the side pane or path bar; that
//   folder is then the target.
// - Thunar asks for items each time a context menu opens, so every menu shows the
//   current templates without being told; its library has no "items-updated" signal.
// - Labels read "_" as the mark of a mnemonic.
namespace frischblatt::thunar {

struct Bibliothek {
    using Eintrag = ThunarxMenuItem;
    using Menue = ThunarxMenu;
    static const char* name() { return "Thunar"; }
    static constexpr bool kSymbole = true;
    static constexpr char kKuerzel = '_';
    static constexpr bool kFragtBeimOeffnen = true;
    static GObject* merkziel(gpointer, gpointer) { return nullptr; }
    static void erneuern(GObject*) {}
    static Eintrag* eintragNeu(const char* name, const char* titel, const char* tipp,
                               const char* symbol) {
        return thunarx_menu_item_new(name, titel, tipp, symbol);
    }
    static Eintrag* trennerNeu(const char*) { return nullptr; }
    static Menue* menueNeu() { return thunarx_menu_new(); }
    static void anhaengen(Menue* menue, Eintrag* eintrag) {
        thunarx_menu_append_item(menue, eintrag);
    }
    static void untermenueSetzen(Eintrag* eintrag, Menue* menue) {
        thunarx_menu_item_set_menu(eintrag, menue);
    }
    static GFile* ort(gpointer info) {
        return THUNARX_IS_FILE_INFO(info) ? thunarx_file_info_get_location(THUNARX_FILE_INFO(info))
                                          : nullptr;
    }
    static bool istOrdner(gpointer info) {
        return THUNARX_IS_FILE_INFO(info) &&
               thunarx_file_info_is_directory(THUNARX_FILE_INFO(info));
    }
};

using Anbindung = gastgeber::Anbindung<Bibliothek>;

}  // namespace frischblatt::thunar
