// Kept apart from the Qt code: GLib's headers use the name `signals`, which Qt defines.
#include "frischblatt/app/vorhandene.hpp"

#include <glib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/platform/dateien.hpp"
#include "frischblatt/core/platform/fehler.hpp"
#include "frischblatt/core/platform/ordnung.hpp"
#include "frischblatt/core/platform/stempel.hpp"
#include "frischblatt/core/vorlage.hpp"
#include "frischblatt/core/vorlagen.hpp"

namespace frischblatt {

namespace fs = std::filesystem;

namespace {

struct GFrei {
    void operator()(gchar* text) const { g_free(text); }
    void operator()(GKeyFile* datei) const { g_key_file_free(datei); }
};
using GText = std::unique_ptr<gchar, GFrei>;
using GSchluesseldatei = std::unique_ptr<GKeyFile, GFrei>;

bool gleicheBytes(const fs::path& a, const fs::path& b) {
    std::error_code fehler;
    if (fs::file_size(a, fehler) != fs::file_size(b, fehler) || fehler) {
        return false;
    }
    std::ifstream x(a, std::ios::binary);
    std::ifstream y(b, std::ios::binary);
    if (!x || !y) {
        return false;
    }
    return std::equal(std::istreambuf_iterator<char>(x), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(y), std::istreambuf_iterator<char>());
}

// The names in a folder, hidden ones included, sorted; nothing when it cannot be read.
std::optional<std::vector<fs::path>> namenIn(const fs::path& ordner) {
    std::error_code fehler;
    std::vector<fs::path> namen;
    for (fs::directory_iterator it(ordner, fehler), ende; !fehler && it != ende;
         it.increment(fehler)) {
        namen.push_back(it->path().filename());
    }
    if (fehler) {
        return std::nullopt;
    }
    std::sort(namen.begin(), namen.end());
    return namen;
}

// Same contents: two files with the same bytes, or two folders with the same names
// holding the same contents, links followed.
bool gleicherInhalt(const fs::path& a, const fs::path& b, int tiefe = 0) {
    std::error_code fehler;
    const auto artA = fs::status(a, fehler).type();
    const auto artB = fs::status(b, fehler).type();
    if (artA != artB || tiefe > 32) {
        return false;
    }
    if (artA == fs::file_type::regular) {
        return gleicheBytes(a, b);
    }
    if (artA != fs::file_type::directory) {
        return false;
    }
    const auto namenA = namenIn(a);
    const auto namenB = namenIn(b);
    if (!namenA || !namenB || *namenA != *namenB) {
        return false;
    }
    return std::all_of(namenA->begin(), namenA->end(), [&](const fs::path& name) {
        return gleicherInhalt(a / name, b / name, tiefe + 1);
    });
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

// The template file of one descriptor, when it is a link to an existing local file.
std::optional<fs::path> ausBeschreibung(const fs::path& beschreibung) {
    GSchluesseldatei datei(g_key_file_new());
    if (!g_key_file_load_from_file(datei.get(), beschreibung.c_str(), G_KEY_FILE_NONE, nullptr)) {
        return std::nullopt;
    }
    constexpr const char* gruppe = G_KEY_FILE_DESKTOP_GROUP;
    GText art(g_key_file_get_string(datei.get(), gruppe, G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr));
    if (!art || std::string_view(art.get()) != G_KEY_FILE_DESKTOP_TYPE_LINK) {
        return std::nullopt;
    }
    GText url(g_key_file_get_string(datei.get(), gruppe, G_KEY_FILE_DESKTOP_KEY_URL, nullptr));
    if (!url) {
        return std::nullopt;
    }
    auto ort = ortAusUrl(url.get(), beschreibung.parent_path());
    std::error_code fehler;
    if (!ort || !fs::is_regular_file(*ort, fehler)) {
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

// Whether `ort` is among the own templates already: a file of its name with the same
// contents, or of the name an import gave it when its own name was taken ("Brief 2.odt"),
// so that a template imported under a free name is not offered again.
bool schonEigen(const fs::path& ort, const fs::path& eigene) {
    const auto teile = teileName(ort.filename().native());
    for (unsigned long nummer = 1;; ++nummer) {
        const fs::path kandidat = eigene / Vorlagen::kandidat(teile.basis, teile.endung, nummer);
        if (!plattform::belegt(kandidat))
            return false;
        if (gleicherInhalt(ort, kandidat))
            return true;
    }
}

}  // namespace

std::vector<VorhandeneVorlage> vorhandeneVorlagen() {
    std::vector<fs::path> kandidaten;
    try {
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
        std::vector<VorhandeneVorlage> liste;
        for (const fs::path& ort : kandidaten) {
            const fs::path name = ort.filename();
            if (name.empty() || schonEigen(ort, eigene)) {
                continue;
            }
            const bool schonDa = std::any_of(liste.begin(), liste.end(), [&](const auto& v) {
                return v.datei.filename() == name && gleicherInhalt(v.datei, ort);
            });
            if (!schonDa) {
                liste.push_back({ort, plattform::gueltigesUtf8(name.native())});
            }
        }
        std::stable_sort(liste.begin(), liste.end(), [](const auto& a, const auto& b) {
            return plattform::dateinamenOrdnung(a.name, b.name) < 0;
        });
        return liste;
    } catch (...) {
        // Out of memory and the like: no offer.
        return {};
    }
}

}  // namespace frischblatt
