// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// The entry points Thunar looks up in every module of its extension folder.
#include "bibliothek.hpp"
#include "menue_anbieter.hpp"
#include "thunarx.hpp"

namespace {
GType typen[1];
}

extern "C" {

G_MODULE_EXPORT void thunar_extension_initialize(ThunarxProviderPlugin* plugin);
G_MODULE_EXPORT void thunar_extension_shutdown(void);
G_MODULE_EXPORT void thunar_extension_list_types(const GType** types, gint* n_types);

G_MODULE_EXPORT void thunar_extension_initialize(ThunarxProviderPlugin* plugin) {
    if (!plugin) {
        return;
    }
    if (const gchar* abweichung = thunarx_check_version(
            THUNARX_MAJOR_VERSION, THUNARX_MINOR_VERSION, THUNARX_MICRO_VERSION)) {
        g_warning("Frischblatt: Thunar's extension library does not fit: %s", abweichung);
        return;
    }
    // The module keeps process-wide state (the extension, the string tables), and its
    // C++ run-time cannot be unloaded and loaded again safely.
    thunarx_provider_plugin_set_resident(plugin, TRUE);
    frischblatt_thunar_anbieter_register_type(plugin);
    typen[0] = frischblatt_thunar_anbieter_get_type();
    frischblatt::thunar::Anbindung::starten();
}

G_MODULE_EXPORT void thunar_extension_shutdown(void) {
    frischblatt::thunar::Anbindung::beenden();
}

G_MODULE_EXPORT void thunar_extension_list_types(const GType** types, gint* n_types) {
    if (!types || !n_types) {
        return;
    }
    *types = typen;
    *n_types = typen[0] ? 1 : 0;
}

}  // extern "C"
