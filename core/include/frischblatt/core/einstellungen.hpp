// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frischblatt/core/vorlage.hpp"

namespace frischblatt {

// The user's settings, stored as einstellungen.json in Ablage::ordner().
struct Einstellungen {
    Einstellungen() = default;
    explicit Einstellungen(std::vector<std::string> ausgeblendeteIds, bool neueOeffnen = false,
                           bool namenErfragen = false)
        : ausgeblendet(std::move(ausgeblendeteIds)),
          oeffnen(neueOeffnen),
          nameErfragen(namenErfragen) {}

    std::vector<std::string> ausgeblendet;  // ids of hidden templates, in stored order
    bool oeffnen = false;                   // open a new file instead of revealing it
    // Ask for the new file's name before creating it. Stored as a third member, written
    // only when true, that readers knowing only the first two ignore; a file without it
    // means false.
    bool nameErfragen = false;

    // Never fails: a missing, unreadable or malformed file gives the defaults.
    static Einstellungen laden();
    // The same from the file at `datei`.
    static Einstellungen laden(const std::filesystem::path& datei);
    // The file's values; nothing when it is missing, unreadable, larger than any settings
    // file of ours, or malformed. Never throws. laden() is this with the defaults.
    static std::optional<Einstellungen> lesen() noexcept;
    static std::optional<Einstellungen> lesen(const std::filesystem::path& datei) noexcept;
    // Replaces the file atomically, creating Ablage::ordner() first.
    // Throws plattform::DateiFehler; the previous file then stays intact.
    void speichern() const;

    // The hidden list compares ids under Unicode canonical equivalence: an id written
    // precomposed and the same id written decomposed are one id.
    bool verbirgt(std::string_view id) const;
    // Appends `id` unless an equivalent id is hidden already.
    void verbergen(std::string_view id);
    // Removes every entry equivalent to `id`.
    void zeigen(std::string_view id);
    // `vorlagen` without the hidden ones, in their order.
    std::vector<Vorlage> ohneVerborgene(std::vector<Vorlage> vorlagen) const;
    // Equal as the user sees them: the same flag and, entry by entry, equivalent ids.
    bool gleichwertig(const Einstellungen& andere) const;

    friend bool operator==(const Einstellungen&, const Einstellungen&) = default;
};

// The file format on its own, for the reader and writer above and for the fuzzer.
// Decoding accepts any bytes and yields nothing unless "ausgeblendet" and "oeffnen" have
// the right type; "nameErfragen" counts only when it is a boolean and is false otherwise.
std::optional<Einstellungen> einstellungenDekodieren(std::string_view bytes);
std::string einstellungenKodieren(const Einstellungen& e);

}  // namespace frischblatt
