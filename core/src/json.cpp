// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/core/plattform/json.hpp"

#include <cerrno>

#include "frischblatt/core/plattform/fehler.hpp"

namespace frischblatt::plattform {

namespace {

// Builds indented JSON text, two spaces per level, ending in one newline. jsonSchreiben starts the
// recursion at depth 0; schreiben appends to one shared string and calls itself for nested values.
// Keys and scalars go through dump(), whose type error becomes a DateiFehler.
void schreiben(const nlohmann::json& wert, std::string& aus, std::size_t tiefe) {
    // Members sit one level deeper than their closing bracket: with tiefe 1, einzug is 4 spaces
    // and schluss 2.
    const std::string einzug((tiefe + 1) * 2, ' ');
    const std::string schluss(tiefe * 2, ' ');
    if (wert.is_object()) {
        // Without this case, an empty object would be written with a blank line between its
        // braces.
        if (wert.empty()) {
            aus += "{}";
            return;
        }
        aus += "{\n";
        bool erstes = true;
        // nlohmann::json keeps object members in a std::map, that is sorted by key bytes.
        for (const auto& [schluessel, glied] : wert.items()) {
            if (!erstes) {
                aus += ",\n";
            }
            erstes = false;
            aus += einzug;
            // Wrapping the key in a JSON value lets dump() quote and escape it.
            aus += nlohmann::json(schluessel).dump();
            aus += " : ";
            schreiben(glied, aus, tiefe + 1);
        }
        aus += '\n';
        aus += schluss;
        aus += '}';
    } else if (wert.is_array()) {
        if (wert.empty()) {
            aus += "[]";
            return;
        }
        aus += "[\n";
        bool erstes = true;
        for (const auto& element : wert) {
            if (!erstes) {
                aus += ",\n";
            }
            erstes = false;
            aus += einzug;
            schreiben(element, aus, tiefe + 1);
        }
        aus += '\n';
        aus += schluss;
        aus += ']';
    } else {
        aus += wert.dump();
    }
}

}  // namespace

std::string jsonSchreiben(const nlohmann::json& wert) {
    std::string aus;
    try {
        // When this throws, the partial text in aus is discarded with it.
        schreiben(wert, aus, 0);
    } catch (const nlohmann::json::type_error&) {
        // The only type error dump() raises: a string that is not valid UTF-8.
        throw DateiFehler::ohnePfad(EILSEQ, "fehler.einstellungen");
    }
    aus += '\n';
    return aus;
}

}  // namespace frischblatt::plattform
