// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Kept apart from the Qt code: the fuzzers build it with the core and GLib only.
#include "frischblatt/vorhandene/vorhandene.hpp"

#include <sys/stat.h>

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <compare>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/plattform/dateien.hpp"
#include "frischblatt/core/plattform/fehler.hpp"
#include "frischblatt/core/plattform/kopieren.hpp"
#include "frischblatt/core/plattform/ordnung.hpp"
#include "frischblatt/core/plattform/stempel.hpp"
#include "frischblatt/core/plattform/vergleich.hpp"
#include "frischblatt/core/vorlage.hpp"
#include "frischblatt/core/vorlagen.hpp"

namespace frischblatt {

namespace fs = std::filesystem;

using plattform::artVon;
using plattform::durchgehen;
using plattform::Eintrag;
using plattform::Eintragsart;
using plattform::gleicherInhalt;
using plattform::kHoechstensEintraege;
using plattform::selbeDatei;
using plattform::verweisZiel;

namespace {

struct GFrei {
    void operator()(gchar* text) const { g_free(text); }
    void operator()(GKeyFile* datei) const { g_key_file_free(datei); }
};
using GText = std::unique_ptr<gchar, GFrei>;
using GSchluesseldatei = std::unique_ptr<GKeyFile, GFrei>;

// What a stat walk tells of a template without reading a byte: its shape (names, kinds,
// sizes, link targets), and its stamps (inode, modification and status times), which
// change with every edit. Nothing for a template the walk gives up on: one too deep, of
// more than kHoechstensEintraege entries, or with a part that cannot be looked at.
struct Abdruck {
    std::string form;
    std::string stempel;
};

std::optional<Abdruck> abdruckVon(const fs::path& pfad) {
    Abdruck abdruck;
    const bool ganz = durchgehen(
        pfad,
        [&](const Eintrag& e) {
            const struct stat& st = e.st;
            abdruck.form += e.relativ;
            abdruck.form += '\0';
            abdruck.form += std::to_string(static_cast<int>(e.art));
            abdruck.form += ' ';
            abdruck.stempel += std::to_string(st.st_ino) + ' ' + std::to_string(st.st_mtim.tv_sec) +
                               '.' + std::to_string(st.st_mtim.tv_nsec) + ' ' +
                               std::to_string(st.st_ctim.tv_sec) + '.' +
                               std::to_string(st.st_ctim.tv_nsec) + '\n';
            switch (e.art) {
                case Eintragsart::datei:
                    abdruck.form += std::to_string(st.st_size) + '\n';
                    return true;
                case Eintragsart::verweis: {
                    const auto ziel = verweisZiel(e.pfad);
                    if (!ziel) {
                        return false;
                    }
                    abdruck.form += *ziel + '\n';
                    return true;
                }
                default:
                    abdruck.form += '\n';
                    return true;
            }
        },
        kHoechstensEintraege);
    if (!ganz) {
        return std::nullopt;
    }
    return abdruck;
}

// 64-bit FNV-1a, in hex: the record keeps no names or paths of the user's files in clear.
std::string streuwert(std::string_view text) {
    std::uint64_t h = 14695981039346656037ULL;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    char puffer[17];
    std::snprintf(puffer, sizeof puffer, "%016llx", static_cast<unsigned long long>(h));
    return puffer;
}

// One line of the import record: an original and an own template found (or made) equal,
// with both templates' fingerprints at that moment. While neither changed, the pair is
// known to be equal without reading either.
std::string eintragZeile(const fs::path& original, const Abdruck& a, const fs::path& eigen,
                         const Abdruck& b) {
    return streuwert(original.native()) + ' ' + streuwert(eigen.native()) + ' ' +
           streuwert(a.form + '\n' + a.stempel) + ' ' + streuwert(b.form + '\n' + b.stempel);
}

// The record is read, changed and written back under this lock: an import's worker
// thread records what it copied while a reload on the UI thread may be writing the
// record of its round, and neither may lose the other's pairs.
std::mutex uebernahmenSperre;

// The record of pairs known to be equal, next to the settings. Only a cache: a missing or
// damaged record costs one comparison of contents per pair.
class Uebernahmen {
  public:
    static fs::path datei() { return Ablage::ordner() / "importiert"; }

    Uebernahmen() : alt_(einlesen()) {}

    bool bekannt(const std::string& zeile) {
        if (alt_.count(zeile) != 0) {
            neu_.insert(zeile);
            return true;
        }
        return false;
    }
    void merken(std::string zeile) { neu_.insert(std::move(zeile)); }

    // Writes this round's changes into the record as it is now: the pairs seen or
    // recorded are kept; with `vergessen`, the pairs read at the start and not seen since
    // are dropped. Pairs another thread recorded meanwhile stay. Writes only on a change.
    void speichern(bool vergessen) noexcept {
        try {
            const std::lock_guard sperre(uebernahmenSperre);
            const std::set<std::string> stand = einlesen();
            std::set<std::string> neu = stand;
            if (vergessen) {
                for (const std::string& zeile : alt_) {
                    if (neu_.count(zeile) == 0) {
                        neu.erase(zeile);
                    }
                }
            }
            neu.insert(neu_.begin(), neu_.end());
            if (neu == stand) {
                return;
            }
            const std::string text = uebernahmenKodieren(neu);
            if (text.empty()) {
                std::error_code fehler;
                fs::remove(datei(), fehler);
            } else {
                // The settings' folder may not be there yet: settings are written only
                // once they differ from the defaults.
                plattform::ordnerAnlegen(datei().parent_path());
                plattform::atomarSchreiben(datei(), text);
            }
        } catch (...) {
            // A record that could not be written costs a comparison next time.
        }
    }

  private:
    static constexpr std::size_t kHoechstens = 1 << 20;

    static std::set<std::string> einlesen() {
        if (auto text = plattform::lesen(datei(), kHoechstens)) {
            return uebernahmenDekodieren(*text);
        }
        return {};
    }

    std::set<std::string> alt_;
    std::set<std::string> neu_;
};

// A template on one side of a comparison. Its fingerprint is walked when first asked
// for, so a candidate that no template of its name meets costs no walk.
class Seite {
  public:
    explicit Seite(fs::path ort) : ort_(std::move(ort)) {}
    const fs::path& ort() const { return ort_; }
    const std::optional<Abdruck>& abdruck() {
        if (!gemessen_) {
            abdruck_ = abdruckVon(ort_);
            gemessen_ = true;
        }
        return abdruck_;
    }

  private:
    fs::path ort_;
    bool gemessen_ = false;
    std::optional<Abdruck> abdruck_;
};

// Whether `a` and `b` hold the same: one file, or known from the record while neither
// changed, else compared (contents read only when their shapes agree) and remembered. A
// comparison stopped through `halt` counts as different and is not remembered.
bool gleichwie(Seite& a, Seite& b, Uebernahmen& uebernahmen, const std::atomic<bool>* halt) {
    if (selbeDatei(a.ort(), b.ort())) {
        return true;
    }
    const auto& fa = a.abdruck();
    if (!fa) {
        return false;
    }
    const auto& fb = b.abdruck();
    if (!fb || fa->form != fb->form) {
        return false;
    }
    std::string zeile = eintragZeile(a.ort(), *fa, b.ort(), *fb);
    if (uebernahmen.bekannt(zeile)) {
        return true;
    }
    if (!gleicherInhalt(a.ort(), b.ort(), halt)) {
        return false;
    }
    uebernahmen.merken(std::move(zeile));
    return true;
}

fs::path kanonisch(const fs::path& pfad) {
    std::error_code fehler;
    fs::path ergebnis = fs::weakly_canonical(pfad, fehler);
    return fehler ? pfad : ergebnis;
}

// The user's templates folder, when one is set and it is not the home folder.
std::optional<fs::path> vorlagenOrdner() {
    // GLib reads user-dirs.dirs once per process; the user may have changed it since. A
    // reload keeps the strings GLib handed out before, so it is asked for only when the
    // file changed.
    static plattform::Nachgelesen<bool> benutzerordner;
    benutzerordner.holen(fs::path(g_get_user_config_dir()) / "user-dirs.dirs", [] { return true; });
    if (benutzerordner.frisch()) {
        g_reload_user_special_dirs_cache();
    }
    const gchar* ordner = g_get_user_special_dir(G_USER_DIRECTORY_TEMPLATES);
    if (ordner == nullptr || *ordner == '\0') {
        return std::nullopt;
    }
    if (kanonisch(ordner) == kanonisch(g_get_home_dir())) {
        return std::nullopt;
    }
    return fs::path(ordner);
}

// The local file a descriptor's URL names: a file URI, an absolute path, or a path
// relative to the descriptor's folder. Nothing for other schemes.
std::optional<fs::path> ortAusUrl(const std::string& url, const fs::path& beschreibungsOrdner) {
    if (url.empty()) {
        return std::nullopt;
    }
    GText schema(g_uri_parse_scheme(url.c_str()));
    if (schema) {
        if (g_ascii_strcasecmp(schema.get(), "file") != 0) {
            return std::nullopt;
        }
        GText pfad(g_filename_from_uri(url.c_str(), nullptr, nullptr));
        if (!pfad) {
            return std::nullopt;
        }
        return fs::path(pfad.get());
    }
    const fs::path pfad(url);
    return pfad.is_absolute() ? pfad : beschreibungsOrdner / pfad;
}

// Descriptors are small text files; anything larger is not one.
constexpr std::size_t kHoechstensBeschreibung = std::size_t{64} * 1024;

// Whether `ort` can be offered: a regular file or a folder (links followed), and not a
// link to a folder that holds the own templates, such as the home folder or one above it
// (copying it would copy the copy). FIFOs, sockets, devices and dangling links cannot be
// copied as templates. Only stat calls: nothing is opened.
bool anbietbar(const fs::path& ort, const fs::path& eigene) {
    const auto art = artVon(ort);
    return art == Eintragsart::datei ||
           (art == Eintragsart::ordner && !plattform::umfasst(ort, eigene));
}

// The template file of one descriptor, when it is a link to an existing local file. The
// descriptor is read only when it is a regular file of at most kHoechstensBeschreibung
// bytes, and opened without blocking (a FIFO in its place must not stall the app).
std::optional<fs::path> ausBeschreibung(const fs::path& beschreibung) {
    if (artVon(beschreibung) != Eintragsart::datei) {
        return std::nullopt;
    }
    // lesen() opens without blocking and checks again on the open file.
    const auto text = plattform::lesen(beschreibung, kHoechstensBeschreibung);
    if (!text) {
        return std::nullopt;
    }
    auto ort = beschreibungDekodieren(*text, beschreibung.parent_path());
    if (!ort || artVon(*ort) != Eintragsart::datei) {
        return std::nullopt;
    }
    return ort;
}

std::vector<fs::path> ausBeschreibungen(const fs::path& ordner) {
    std::vector<fs::path> gefunden;
    const auto eintraege = plattform::auflisten(ordner);
    if (!eintraege) {
        return gefunden;
    }
    for (const fs::path& eintrag : *eintraege) {
        if (eintrag.extension() == ".desktop") {
            if (auto ort = ausBeschreibung(eintrag)) {
                gefunden.push_back(std::move(*ort));
            }
        }
    }
    return gefunden;
}

// Whether `ort` is among the own templates already: a template of its name with the same
// contents, or of the name an import gave it when its own name was taken ("Brief 2.odt"),
// so that a template imported under a free name is not offered again. Stops at the first
// name that is not known to be taken.
bool schonEigen(Seite& ort, const fs::path& eigene, Uebernahmen& uebernahmen,
                const std::atomic<bool>* halt) {
    const auto teile = teileName(ort.ort().filename().native());
    for (unsigned long nummer = 1;; ++nummer) {
        Seite kandidat(eigene / Vorlagen::kandidat(teile.basis, teile.endung, nummer));
        if (plattform::belegung(kandidat.ort()) != plattform::Belegung::belegt) {
            return false;
        }
        if (gleichwie(ort, kandidat, uebernahmen, halt)) {
            return true;
        }
    }
}

// One look at a time in the process: it asks GLib to read user-dirs.dirs again (and the
// static that tells when) and writes the record of its round. A second caller waits.
std::mutex suchSperre;

}  // namespace

std::set<std::string> uebernahmenDekodieren(std::string_view text) {
    std::set<std::string> zeilen;
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto ende = rest.find('\n');
        const std::string_view zeile = rest.substr(0, ende);
        if (!zeile.empty()) {
            zeilen.insert(std::string(zeile));
        }
        rest = ende == std::string_view::npos ? std::string_view{} : rest.substr(ende + 1);
    }
    return zeilen;
}

std::string uebernahmenKodieren(const std::set<std::string>& zeilen) {
    std::string text;
    for (const std::string& zeile : zeilen) {
        text += zeile;
        text += '\n';
    }
    return text;
}

std::optional<fs::path> beschreibungDekodieren(std::string_view text, const fs::path& ordner) {
    GSchluesseldatei datei(g_key_file_new());
    if (!g_key_file_load_from_data(datei.get(), text.data(), text.size(), G_KEY_FILE_NONE,
                                   nullptr)) {
        return std::nullopt;
    }
    constexpr const char* kGruppe = G_KEY_FILE_DESKTOP_GROUP;
    GText art(g_key_file_get_string(datei.get(), kGruppe, G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr));
    if (!art || std::string_view(art.get()) != G_KEY_FILE_DESKTOP_TYPE_LINK) {
        return std::nullopt;
    }
    GText url(g_key_file_get_string(datei.get(), kGruppe, G_KEY_FILE_DESKTOP_KEY_URL, nullptr));
    if (!url) {
        return std::nullopt;
    }
    return ortAusUrl(url.get(), ordner);
}

std::vector<VorhandeneVorlage> vorhandeneVorlagen(const std::atomic<bool>* halt) {
    std::vector<fs::path> kandidaten;
    try {
        const std::lock_guard eineSuche(suchSperre);
        if (const auto ordner = vorlagenOrdner()) {
            if (auto eintraege = plattform::auflisten(*ordner)) {
                kandidaten = std::move(*eintraege);
            }
        }
        const fs::path kde = fs::path(g_get_user_data_dir()) / "templates";
        for (fs::path& ort : ausBeschreibungen(kde)) {
            kandidaten.push_back(std::move(ort));
        }

        const fs::path eigene = Ablage::eigeneVorlagen();
        Uebernahmen uebernahmen;
        std::vector<Seite> gelistet;
        for (fs::path& ort : kandidaten) {
            if (ort.filename().empty() || !anbietbar(ort, eigene)) {
                continue;
            }
            Seite neu(std::move(ort));
            if (schonEigen(neu, eigene, uebernahmen, halt)) {
                continue;
            }
            bool schonDa = false;
            for (std::size_t i = 0; i < gelistet.size() && !schonDa; ++i) {
                schonDa = gelistet[i].ort().filename() == neu.ort().filename() &&
                          gleichwie(gelistet[i], neu, uebernahmen, halt);
            }
            if (!schonDa) {
                gelistet.push_back(std::move(neu));
            }
        }
        if (halt != nullptr && *halt) {
            // Stopped comparisons said "different", so the list is wrong. The pairs found
            // equal before are kept; none is forgotten, since not all were looked at.
            uebernahmen.speichern(false);
            return {};
        }
        std::vector<VorhandeneVorlage> liste;
        liste.reserve(gelistet.size());
        for (const Seite& seite : gelistet) {
            const std::string name = plattform::gueltigesUtf8(seite.ort().filename().native());
            liste.push_back({seite.ort(), name});
        }
        uebernahmen.speichern(true);
        std::stable_sort(liste.begin(), liste.end(), [](const auto& a, const auto& b) {
            return std::is_lt(plattform::dateinamenOrdnung(a.name, b.name));
        });
        return liste;
    } catch (...) {
        // Out of memory and the like: no offer.
        return {};
    }
}

std::optional<std::string> vorlagenAbdruck(const fs::path& vorlage) {
    auto abdruck = abdruckVon(vorlage);
    if (!abdruck) {
        return std::nullopt;
    }
    return abdruck->form + '\n' + abdruck->stempel;
}

void alsUebernommenMerken(const fs::path& original, const std::string& abdruckVorher,
                          const fs::path& kopie) noexcept {
    try {
        const auto a = abdruckVon(original);
        const auto b = abdruckVon(kopie);
        // Changed while it was copied: the pair is compared at the next look instead.
        if (!a || !b || a->form + '\n' + a->stempel != abdruckVorher || a->form != b->form) {
            return;
        }
        Uebernahmen uebernahmen;
        uebernahmen.merken(eintragZeile(original, *a, kopie, *b));
        uebernahmen.speichern(false);
    } catch (...) {
        // Only a cache.
    }
}

}  // namespace frischblatt
