// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/core/plattform/kopieren.hpp"
#include "frischblatt/core/plattform/zielordner.hpp"
#include "frischblatt/core/vorlage.hpp"
#include "frischblatt/erweiterung/anschluesse.hpp"
#include "frischblatt/erweiterung/antwort.hpp"
#include "frischblatt/erweiterung/kontext.hpp"
#include "frischblatt/erweiterung/menue.hpp"

namespace frischblatt {

// Kinds of menu the host asks for.
using MenueArt = unsigned long;
namespace menuearten {
inline constexpr MenueArt contextualMenuForItems = 0;
inline constexpr MenueArt contextualMenuForContainer = 1;
inline constexpr MenueArt contextualMenuForSidebar = 2;
inline constexpr MenueArt toolbarItemMenu = 3;
}  // namespace menuearten

class Vorrat;
struct Angebotsstand;

// The extension's principal object. The host creates one and calls it synchronously on
// its main thread. It holds no lock; a creation alone runs on a worker thread of its own
// (Arbeitsplatz::nebenher), touching nothing but what it was handed.
class FBFinderErweiterung {
  public:
    struct Angebot {
        std::vector<Vorlage> eingebaut;
        std::vector<Vorlage> eigene;
    };

    // Registers "/" as the one monitored folder and finds the bundle it is part of. Both
    // ports must outlive the instance.
    FBFinderErweiterung(Steuerung& steuerung, Arbeitsplatz& arbeitsplatz);
    ~FBFinderErweiterung();
    FBFinderErweiterung(const FBFinderErweiterung&) = delete;
    FBFinderErweiterung& operator=(const FBFinderErweiterung&) = delete;

    std::string toolbarItemName() const;
    std::string toolbarItemToolTip() const;
    Bild toolbarItemImage() const;

    // The menu for the controller's current context: the wrapper for kinds 0 and 1,
    // the template menu for kind 3, nothing otherwise. Serving a request replaces `liste`.
    std::optional<Menue> menu(MenueArt kind);

    // The action of a template-menu entry, given the entry's tag, acting on the
    // controller's current context.
    void anlegen(Tag tag);

    // For hosts that pass the context with every request: the answer for a menu of
    // `art` shown for `kontext`, or nothing for kinds without a menu. Every request lists
    // exactly what a fresh read of the settings and both template folders would; while
    // none of them, the language, the kind and the target folder changed, the same
    // answer object comes back, and so does a recent answer of the same kind and target
    // whose menu a changed offer lists again, entry for entry. Serving a request
    // replaces `liste`.
    std::shared_ptr<const Antwort> antwort(MenueArt art, const Kontext& kontext);

    // The slot a host fills with the objects it made of `antwort` (its own menu items),
    // kept for exactly as long as the answer is kept for handing out again and dropped
    // with it: the one cache of both. Empty until the host fills it; nothing for an
    // answer this instance no longer keeps. A host puts one type of object there.
    std::shared_ptr<void>* gastobjekte(const Antwort& antwort);

    // The action of `eintrag`, chosen in a menu shown for `kontext`: the manage entry
    // brings the app forward; a template entry creates a file from the template whose id
    // it carries, as that template is on offer now, in the target folder of `kontext`.
    // A template no longer on offer fails as a failed copy does, naming the template.
    //
    // Every failure of a click takes one path: a log line naming the folder (or the
    // folders of the items, when there is no target) and the reason, the alert sound, a
    // notification, and then the controller hears that its menus are out of date.
    void ausfuehren(const MenueEintrag& eintrag, const Kontext& kontext);

    // The templates of the menu built last, in menu order; a tag is a position here.
    const std::vector<Vorlage>& liste() const;

    // The templates on offer now: settings, the built-in catalogue of the main bundle and
    // the own templates, read afresh, hidden ones left out.
    static Angebot aktuelleListe();

    // The line that reports a failed creation.
    static std::string fehlerZeile(const std::filesystem::path& ordner, std::string_view fehler);

  private:
    std::shared_ptr<const Antwort> antwortFuer(MenueArt art,
                                               std::optional<std::filesystem::path> ziel,
                                               const std::shared_ptr<const Angebotsstand>& stand);
    // Hands the creation to the name prompt; false when the prompt could not be started.
    bool namenErfragen(const Vorlage& vorlage, const std::filesystem::path& ziel);
    void anlageStarten(const Vorlage& vorlage, const Kontext& kontext,
                       const std::filesystem::path& zuhause);
    // One creation on its way, shared by the worker that copies, the main loop's look
    // for a stall and what follows on the main thread.
    struct Anlage {
        Anlage(Vorlage v, std::filesystem::path z, std::unique_ptr<plattform::Zielordner> o)
            : vorlage(std::move(v)), ziel(std::move(z)), ordner(std::move(o)) {}
        const Vorlage vorlage;
        const std::filesystem::path ziel;
        const std::unique_ptr<plattform::Zielordner> ordner;
        plattform::Kopierlauf lauf;
        // Written by the worker before `fertig`, read on the main thread after it.
        std::filesystem::path neu;
        std::optional<std::string> fehler;
        std::atomic<bool> fertig{false};
        // Main thread only: the user was told of a stall.
        bool gemeldet = false;
    };
    // On the main thread once the copy returned: reveal or open, or tell the failure.
    void abschliessen(const Anlage& anlage, const std::filesystem::path& zuhause);
    std::filesystem::path ortFuer(const Kontext& kontext) const;
    void scheitern(const std::filesystem::path& ort, std::string_view grund, std::string_view titel,
                   std::string_view text);
    void verwalten();

    Steuerung& steuerung_;
    Arbeitsplatz& arbeitsplatz_;
    std::unique_ptr<Vorrat> vorrat_;
    // The offer the last served request showed; `liste` is its list.
    std::shared_ptr<const Angebotsstand> liste_;
    // Recent answers, most recent first, with what each was made for and what the host
    // made of it.
    struct Gemerkt {
        MenueArt art;
        std::optional<std::filesystem::path> ziel;
        std::shared_ptr<const Angebotsstand> stand;
        std::shared_ptr<const Antwort> antwort;
        std::shared_ptr<void> gastobjekte;
    };
    std::deque<Gemerkt> antworten_;
    std::uint64_t naechsteKennung_ = 1;
    // What runs later on the main thread holds this weakly: the instance may be gone.
    std::shared_ptr<int> leben_ = std::make_shared<int>(0);
};

}  // namespace frischblatt
