#include "frischblatt/core/ablage.hpp"

#include <optional>

#include "frischblatt/core/platform/dateien.hpp"

namespace frischblatt::Ablage {

namespace {

struct Anfragezustand {
    bool offen = false;
    std::optional<std::filesystem::path> zuhause;
};
thread_local Anfragezustand anfrage;

std::filesystem::path nachschlagen() {
    if (auto heim = plattform::heimAusBenutzerdatenbank()) {
        return std::move(*heim);
    }
    return plattform::heimDesProzesses();
}

}  // namespace

EineAnfrage::EineAnfrage() : aussen_(!anfrage.offen) {
    anfrage.offen = true;
}

EineAnfrage::~EineAnfrage() {
    if (aussen_)
        anfrage = {};
}

std::filesystem::path zuhause() {
    if (!anfrage.offen)
        return nachschlagen();
    if (!anfrage.zuhause)
        anfrage.zuhause = nachschlagen();
    return *anfrage.zuhause;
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
