#include "frischblatt/core/einstellungen.hpp"

#include <nlohmann/json.hpp>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/platform/dateien.hpp"
#include "frischblatt/core/platform/json.hpp"

namespace frischblatt {

namespace {

// A settings file holds a few ids; anything far larger is not one of ours and is not
// worth reading into memory.
constexpr std::size_t kHoechstGroesse = 16 * 1024 * 1024;

}  // namespace

std::optional<Einstellungen> einstellungenDekodieren(std::string_view bytes) {
    // No exceptions: invalid input yields a discarded value.
    const auto wert = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!wert.is_object()) {
        return std::nullopt;
    }
    const auto liste = wert.find("ausgeblendet");
    const auto oeffnen = wert.find("oeffnen");
    if (liste == wert.end() || oeffnen == wert.end() || !liste->is_array() ||
        !oeffnen->is_boolean()) {
        return std::nullopt;
    }
    Einstellungen e;
    e.ausgeblendet.reserve(liste->size());
    for (const auto& id : *liste) {
        if (!id.is_string()) {
            return std::nullopt;
        }
        e.ausgeblendet.push_back(id.get<std::string>());
    }
    e.oeffnen = oeffnen->get<bool>();
    return e;
}

std::string einstellungenKodieren(const Einstellungen& e) {
    nlohmann::json wert = nlohmann::json::object();
    wert["ausgeblendet"] = e.ausgeblendet;
    wert["oeffnen"] = e.oeffnen;
    return plattform::jsonSchreiben(wert);
}

Einstellungen Einstellungen::laden() {
    try {
        return laden(Ablage::einstellungsDatei());
    } catch (...) {
        return {};
    }
}

Einstellungen Einstellungen::laden(const std::filesystem::path& datei) {
    try {
        const auto bytes = plattform::lesen(datei, kHoechstGroesse);
        if (!bytes) {
            return {};
        }
        return einstellungenDekodieren(*bytes).value_or(Einstellungen{});
    } catch (...) {
        // Out of memory and the like: loading never fails.
        return {};
    }
}

void Einstellungen::speichern() const {
    const auto ordner = Ablage::ordner();
    plattform::ordnerAnlegen(ordner);
    plattform::atomarSchreiben(ordner / "einstellungen.json", einstellungenKodieren(*this));
}

}  // namespace frischblatt
