// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/erweiterung/kontext_steuerung.hpp"

#include <algorithm>
#include <utility>

#include "frischblatt/core/plattform/zielordner.hpp"
#include "frischblatt/erweiterung/fb_finder_erweiterung.hpp"

namespace frischblatt {

namespace fs = std::filesystem;

// Serves hosts that hand over folder and selection with each request: the two getters for them
// answer nothing here, and the Kontext argument carries the locations instead. beantworten asks
// bedient first, so a menu is built only when the locations lie below the watched folders and the
// switch is on. ueberwachen has to supply those folders beforehand, because an empty set covers no
// location.
KontextSteuerung::KontextSteuerung(std::function<bool()> eingeschaltet)
    : eingeschaltet_(std::move(eingeschaltet)) {}

void KontextSteuerung::ueberwachen(std::set<fs::path> ordner) {
    ordner_ = std::move(ordner);
}

std::optional<fs::path> KontextSteuerung::gezielterOrdner() const {
    return std::nullopt;
}

std::optional<std::vector<fs::path>> KontextSteuerung::ausgewaehlt() const {
    return std::nullopt;
}

bool KontextSteuerung::eingeschaltet() const {
    // An empty function counts as switched off; a set one is asked again on each call, so a change
    // takes effect at the next request.
    return eingeschaltet_ && eingeschaltet_();
}

std::optional<Ressourcenwerte> KontextSteuerung::ressourcenWerte(const fs::path& ort) const {
    return ressourcenWerteAusDateisystem(ort);
}

void KontextSteuerung::menuesVeraltet() {
    // Without a callback the notice is simply dropped.
    if (veraltet_) {
        veraltet_();
    }
}

void KontextSteuerung::beiVeraltet(std::function<void()> veraltet) {
    veraltet_ = std::move(veraltet);
}

bool KontextSteuerung::ueberwacht(const fs::path& ort) const {
    // A remote location lies below no local folder; it counts as below the root, which
    // stands for "everywhere".
    if (plattform::istUri(ort)) {
        return ordner_.count(fs::path("/")) > 0;
    }
    if (!ort.is_absolute()) {
        return false;
    }
    // The clean-up works on the text alone: /a/../b is judged as /b, and symbolic links are not
    // followed.
    const auto normal = ort.lexically_normal();
    return std::any_of(ordner_.begin(), ordner_.end(), [&](const fs::path& ordner) {
        const auto basis = ordner.lexically_normal();
        // Whole components are compared, so /a/b covers /a/b/c but not /a/bc.
        const auto [b, o] = std::mismatch(basis.begin(), basis.end(), normal.begin(), normal.end());
        // A trailing separator leaves one empty component behind in the base.
        return b == basis.end() || (std::next(b) == basis.end() && b->empty());
    });
}

bool KontextSteuerung::bedient(const Kontext& kontext) const {
    if (!kontext.ziel && kontext.auswahl.empty()) {
        return false;
    }
    if (kontext.ziel && !ueberwacht(*kontext.ziel)) {
        return false;
    }
    // An empty selection passes this test, so a request that has only a target folder is decided
    // by that folder.
    const bool alleUeberwacht = std::all_of(kontext.auswahl.begin(), kontext.auswahl.end(),
                                            [&](const fs::path& ort) { return ueberwacht(ort); });
    return alleUeberwacht && eingeschaltet();
}

std::shared_ptr<const Antwort> beantworten(FBFinderErweiterung& erweiterung,
                                           const KontextSteuerung& steuerung, MenueArt art,
                                           const Kontext& kontext) {
    if (!steuerung.bedient(kontext)) {
        return nullptr;
    }
    return erweiterung.antwort(art, kontext);
}

}  // namespace frischblatt
