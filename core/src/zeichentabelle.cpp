// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "zeichentabelle.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>

#include "frischblatt/core/plattform/dateien.hpp"
#include "frischblatt/core/plattform/sprache.hpp"

namespace frischblatt::plattform {

namespace {

// Reads compiled gettext tables (.mo) and looks up texts in them, language by language. auslesen
// checks an image and copies its strings; laden adds a cache per file, and tabellenFuer one per
// resource folder and language list. nachschlagen then goes through the tables in order of
// preference. Each cache has its own mutex and hands out shared pointers, so a table stays valid
// for its holders after the cache has dropped it.
constexpr std::uint32_t kMagie = 0x950412de;
// The same four bytes read in the opposite order, which marks a big-endian table.
constexpr std::uint32_t kMagieVertauscht = 0xde120495;
// String tables of ours hold a few dozen entries; anything far larger is not one.
constexpr std::size_t kHoechstGroesse = std::size_t{16} * 1024 * 1024;

// Bounds-checked access to the image. It owns nothing: the image has to outlive the reader and the
// views that text() hands out.
class Leser {
  public:
    Leser(std::string_view bild, bool vertauscht) : bild_(bild), vertauscht_(vertauscht) {}

    std::optional<std::uint32_t> wort(std::size_t stelle) const {
        // Written as a subtraction because `stelle` + 4 could wrap around for a huge offset.
        if (stelle > bild_.size() || bild_.size() - stelle < 4) {
            return std::nullopt;
        }
        std::uint32_t w = 0;
        // The word is put together from single bytes, so neither the host's byte order nor
        // alignment matters. Unswapped, the bytes de 12 04 95 are taken from the last to the first
        // and give 0x950412de.
        for (std::size_t i = 0; i < 4; ++i) {
            const auto byte = static_cast<std::uint32_t>(
                static_cast<unsigned char>(bild_[stelle + (vertauscht_ ? i : 3 - i)]));
            w = (w << 8) | byte;
        }
        return w;
    }

    // The string the descriptor at `stelle` (length, offset) names, cut at the first NUL:
    // plural entries keep their singular only.
    std::optional<std::string_view> text(std::size_t stelle) const {
        const auto laenge = wort(stelle);
        const auto anfang = wort(stelle + 4);
        // The offset is tested first, so the subtraction can't fall below zero. In an image of 100
        // bytes, offset 90 allows a length of 10 but not 11.
        if (!laenge || !anfang || *anfang > bild_.size() || bild_.size() - *anfang < *laenge) {
            return std::nullopt;
        }
        auto s = bild_.substr(*anfang, *laenge);
        if (const auto nul = s.find('\0'); nul != std::string_view::npos) {
            s = s.substr(0, nul);
        }
        return s;
    }

  private:
    std::string_view bild_;
    bool vertauscht_;
};

// False means little-endian, true big-endian, and no value means that the image isn't such a
// table.
std::optional<bool> byteFolge(std::string_view bild) {
    if (bild.size() < 4) {
        return std::nullopt;
    }
    const auto w = Leser(bild, false).wort(0);
    if (w == kMagie) {
        return false;
    }
    if (w == kMagieVertauscht) {
        return true;
    }
    return std::nullopt;
}

// Tells whether a cached file is still the same: a replaced file normally shows by its inode, one
// rewritten in place by its size or modification time.
struct Kennung {
    dev_t geraet;
    ino_t knoten;
    off_t groesse;
    std::int64_t sekunden;
    long nanosekunden;
    auto operator<=>(const Kennung&) const = default;
};

}  // namespace

std::optional<Zeichentabelle> Zeichentabelle::auslesen(std::string_view bild) {
    const auto vertauscht = byteFolge(bild);
    if (!vertauscht) {
        return std::nullopt;
    }
    const Leser leser(bild, *vertauscht);
    const auto revision = leser.wort(4);
    const auto anzahl = leser.wort(8);
    const auto original = leser.wort(12);
    const auto uebersetzung = leser.wort(16);
    // The upper half of the revision is the major version; 0 and 1 are accepted, with any minor
    // version.
    if (!revision || !anzahl || !original || !uebersetzung || (*revision >> 16) > 1) {
        return std::nullopt;
    }
    // Both descriptor tables must lie inside the image before anything is reserved.
    const std::uint64_t tabellenGroesse = std::uint64_t{*anzahl} * 8;
    // Summed in 64 bits, so large 32-bit values can't wrap past the test. Three entries need 24
    // bytes: a table at offset 28 requires an image of at least 52.
    if (std::uint64_t{*original} + tabellenGroesse > bild.size() ||
        std::uint64_t{*uebersetzung} + tabellenGroesse > bild.size()) {
        return std::nullopt;
    }
    Zeichentabelle tabelle;
    tabelle.eintraege_.reserve(*anzahl);
    for (std::uint32_t i = 0; i < *anzahl; ++i) {
        const std::size_t versatz = std::size_t{i} * 8;
        const auto schluessel = leser.text(*original + versatz);
        const auto wert = leser.text(*uebersetzung + versatz);
        // One broken descriptor rejects the whole table instead of leaving it with gaps.
        if (!schluessel || !wert) {
            return std::nullopt;
        }
        // The empty key holds the table's header; an empty text means "not translated".
        if (schluessel->empty() || wert->empty()) {
            continue;
        }
        // Copied into strings of its own, because the views point into the image, which laden
        // drops on return.
        tabelle.eintraege_.emplace(std::string(*schluessel), std::string(*wert));
    }
    return tabelle;
}

std::shared_ptr<const Zeichentabelle> Zeichentabelle::laden(const std::filesystem::path& pfad) {
    struct stat st = {};
    if (::stat(pfad.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return nullptr;
    }
    // Taken before the file is read. If it changes in between, the new contents are stored under
    // the old identity, and the next call sees the difference and reads again.
    const Kennung kennung{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};

    static std::mutex sperre;
    static std::map<std::string, std::pair<Kennung, std::shared_ptr<const Zeichentabelle>>> ablage;
    {
        // Held for the lookup alone, not while reading. Two threads may therefore load the same
        // file at once; the later result replaces the earlier one.
        const std::lock_guard lock(sperre);
        if (const auto it = ablage.find(pfad.native());
            it != ablage.end() && it->second.first == kennung) {
            return it->second.second;
        }
    }
    const auto bild = lesen(pfad, kHoechstGroesse);
    if (!bild) {
        return nullptr;
    }
    auto tabelle = auslesen(*bild);
    // Failures are not cached, so the next call tries the file again.
    if (!tabelle) {
        return nullptr;
    }
    auto geteilt = std::make_shared<const Zeichentabelle>(std::move(*tabelle));
    const std::lock_guard lock(sperre);
    ablage.insert_or_assign(pfad.native(), std::make_pair(kennung, geteilt));
    return geteilt;
}

std::optional<std::string_view> Zeichentabelle::suchen(std::string_view schluessel) const {
    const auto it = eintraege_.find(schluessel);
    if (it == eintraege_.end()) {
        return std::nullopt;
    }
    // The view points into the table's own entry and is valid no longer than the table.
    return std::string_view(it->second);
}

namespace {

Tabellen tabellenSuchen(const std::filesystem::path& resourcen, std::vector<std::string> sprachen) {
    // English goes last as the fallback. If the list already names it, `gesehen` keeps the earlier
    // place: {"en", "de"} stays in that order.
    sprachen.emplace_back("en");
    Tabellen tabellen;
    std::vector<std::string> gesehen;
    for (const auto& sprache : sprachen) {
        // A language name is one folder name; anything else cannot be one of ours.
        if (sprache.find('/') != std::string::npos || sprache == "." || sprache == "..") {
            continue;
        }
        if (std::find(gesehen.begin(), gesehen.end(), sprache) != gesehen.end()) {
            continue;
        }
        gesehen.push_back(sprache);
        auto tabelle = Zeichentabelle::laden(resourcen / "locale" / sprache / "LC_MESSAGES" /
                                             "Localizable.mo");
        if (tabelle) {
            tabellen.push_back(std::move(tabelle));
        }
    }
    return tabellen;
}

}  // namespace

// The languages are part of the key, so a change of language finds or builds another entry. A hit
// is not checked against the files: a table changed on disk goes unnoticed while its entry stays.
std::shared_ptr<const Tabellen> tabellenFuer(const std::filesystem::path& resourcen) {
    // Few folders are ever asked for (the own bundle; in the app also the extension's);
    // the bound only keeps a process that opens many from growing without end.
    constexpr std::size_t kHoechstEintraege = 64;
    using Schluessel = std::pair<std::string, std::vector<std::string>>;
    static std::mutex sperre;
    static std::map<Schluessel, std::shared_ptr<const Tabellen>> gefunden;

    Schluessel schluessel{resourcen.native(), nachrichtenSprachen()};
    {
        const std::lock_guard lock(sperre);
        if (const auto it = gefunden.find(schluessel); it != gefunden.end()) {
            return it->second;
        }
    }
    // Runs without the lock, since it reads files; laden takes its own lock inside.
    auto tabellen = std::make_shared<const Tabellen>(tabellenSuchen(resourcen, schluessel.second));
    const std::lock_guard lock(sperre);
    // Drops all entries at once: with 64 stored, the next new one is alone afterwards.
    if (gefunden.size() >= kHoechstEintraege) {
        gefunden.clear();
    }
    gefunden.insert_or_assign(std::move(schluessel), tabellen);
    return tabellen;
}

// The first table with a text wins. auslesen leaves out empty texts, so an untranslated entry
// falls through to the next language, and in the end to the key itself.
std::string nachschlagen(const Tabellen& tabellen, std::string_view schluessel) {
    for (const auto& tabelle : tabellen) {
        if (const auto text = tabelle->suchen(schluessel)) {
            return std::string(*text);
        }
    }
    return std::string(schluessel);
}

}  // namespace frischblatt::plattform
