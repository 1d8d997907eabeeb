// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/core/ablage.hpp"

#include <utility>

#include "frischblatt/core/platform/dateien.hpp"

namespace frischblatt::Ablage {

std::filesystem::path zuhause() {
    if (auto heim = plattform::heimAusBenutzerdatenbank()) {
        return std::move(*heim);
    }
    return plattform::heimDesProzesses();
}

std::filesystem::path ordner(const std::filesystem::path& zuhause) {
    return zuhause / "Library/Application Support/Frischblatt";
}

std::filesystem::path eigeneVorlagen(const std::filesystem::path& zuhause) {
    return ordner(zuhause) / "Vorlagen";
}

std::filesystem::path einstellungsDatei(const std::filesystem::path& zuhause) {
    return ordner(zuhause) / "einstellungen.json";
}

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
