// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// The entry points GNOME Files looks up in every module of its extension folder.
#include <gio/gio.h>
#include <glib-object.h>
// The header declares the entry points without C linkage; they are C functions.
extern "C" {
#include <nautilus-extension.h>
}

#include "bibliothek.hpp"
#include "menue_anbieter.hpp"

namespace {
GType typen[1];
}

extern "C" {

G_MODULE_EXPORT void nautilus_module_initialize(GTypeModule* modul) {
    if (!modul) {
        return;
    }
    frischblatt_nautilus_anbieter_registrieren(modul);
    typen[0] = frischblatt_nautilus_anbieter_get_type();
    frischblatt::nautilus::Anbindung::starten();
}

G_MODULE_EXPORT void nautilus_module_shutdown(void) {
    frischblatt::nautilus::Anbindung::beenden();
}

G_MODULE_EXPORT void nautilus_module_list_types(const GType** types, int* num_types) {
    if (!types || !num_types) {
        return;
    }
    *types = typen;
    *num_types = typen[0] ? 1 : 0;
}

}  // extern "C"
