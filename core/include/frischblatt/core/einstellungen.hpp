#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace frischblatt {

// The user's settings, stored as einstellungen.json in Ablage::ordner().
struct Einstellungen {
    Einstellungen() = default;
    explicit Einstellungen(std::vector<std::string> ausgeblendeteIds, bool neueOeffnen = false)
        : ausgeblendet(std::move(ausgeblendeteIds)), oeffnen(neueOeffnen) {}

    std::vector<std::string> ausgeblendet;  // ids of hidden templates, in stored order
    bool oeffnen = false;                   // open a new file instead of revealing it

    // Never fails: a missing, unreadable or malformed file gives the defaults.
    static Einstellungen laden();
    // The same from the file at `datei`.
    static Einstellungen laden(const std::filesystem::path& datei);
    // Replaces the file atomically, creating Ablage::ordner() first.
    // Throws plattform::DateiFehler; the previous file then stays intact.
    void speichern() const;

    friend bool operator==(const Einstellungen&, const Einstellungen&) = default;
};

// The file format on its own, for the reader and writer above and for the fuzzer.
// Decoding accepts any bytes and yields nothing unless both members have the right type.
std::optional<Einstellungen> einstellungenDekodieren(std::string_view bytes);
std::string einstellungenKodieren(const Einstellungen& e);

}  // namespace frischblatt
