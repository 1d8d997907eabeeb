// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "menue_anbieter.hpp"

#include "bibliothek.hpp"

struct _FrischblattThunarAnbieter {
    GObject parent;
};

namespace {

using frischblatt::thunar::Anbindung;

// A selection, or a folder opened from the side pane or the path bar.
GList* dateiEintraege(ThunarxMenuProvider* anbieter, GtkWidget*, GList* dateien) {
    return Anbindung::auswahlEintraege(anbieter, dateien);
}

// The background of the folder shown.
GList* ordnerEintraege(ThunarxMenuProvider* anbieter, GtkWidget*, ThunarxFileInfo* ordner) {
    return Anbindung::ordnerEintraege(anbieter, ordner);
}

void menueAnbieterInit(ThunarxMenuProviderIface* schnittstelle) {
    schnittstelle->get_file_menu_items = dateiEintraege;
    schnittstelle->get_folder_menu_items = ordnerEintraege;
}

}  // namespace

// THUNARX_DEFINE_TYPE_WITH_CODE with flags C++ accepts: a plain 0 is no GTypeFlags there.
THUNARX_DEFINE_TYPE_EXTENDED(FrischblattThunarAnbieter, frischblatt_thunar_anbieter, G_TYPE_OBJECT,
                             GTypeFlags{},
                             THUNARX_IMPLEMENT_INTERFACE(THUNARX_TYPE_MENU_PROVIDER,
                                                         menueAnbieterInit))

static void frischblatt_thunar_anbieter_init(FrischblattThunarAnbieter*) {}
static void frischblatt_thunar_anbieter_class_init(FrischblattThunarAnbieterClass*) {}
