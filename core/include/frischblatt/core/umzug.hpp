// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <vector>

// Moves what earlier versions kept in Ablage::frueherOrdner() to today's locations:
// "Vorlagen" to Ablage::eigeneVorlagen(), "einstellungen.json" to
// Ablage::einstellungsDatei(). The old import record ("importiert") is dropped: it is a
// cache whose lines name the old template paths, so none of them could match again.
//
// Every item moves by rename where both places lie on one file system, else by copy
// into a hidden folder beside the new place, a comparison of the copy with the
// original, a rename onto the new place that never replaces anything, and only then the
// removal of the original. An item whose new place is taken keeps its old place, unless
// the new place holds the same contents (then a move was cut off after its copy and the
// original goes) or is an empty folder (then it is replaced). Nothing is overwritten.
//
// Two processes moving at once take turns on a lock held on the old folder itself. A
// crash at any step leaves either the original, or the original and a whole copy in the
// new place; the next call finishes the move, never losing or doubling an item. The
// folders "Frischblatt", "Application Support" and "Library" are removed afterwards,
// each only when it is empty.
namespace frischblatt::Umzug {

// An item that stayed in its old place.
struct Verbleib {
    std::filesystem::path alt;
    std::filesystem::path neu;
    // EEXIST when the new place holds other data; else why the move failed.
    int fehlernummer = 0;

    friend bool operator==(const Verbleib&, const Verbleib&) = default;
};

struct Bericht {
    // Another process was moving and the caller did not want to wait: nothing was done.
    bool besetzt = false;
    std::vector<Verbleib> verblieben;
};

enum class Warten { ja, nein };
// Whether an item on another file system is copied, or stays (EXDEV) for a caller that
// may take its time: a copy takes as long as the templates are large.
enum class Kopieren { ja, nein };

// Moves the old layout below `zuhause`, if there is one. Costs one failing open() when
// there is nothing to move. Never throws.
Bericht umziehen(const std::filesystem::path& zuhause, Warten warten,
                 Kopieren kopieren = Kopieren::ja) noexcept;

}  // namespace frischblatt::Umzug
