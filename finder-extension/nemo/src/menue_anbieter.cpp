// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "menue_anbieter.hpp"

#include <libnemo-extension/nemo-menu-provider.h>
#include <libnemo-extension/nemo-name-and-desc-provider.h>

#include "bibliothek.hpp"

// Registers a GObject type with two interfaces: one forwards menu requests to the shared adapter,
// the other supplies the text for the extension list. Instances add no state to GObject, whose
// struct must stay first for casts to work.
struct _FrischblattNemoAnbieter {
    GObject parent;
};

namespace {

using frischblatt::nemo::Anbindung;

// The widget is dropped because the adapter works from the provider and the files alone, so a null
// widget does no harm.
GList* dateiEintraege(NemoMenuProvider* anbieter, GtkWidget*, GList* dateien) {
    return Anbindung::auswahlEintraege(anbieter, dateien);
}

GList* hintergrundEintraege(NemoMenuProvider* anbieter, GtkWidget*, NemoFileInfo* ordner) {
    return Anbindung::ordnerEintraege(anbieter, ordner);
}

void menueAnbieterInit(NemoMenuProviderInterface* schnittstelle) {
    schnittstelle->get_file_items = dateiEintraege;
    schnittstelle->get_background_items = hintergrundEintraege;
}

// What Nemo's extension list shows for the module: "name:::description". The list
// keeps the module's switch under the type name all the same.
GList* nameUndBeschreibung(NemoNameAndDescProvider*) {
    // Each call builds a new list and a heap copy of the text, so neither shares storage with an
    // earlier answer.
    return g_list_append(nullptr,
                         g_strdup("Frischblatt:::New files from templates in the context menu"));
}

void nameUndBeschreibungInit(NemoNameAndDescProviderInterface* schnittstelle) {
    schnittstelle->get_name_and_desc = nameUndBeschreibung;
}

}  // namespace

// The first argument also becomes the runtime type name, which must equal the name the registry
// holds for Nemo's switch; renaming the struct alone breaks that match. Both interface macros form
// a single argument, hence no comma between them.
G_DEFINE_DYNAMIC_TYPE_EXTENDED(FrischblattNemoAnbieter, frischblatt_nemo_anbieter, G_TYPE_OBJECT, 0,
                               G_IMPLEMENT_INTERFACE_DYNAMIC(NEMO_TYPE_MENU_PROVIDER,
                                                             menueAnbieterInit)
                                   G_IMPLEMENT_INTERFACE_DYNAMIC(NEMO_TYPE_NAME_AND_DESC_PROVIDER,
                                                                 nameUndBeschreibungInit))

static void frischblatt_nemo_anbieter_init(FrischblattNemoAnbieter*) {}
static void frischblatt_nemo_anbieter_class_init(FrischblattNemoAnbieterClass*) {}
static void frischblatt_nemo_anbieter_class_finalize(FrischblattNemoAnbieterClass*) {}

// Must run before frischblatt_nemo_anbieter_get_type() can return a usable type.
void frischblatt_nemo_anbieter_registrieren(GTypeModule* modul) {
    frischblatt_nemo_anbieter_register_type(modul);
}
