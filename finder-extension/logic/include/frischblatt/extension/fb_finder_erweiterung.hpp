#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frischblatt/extension/anschluesse.hpp"
#include "frischblatt/extension/menue.hpp"
#include "frischblatt/core/platform/bundle.hpp"
#include "frischblatt/core/vorlage.hpp"

namespace frischblatt {

// Kinds of menu the host asks for.
using MenueArt = unsigned long;
namespace Menuearten {
inline constexpr MenueArt contextualMenuForItems = 0;
inline constexpr MenueArt contextualMenuForContainer = 1;
inline constexpr MenueArt contextualMenuForSidebar = 2;
inline constexpr MenueArt toolbarItemMenu = 3;
}  // namespace Menuearten

// The extension's principal object. The host creates one and calls it synchronously on
// its own thread; it holds no lock and starts nothing.
class FBFinderErweiterung {
  public:
    struct Angebot {
        std::vector<Vorlage> eingebaut;
        std::vector<Vorlage> eigene;
    };

    // Registers "/" as the one monitored folder. Both ports must outlive the instance.
    FBFinderErweiterung(Steuerung& steuerung, Arbeitsplatz& arbeitsplatz);

    std::string toolbarItemName() const;
    std::string toolbarItemToolTip() const;
    Bild toolbarItemImage() const;

    // A new menu for every call: the wrapper for kinds 0 and 1, the template menu for
    // kind 3, nothing otherwise. Serving a request replaces `liste`.
    std::optional<Menue> menu(MenueArt kind);

    // The action of every template-menu entry, given the entry's tag.
    void anlegen(Tag tag);

    // The templates of the menu built last, in menu order; a tag is a position here.
    const std::vector<Vorlage>& liste() const { return liste_; }

    // The templates on offer now: settings, the built-in catalogue of the main bundle and
    // the own templates, read afresh, hidden ones left out.
    static Angebot aktuelleListe();

    // The line that reports a failed creation.
    static std::string fehlerZeile(const std::filesystem::path& ordner, std::string_view fehler);

  private:
    static Angebot angebotAus(const std::optional<plattform::Bundle>& bundle);
    void listeErneuern();
    std::optional<std::filesystem::path> zielOrdner() const;
    void verwalten();

    Steuerung& steuerung_;
    Arbeitsplatz& arbeitsplatz_;
    std::vector<Vorlage> liste_;
};

}  // namespace frischblatt
