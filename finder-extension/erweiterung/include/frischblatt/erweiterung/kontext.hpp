// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace frischblatt {

class Steuerung;

// What the file manager showed when it asked for a menu: the folder the menu belongs
// to and the selected items.
struct Kontext {
    std::optional<std::filesystem::path> ziel;
    std::vector<std::filesystem::path> auswahl;

    // A selection from a host that names no folder of its own: the folder the items lie
    // in, or none when they lie in several folders (search results, recent files).
    static Kontext ausAuswahl(std::vector<std::filesystem::path> auswahl);

    friend bool operator==(const Kontext&, const Kontext&) = default;
};

// The folder a new file goes into, the one rule for every host: the host's target
// folder, unless exactly one item is selected and it is a folder (not a package), which
// then takes its place. Items from several folders with no single selected folder have
// no target. `steuerung` answers what an item is.
std::optional<std::filesystem::path> zielOrdner(const Kontext& kontext, const Steuerung& steuerung);

}  // namespace frischblatt
