// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frischblatt/core/einstellungen.hpp"
#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/core/plattform/stempel.hpp"
#include "frischblatt/core/vorlage.hpp"

namespace frischblatt {

// What a menu shows: the templates on offer and the menu's own texts.
struct Angebotsstand {
    std::vector<Vorlage> liste;  // the built-in templates, then the own ones; none hidden
    std::size_t eingebautAnzahl = 0;
    std::string titel;      // "menu.titel"
    std::string verwalten;  // "menu.verwalten"

    friend bool operator==(const Angebotsstand&, const Angebotsstand&) = default;
};

// The settings, the built-in catalogue and the own templates as a fresh read would give
// them, kept between menu requests. Each request checks its sources with one stat call
// each (settings file, own-templates folder, built-in folder) and the language
// environment, and reads again only what changed; see plattform::Nachgelesen for when a
// stamp is trusted.
class Vorrat {
  public:
    explicit Vorrat(std::optional<plattform::Bundle> bundle);

    // The offer now, for the user whose home folder is `zuhause`. The same object comes
    // back while its content is unchanged. The first call for a home moves an earlier
    // version's layout there first (Umzug), without waiting for another process that is
    // moving it (then the next call tries again) and only by renaming: a copy to another
    // file system would hold up the host's thread for as long as the templates are large,
    // so it is the app's to make. What stays behind is the app's to tell.
    std::shared_ptr<const Angebotsstand> aktuell(const std::filesystem::path& zuhause);
    // The settings as read by the last aktuell().
    const Einstellungen& einstellungen() const { return *einstellungen_; }

    const std::optional<plattform::Bundle>& bundle() const { return bundle_; }

  private:
    struct Eingebaut {
        std::vector<Vorlage> vorlagen;
        std::string titel;
        std::string verwalten;
    };

    std::optional<plattform::Bundle> bundle_;
    std::string sprache_;
    plattform::Nachgelesen<Einstellungen> einstellungsDatei_;
    plattform::Nachgelesen<std::vector<Vorlage>> eigene_;
    plattform::Nachgelesen<Eingebaut> eingebaut_;
    const Einstellungen* einstellungen_ = nullptr;
    std::shared_ptr<const Angebotsstand> stand_;
    // The home whose earlier layout was moved (or found to need no move).
    std::optional<std::filesystem::path> umgezogen_;
};

}  // namespace frischblatt
