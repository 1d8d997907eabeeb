// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/erweiterung/kontext.hpp"

#include <algorithm>
#include <utility>

#include "frischblatt/erweiterung/anschluesse.hpp"

namespace frischblatt {

namespace fs = std::filesystem;

// Works out the one folder a new file would go into. A selection fixes it only when every item has
// the same non-empty parent: /a/x and /a/y give /a, while /a/x and /b/y leave it unset. zielOrdner
// then lets a single selected folder win over that parent.
Kontext Kontext::ausAuswahl(std::vector<fs::path> auswahl) {
    Kontext kontext;
    if (!auswahl.empty()) {
        const fs::path ordner = auswahl.front().parent_path();
        const bool einOrdner =
            std::all_of(auswahl.begin(), auswahl.end(),
                        [&](const fs::path& ort) { return ort.parent_path() == ordner; });
        if (einOrdner && !ordner.empty()) {
            kontext.ziel = ordner;
        }
    }
    kontext.auswahl = std::move(auswahl);
    return kontext;
}

std::optional<fs::path> zielOrdner(const Kontext& kontext, const Steuerung& steuerung) {
    if (kontext.auswahl.size() == 1) {
        const auto werte = steuerung.ressourcenWerte(kontext.auswahl.front());
        // Without resource values the item is not taken as a folder, and a package is treated like
        // a file.
        if (werte && werte->istOrdner == true && werte->istPaket != true) {
            return kontext.auswahl.front();
        }
    }
    return kontext.ziel;
}

}  // namespace frischblatt
