// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/registry/sperrliste.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace frischblatt::Sperrliste {

namespace {

// Reads and changes a string list in GSettings that names the extensions a file manager does not
// load. Both the query and the change first look up the schema and key, and treat a host without
// them as absent rather than as an error. A change reads the list, computes the new one as plain
// strings, and writes only if they differ. GLib objects are held by unique_ptr with deleters that
// drop the reference, so early returns and exceptions release them too.
struct GObjektFreigabe {
    void operator()(gpointer p) const { g_object_unref(p); }
};
struct SchemaFreigabe {
    void operator()(GSettingsSchema* s) const { g_settings_schema_unref(s); }
};

// The host's settings, or nothing when its schema (or the key in it) is not installed.
// Looked up first: GSettings aborts the process for an unknown schema.
std::unique_ptr<GSettings, GObjektFreigabe> einstellungen(const Module::Freigabe& freigabe) {
    GSettingsSchemaSource* quelle = g_settings_schema_source_get_default();
    if (!quelle) {
        return nullptr;
    }
    const std::string id(freigabe.schema);
    const std::unique_ptr<GSettingsSchema, SchemaFreigabe> schema(
        g_settings_schema_source_lookup(quelle, id.c_str(), TRUE));
    if (!schema ||
        !g_settings_schema_has_key(schema.get(), std::string(freigabe.schluessel).c_str())) {
        return nullptr;
    }
    // The two nulls select the default backend and the schema's own path.
    return std::unique_ptr<GSettings, GObjektFreigabe>(
        g_settings_new_full(schema.get(), nullptr, nullptr));
}

// Copies the null-terminated array into strings and then frees it, so the result does not depend
// on GLib's memory.
std::vector<std::string> liste(GSettings* einstellungen, const std::string& schluessel) {
    gchar** werte = g_settings_get_strv(einstellungen, schluessel.c_str());
    std::vector<std::string> ergebnis;
    for (gchar** w = werte; w && *w; ++w) {
        ergebnis.emplace_back(*w);
    }
    g_strfreev(werte);
    return ergebnis;
}

}  // namespace

std::vector<std::string> mitName(std::vector<std::string> liste, std::string_view name,
                                 bool verbergen) {
    const bool drin = std::find(liste.begin(), liste.end(), name) != liste.end();
    if (!verbergen) {
        // Takes out repeated entries as well; one left behind would keep the module disabled.
        std::erase(liste, name);
    } else if (!drin) {
        liste.emplace_back(name);
    }
    return liste;
}

std::optional<bool> verborgen(const Module::Freigabe& freigabe) {
    const auto e = einstellungen(freigabe);
    if (!e) {
        return std::nullopt;
    }
    const auto werte = liste(e.get(), std::string(freigabe.schluessel));
    return std::find(werte.begin(), werte.end(), freigabe.name) != werte.end();
}

bool setzen(const Module::Freigabe& freigabe, bool verbergen) {
    const auto e = einstellungen(freigabe);
    if (!e) {
        return false;
    }
    const std::string schluessel(freigabe.schluessel);
    const auto vorher = liste(e.get(), schluessel);
    const auto nachher = mitName(vorher, freigabe.name, verbergen);
    if (nachher == vorher) {
        // True means the list is in step, whether or not it had to be written.
        return true;
    }
    // The pointers refer to the strings in `nachher`, which must stay unchanged until the call
    // below is done. The closing null marks the end of the array for GLib.
    std::vector<const gchar*> zeiger;
    zeiger.reserve(nachher.size() + 1);
    for (const auto& wert : nachher) {
        zeiger.push_back(wert.c_str());
    }
    zeiger.push_back(nullptr);
    if (!g_settings_set_strv(e.get(), schluessel.c_str(), zeiger.data())) {
        throw std::runtime_error("the setting " + std::string(freigabe.schema) + " " + schluessel +
                                 " is not writable");
    }
    // The tool ends right after; the backend must have written the change by then.
    g_settings_sync();
    return true;
}

}  // namespace frischblatt::Sperrliste
