// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/core/plattform/bundle.hpp"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "zeichentabelle.hpp"

namespace frischblatt::plattform {

namespace fs = std::filesystem;

namespace {

std::mutex festlegungSperre;
std::optional<fs::path> festgelegt;

bool istOrdner(const fs::path& pfad) {
    struct stat st = {};
    return ::stat(pfad.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<fs::path> echterPfad(const char* pfad) {
    char* echt = ::realpath(pfad, nullptr);
    if (echt == nullptr) {
        return std::nullopt;
    }
    fs::path ergebnis(echt);
    std::free(echt);
    return ergebnis;
}

// The file this code was loaded from: the program itself or the module that links the
// core. Module paths are as the loader opened them, so links are resolved here.
std::optional<fs::path> eigeneDatei() {
    Dl_info info{};
    link_map* karte = nullptr;
    if (::dladdr1(reinterpret_cast<void*>(&eigeneDatei), &info, reinterpret_cast<void**>(&karte),
                  RTLD_DL_LINKMAP) == 0) {
        return std::nullopt;
    }
    // The program's own entry has an empty name; the kernel knows its file.
    if (karte == nullptr || karte->l_name == nullptr || karte->l_name[0] == '\0') {
        return echterPfad("/proc/self/exe");
    }
    return echterPfad(karte->l_name);
}

}  // namespace

std::optional<Bundle> Bundle::oeffnen(const fs::path& ort) {
    if (ort.empty() || !istOrdner(ort)) {
        return std::nullopt;
    }
    return Bundle(ort);
}

std::optional<Bundle> Bundle::haupt() {
    {
        const std::lock_guard lock(festlegungSperre);
        if (festgelegt) {
            return oeffnen(*festgelegt);
        }
    }
    // Where the code lies does not change while it is loaded.
    static const std::optional<fs::path> kOrt = []() -> std::optional<fs::path> {
        const auto datei = eigeneDatei();
        if (!datei) {
            return std::nullopt;
        }
        const fs::path macos = datei->parent_path();
        const fs::path contents = macos.parent_path();
        if (macos.filename() != "MacOS" || contents.filename() != "Contents") {
            return std::nullopt;
        }
        return contents.parent_path();
    }();
    if (!kOrt) {
        return std::nullopt;
    }
    return oeffnen(*kOrt);
}

std::optional<fs::path> Bundle::resourceURL() const {
    auto pfad = resourcenOrt();
    if (!istOrdner(pfad)) {
        return std::nullopt;
    }
    return pfad;
}

fs::path Bundle::resourcenOrt() const {
    return ort_ / "Contents" / "Resources";
}

std::optional<fs::path> Bundle::builtInPlugInsURL() const {
    auto pfad = ort_ / "Contents" / "PlugIns";
    if (!istOrdner(pfad)) {
        return std::nullopt;
    }
    return pfad;
}

std::optional<fs::path> Bundle::erweiterungURL() const {
    auto plugIns = builtInPlugInsURL();
    if (!plugIns) {
        return std::nullopt;
    }
    return *plugIns / FRISCHBLATT_APPEX_NAME;
}

std::optional<Bundle> Bundle::erweiterung() const {
    const auto ort = erweiterungURL();
    if (!ort) {
        return std::nullopt;
    }
    return oeffnen(*ort);
}

fs::path Bundle::umgebendeAppURL() const {
    fs::path ort = ort_;
    if (!ort.has_filename()) {
        ort = ort.parent_path();
    }
    // <app>/Contents/PlugIns/<this>
    return ort.parent_path().parent_path().parent_path();
}

std::string Bundle::lokalisiert(std::string_view schluessel) const {
    return texte()(schluessel);
}

Texte Bundle::texte() const {
    // Without the folder no table is found, so every key comes back unchanged.
    return Texte(tabellenFuer(resourcenOrt()));
}

std::string Texte::operator()(std::string_view schluessel) const {
    if (!tabellen_) {
        return std::string(schluessel);
    }
    return nachschlagen(*tabellen_, schluessel);
}

void hauptBundleFestlegen(std::optional<fs::path> ort) {
    const std::lock_guard lock(festlegungSperre);
    festgelegt = std::move(ort);
}

}  // namespace frischblatt::plattform
