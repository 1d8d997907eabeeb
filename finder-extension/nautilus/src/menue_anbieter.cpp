// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "menue_anbieter.hpp"

#include <nautilus-extension.h>

#include "bibliothek.hpp"

// Registers a GObject type that answers the host's two menu requests by passing them, with the
// provider itself, to the shared adapter. Instances hold no state of their own, and parent must
// stay the first field because GObject casts between the two.
struct _FrischblattNautilusAnbieter {
    GObject parent;
};

namespace {

using frischblatt::nautilus::Anbindung;

GList* dateiEintraege(NautilusMenuProvider* anbieter, GList* dateien) {
    return Anbindung::auswahlEintraege(anbieter, dateien);
}

GList* hintergrundEintraege(NautilusMenuProvider* anbieter, NautilusFileInfo* ordner) {
    return Anbindung::ordnerEintraege(anbieter, ordner);
}

void frischblatt_nautilus_anbieter_menu_provider_init(
    NautilusMenuProviderInterface* schnittstelle) {
    schnittstelle->get_file_items = dateiEintraege;
    schnittstelle->get_background_items = hintergrundEintraege;
}

}  // namespace

// The type belongs to the loaded module: its get_type function returns 0 until the registration
// below has run, so registration must come first.
G_DEFINE_DYNAMIC_TYPE_EXTENDED(
    FrischblattNautilusAnbieter, frischblatt_nautilus_anbieter, G_TYPE_OBJECT, 0,
    G_IMPLEMENT_INTERFACE_DYNAMIC(NAUTILUS_TYPE_MENU_PROVIDER,
                                  frischblatt_nautilus_anbieter_menu_provider_init))

static void frischblatt_nautilus_anbieter_init(FrischblattNautilusAnbieter*) {}
static void frischblatt_nautilus_anbieter_class_init(FrischblattNautilusAnbieterClass*) {}
static void frischblatt_nautilus_anbieter_class_finalize(FrischblattNautilusAnbieterClass*) {}

// The macro generates register_type as a static function, so other source files can reach it only
// through this wrapper.
void frischblatt_nautilus_anbieter_registrieren(GTypeModule* modul) {
    frischblatt_nautilus_anbieter_register_type(modul);
}
