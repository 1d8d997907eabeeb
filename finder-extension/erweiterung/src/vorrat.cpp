// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vorrat.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/umzug.hpp"
#include "frischblatt/core/vorlagen.hpp"

namespace frischblatt {

namespace fs = std::filesystem;

namespace {

// Everything of the environment that decides the display names and their order.
std::string sprachumgebung() {
    std::string schluessel;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_COLLATE", "LANG"}) {
        if (const char* wert = std::getenv(name)) {
            schluessel += wert;
        }
        // The line break is added for unset variables too, so the same value in LANGUAGE and in
        // LANG gives different keys.
        schluessel += '\n';
    }
    return schluessel;
}

}  // namespace

Vorrat::Vorrat(std::optional<plattform::Bundle> bundle) : bundle_(std::move(bundle)) {}

std::shared_ptr<const Angebotsstand> Vorrat::aktuell(const fs::path& zuhause) {
    // While umgezogen_ is empty it differs from any path, so the first call gets through. The move
    // comes before the reads below, which then find the files in their new place.
    if (umgezogen_ != zuhause &&
        !Umzug::umziehen(zuhause, Umzug::Warten::nein, Umzug::Kopieren::nein).besetzt) {
        umgezogen_ = zuhause;
    }
    auto sprache = sprachumgebung();
    if (sprache != sprache_) {
        sprache_ = std::move(sprache);
        // A change of language leaves the files untouched, so their stamps would not show it; both
        // catalogues have to be dropped by hand.
        eigene_.vergessen();
        eingebaut_.vergessen();
    }
    // einstellungen() dereferences this pointer, so aktuell() must have run before it is called.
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
            // Without a bundle the text keys themselves serve as the texts.
            e.titel = "menu.titel";
            e.verwalten = "menu.verwalten";
        }
        return e;
    });
    if (stand_ && !einstellungsDatei_.frisch() && !eigene_.frisch() && !eingebaut_.frisch()) {
        return stand_;
    }

    Angebotsstand neu;
    neu.liste = einstellungen_->ohneVerborgene(eingebaut.vorlagen);
    // Counted before the own templates are appended: with three visible built-in ones the count is
    // 3, and index 3 is the first own template.
    neu.eingebautAnzahl = neu.liste.size();
    auto sichtbareEigene = einstellungen_->ohneVerborgene(eigene);
    neu.liste.insert(neu.liste.end(), std::make_move_iterator(sichtbareEigene.begin()),
                     std::make_move_iterator(sichtbareEigene.end()));
    neu.titel = eingebaut.titel;
    neu.verwalten = eingebaut.verwalten;
    // A reread with equal content keeps the old object. FBFinderErweiterung compares offers by
    // pointer, so a new object would make its remembered answers miss at first.
    if (!stand_ || !(*stand_ == neu)) {
        stand_ = std::make_shared<const Angebotsstand>(std::move(neu));
    }
    return stand_;
}

}  // namespace frischblatt
