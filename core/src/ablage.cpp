#include "frischblatt/core/ablage.hpp"

#include "frischblatt/core/platform/dateien.hpp"

namespace frischblatt::Ablage {

std::filesystem::path zuhause() {
    if (auto heim = plattform::heimAusBenutzerdatenbank()) {
        return std::move(*heim);
    }
    return plattform::heimDesProzesses();
}

std::filesystem::path ordner() {
    return zuhause() / "Library/Application Support/Frischblatt";
}

std::filesystem::path eigeneVorlagen() {
    return ordner() / "Vorlagen";
}

std::filesystem::path einstellungsDatei() {
    return ordner() / "einstellungen.json";
}

}  // namespace frischblatt::Ablage
