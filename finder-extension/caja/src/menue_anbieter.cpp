// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "menue_anbieter.hpp"

#include <libcaja-extension/caja-menu-provider.h>

#include "bibliothek.hpp"

struct _FrischblattCajaAnbieter {
    GObject parent;
};

namespace {

using frischblatt::caja::Anbindung;

GList* dateiEintraege(CajaMenuProvider* anbieter, GtkWidget*, GList* dateien) {
    return Anbindung::auswahlEintraege(anbieter, dateien);
}

GList* hintergrundEintraege(CajaMenuProvider* anbieter, GtkWidget*, CajaFileInfo* ordner) {
    return Anbindung::ordnerEintraege(anbieter, ordner);
}

// Caja turns a toolbar item into a plain button: it reads the name, label, tip and icon
// and drops the submenu, so the template menu cannot live there and none is offered.
void menueAnbieterInit(CajaMenuProviderIface* schnittstelle) {
    schnittstelle->get_file_items = dateiEintraege;
    schnittstelle->get_background_items = hintergrundEintraege;
}

}  // namespace

G_DEFINE_DYNAMIC_TYPE_EXTENDED(FrischblattCajaAnbieter, frischblatt_caja_anbieter, G_TYPE_OBJECT, 0,
                               G_IMPLEMENT_INTERFACE_DYNAMIC(CAJA_TYPE_MENU_PROVIDER,
                                                             menueAnbieterInit))

static void frischblatt_caja_anbieter_init(FrischblattCajaAnbieter*) {}
static void frischblatt_caja_anbieter_class_init(FrischblattCajaAnbieterClass*) {}
static void frischblatt_caja_anbieter_class_finalize(FrischblattCajaAnbieterClass*) {}

void frischblatt_caja_anbieter_registrieren(GTypeModule* modul) {
    frischblatt_caja_anbieter_register_type(modul);
}
