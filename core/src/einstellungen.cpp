// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/core/einstellungen.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/plattform/dateien.hpp"
#include "frischblatt/core/plattform/json.hpp"
#include "frischblatt/core/plattform/ordnung.hpp"

namespace frischblatt {

namespace {

// A settings file holds a few ids; anything far larger is not one of ours and is not
// worth reading into memory.
constexpr std::size_t kHoechstGroesse = std::size_t{16} * 1024 * 1024;

bool nurAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The hidden list, prepared for many questions in a row: which entries are ASCII is found
// once. Two different ASCII ids are never equivalent, so only a pair with a non-ASCII side
// goes to the normaliser.
class Verborgen {
  public:
    explicit Verborgen(const std::vector<std::string>& ids) : ids_(ids) {
        ascii_.reserve(ids.size());
        for (const auto& id : ids) {
            ascii_.push_back(nurAscii(id));
        }
    }

    bool enthaelt(std::string_view id) const {
        const bool idAscii = nurAscii(id);
        for (std::size_t i = 0; i < ids_.size(); ++i) {
            if (ids_[i] == id) {
                return true;
            }
            if ((!idAscii || !ascii_[i]) && plattform::kanonischGleich(ids_[i], id)) {
                return true;
            }
        }
        return false;
    }

  private:
    const std::vector<std::string>& ids_;
    std::vector<bool> ascii_;
};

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
    // Added later than the other two: its absence is no fault in the file, and a value
    // of another type does not cost the user the two settings the older readers take.
    const auto erfragen = wert.find("nameErfragen");
    e.nameErfragen = erfragen != wert.end() && erfragen->is_boolean() && erfragen->get<bool>();
    return e;
}

std::string einstellungenKodieren(const Einstellungen& e) {
    nlohmann::json wert = nlohmann::json::object();
    wert["ausgeblendet"] = e.ausgeblendet;
    wert["oeffnen"] = e.oeffnen;
    // Written only when on: with the prompt off the file keeps the two members that every
    // reader has always known, byte for byte.
    if (e.nameErfragen) {
        wert["nameErfragen"] = true;
    }
    return plattform::jsonSchreiben(wert);
}

std::optional<Einstellungen> Einstellungen::lesen() noexcept {
    try {
        return lesen(Ablage::einstellungsDatei());
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<Einstellungen> Einstellungen::lesen(const std::filesystem::path& datei) noexcept {
    try {
        const auto bytes = plattform::lesen(datei, kHoechstGroesse);
        if (!bytes) {
            return std::nullopt;
        }
        return einstellungenDekodieren(*bytes);
    } catch (...) {
        // Out of memory and the like: reading never fails.
        return std::nullopt;
    }
}

Einstellungen Einstellungen::laden() {
    return lesen().value_or(Einstellungen{});
}

Einstellungen Einstellungen::laden(const std::filesystem::path& datei) {
    return lesen(datei).value_or(Einstellungen{});
}

bool Einstellungen::verbirgt(std::string_view id) const {
    return Verborgen(ausgeblendet).enthaelt(id);
}

void Einstellungen::verbergen(std::string_view id) {
    if (!verbirgt(id)) {
        ausgeblendet.emplace_back(id);
    }
}

void Einstellungen::zeigen(std::string_view id) {
    std::erase_if(ausgeblendet,
                  [&](const std::string& e) { return plattform::kanonischGleich(e, id); });
}

std::vector<Vorlage> Einstellungen::ohneVerborgene(std::vector<Vorlage> vorlagen) const {
    if (!ausgeblendet.empty()) {
        const Verborgen verborgen(ausgeblendet);
        std::erase_if(vorlagen, [&](const Vorlage& v) { return verborgen.enthaelt(v.id); });
    }
    return vorlagen;
}

bool Einstellungen::gleichwertig(const Einstellungen& andere) const {
    return oeffnen == andere.oeffnen && nameErfragen == andere.nameErfragen &&
           std::equal(ausgeblendet.begin(), ausgeblendet.end(), andere.ausgeblendet.begin(),
                      andere.ausgeblendet.end(), [](const std::string& a, const std::string& b) {
                          return plattform::kanonischGleich(a, b);
                      });
}

void Einstellungen::speichern() const {
    const auto ordner = Ablage::ordner();
    plattform::ordnerAnlegen(ordner);
    plattform::atomarSchreiben(ordner / "einstellungen.json", einstellungenKodieren(*this));
}

}  // namespace frischblatt
