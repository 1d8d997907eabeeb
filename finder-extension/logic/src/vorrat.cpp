/*
 * Keeps the current template offer ready between requests. aktuell() gets the settings, the own
 * templates and the built-in catalogue from three stores, each given a path and a function that
 * loads from it, and joins the visible templates into one Angebotsstand. The previous object is
 * handed out again when no store reports frisch(), and also when a rebuild gives an equal value,
 * so an unchanged offer keeps its pointer.
 */
#include "vorrat.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/platform/ordnung.hpp"
#include "frischblatt/core/vorlagen.hpp"

namespace frischblatt {

namespace fs = std::filesystem;

namespace {

// Everything of the environment that decides the display names and their order.
std::string sprachumgebung() {
    // The line break after each variable, set or not, keeps them apart: LC_ALL=de and
    // LC_MESSAGES=de give different keys.
    std::string schluessel;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_COLLATE", "LANG"}) {
        if (const char* wert = std::getenv(name))
            schluessel += wert;
        schluessel += '\n';
    }
    return schluessel;
}

bool nurAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Ids compare under canonical equivalence; two different ASCII ids never match.
bool verborgen(const std::vector<std::string>& ausgeblendet, std::string_view id) {
    const bool idAscii = nurAscii(id);
    return std::any_of(ausgeblendet.begin(), ausgeblendet.end(), [&](const std::string& a) {
        return a == id || ((!idAscii || !nurAscii(a)) && plattform::kanonischGleich(a, id));
    });
}

// Copies rather than moves, because the stored vectors serve later calls with other settings.
void sichtbareAnhaengen(std::vector<Vorlage>& ziel, const std::vector<Vorlage>& vorlagen,
                        const Einstellungen& einstellungen) {
    for (const auto& vorlage : vorlagen) {
        if (!verborgen(einstellungen.ausgeblendet, vorlage.id))
            ziel.push_back(vorlage);
    }
}

}  // namespace

Vorrat::Vorrat(std::optional<plattform::Bundle> bundle) : bundle_(std::move(bundle)) {}

std::shared_ptr<const Angebotsstand> Vorrat::aktuell() {
    auto sprache = sprachumgebung();
    // Display names and titles depend on the language, so both template stores forget theirs; the
    // settings are kept.
    if (sprache != sprache_) {
        sprache_ = std::move(sprache);
        eigene_.vergessen();
        eingebaut_.vergessen();
    }
    const fs::path zuhause = Ablage::zuhause();
    einstellungen_ = &einstellungsDatei_.holen(Ablage::einstellungsDatei(zuhause), [&] {
        return Einstellungen::laden(Ablage::einstellungsDatei(zuhause));
    });
    const fs::path eigenerOrdner = Ablage::eigeneVorlagen(zuhause);
    const auto& eigene =
        eigene_.holen(eigenerOrdner, [&] { return Vorlagen::eigene(eigenerOrdner); });
    const fs::path eingebauterOrdner = bundle_ ? bundle_->resourcenOrt() / "Vorlagen" : fs::path();
    const auto& eingebaut = eingebaut_.holen(eingebauterOrdner, [&] {
        Eingebaut e;
        if (bundle_) {
            e.vorlagen = Vorlagen::eingebaute(*bundle_);
            const auto texte = bundle_->texte();
            e.titel = texte("menu.titel");
            e.verwalten = texte("menu.verwalten");
        } else {
            e.titel = "menu.titel";
            e.verwalten = "menu.verwalten";
        }
        return e;
    });
    if (stand_ && !einstellungsDatei_.frisch() && !eigene_.frisch() && !eingebaut_.frisch())
        return stand_;

    Angebotsstand neu;
    neu.liste.reserve(eingebaut.vorlagen.size() + eigene.size());
    sichtbareAnhaengen(neu.liste, eingebaut.vorlagen, *einstellungen_);
    // Counted after hiding, so it is the index in `liste` where the own templates start: five
    // built-in with two hidden give 3.
    neu.eingebautAnzahl = neu.liste.size();
    sichtbareAnhaengen(neu.liste, eigene, *einstellungen_);
    neu.titel = eingebaut.titel;
    neu.verwalten = eingebaut.verwalten;
    // An equal result keeps the old object, so callers holding the pointer see no change, for
    // instance after a changed setting that does not affect the offer.
    if (!stand_ || !(*stand_ == neu))
        stand_ = std::make_shared<const Angebotsstand>(std::move(neu));
    return stand_;
}

}  // namespace frischblatt
