// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/core/ablage.hpp"

#include <string_view>
#include <utility>

#include "frischblatt/core/plattform/dateien.hpp"
#include "frischblatt/core/plattform/sprache.hpp"

namespace frischblatt::Ablage {

namespace {

// The XDG rule: the variable's value when it is an absolute path, else the default.
std::filesystem::path basis(std::string_view variable, std::filesystem::path vorgabe) {
    // Nothing from prozessUmgebung leads straight to the default.
    if (auto wert = plattform::prozessUmgebung(variable)) {
        std::filesystem::path pfad(std::move(*wert));
        // An empty or relative value such as "conf" is not absolute, so it falls through to
        // vorgabe and the result never depends on the working directory.
        if (pfad.is_absolute()) {
            return pfad;
        }
    }
    return vorgabe;
}

}  // namespace

std::filesystem::path zuhause() {
    // The user database comes first; the process's own home counts only when that lookup yields
    // nothing.
    if (auto heim = plattform::heimAusBenutzerdatenbank()) {
        return std::move(*heim);
    }
    return plattform::heimDesProzesses();
}

// The home passed in has an effect only while XDG_CONFIG_HOME holds no absolute path.
std::filesystem::path konfigurationsBasis(const std::filesystem::path& zuhause) {
    return basis("XDG_CONFIG_HOME", zuhause / ".config");
}

std::filesystem::path datenBasis(const std::filesystem::path& zuhause) {
    return basis("XDG_DATA_HOME", zuhause / ".local/share");
}

std::filesystem::path ordner(const std::filesystem::path& zuhause) {
    return konfigurationsBasis(zuhause) / "frischblatt";
}

std::filesystem::path eigeneVorlagen(const std::filesystem::path& zuhause) {
    return datenBasis(zuhause) / "frischblatt/Vorlagen";
}

// Einstellungen::speichern appends the same file name to ordner() itself, so a new name has to
// change in both places.
std::filesystem::path einstellungsDatei(const std::filesystem::path& zuhause) {
    return ordner(zuhause) / "einstellungen.json";
}

// Joined straight to the home, so the XDG variables do not move it.
std::filesystem::path frueherOrdner(const std::filesystem::path& zuhause) {
    return zuhause / "Library/Application Support/Frischblatt";
}

// Looks the home up anew on each call; nothing is cached.
std::filesystem::path ordner() {
    return ordner(zuhause());
}

std::filesystem::path eigeneVorlagen() {
    return eigeneVorlagen(zuhause());
}

std::filesystem::path einstellungsDatei() {
    return einstellungsDatei(zuhause());
}

}  // namespace frischblatt::Ablage
