// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// The entry points Caja looks up in every module of its extension folder.
#include <libcaja-extension/caja-extension-types.h>

#include "bibliothek.hpp"
#include "menue_anbieter.hpp"

namespace {
GType typen[1];
}

extern "C" {

G_MODULE_EXPORT void caja_module_initialize(GTypeModule* modul) {
    if (!modul) {
        return;
    }
    frischblatt_caja_anbieter_registrieren(modul);
    typen[0] = frischblatt_caja_anbieter_get_type();
    frischblatt::caja::Anbindung::starten();
}

G_MODULE_EXPORT void caja_module_shutdown(void) {
    frischblatt::caja::Anbindung::beenden();
}

G_MODULE_EXPORT void caja_module_list_types(const GType** types, int* num_types) {
    if (!types || !num_types) {
        return;
    }
    *types = typen;
    *num_types = typen[0] ? 1 : 0;
}

}  // extern "C"
