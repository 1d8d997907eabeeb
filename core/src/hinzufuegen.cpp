// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Adding own templates: the copy into the own-templates folder and the sources it refuses.
#include <algorithm>
#include <cerrno>
#include <system_error>

#include "dateien_intern.hpp"
#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/plattform/dateien.hpp"
#include "frischblatt/core/plattform/kopieren.hpp"
#include "frischblatt/core/vorlagen.hpp"

namespace frischblatt::Vorlagen {

namespace fs = std::filesystem;

namespace {

// The last path component of a source, also for a folder given with a trailing "/".
fs::path letzterBestandteil(fs::path pfad) {
    while (!pfad.has_filename() && pfad.has_relative_path()) {
        pfad = pfad.parent_path();
    }
    return pfad.filename();
}

// True when `ordner` is `quelle` or lies inside it: copying `quelle` into `ordner` would
// then copy its own copy again and again.
bool liegtIn(const fs::path& ordner, const fs::path& quelle) {
    std::error_code fehler;
    const fs::path innen = fs::weakly_canonical(ordner, fehler);
    if (fehler) {
        return false;
    }
    const fs::path aussen = fs::weakly_canonical(quelle, fehler);
    if (fehler) {
        return false;
    }
    auto [ende, _] = std::mismatch(aussen.begin(), aussen.end(), innen.begin(), innen.end());
    return ende == aussen.end();
}

}  // namespace

fs::path hinzufuegen(const fs::path& angegeben, plattform::Kopierlauf* lauf) {
    std::error_code fehler;
    const fs::path quelle = fs::absolute(angegeben, fehler);
    if (fehler) {
        throw plattform::DateiFehler::aus(fehler.value(), plattform::intern::kKopieren, angegeben);
    }
    const fs::path ordner = Ablage::eigeneVorlagen();
    const fs::path name = letzterBestandteil(quelle);
    if (name.empty() || name == "." || name == ".." || liegtIn(ordner, quelle)) {
        throw plattform::DateiFehler::aus(EINVAL, plattform::intern::kKopieren, quelle);
    }
    const Namensteile teile = teileName(name.native());
    fs::path ziel = freierName(teile.basis, teile.endung, ordner);
    plattform::kopieren(quelle, ziel, lauf);
    return ziel;
}

}  // namespace frischblatt::Vorlagen
