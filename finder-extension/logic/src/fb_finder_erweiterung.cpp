/*
 * Builds the template menu a file manager shows and turns a chosen entry into a new file. menu()
 * reads settings and templates, leaves out hidden ones, stores the rest in liste_ and gives each
 * template entry its position there as tag. anlegen() looks the tag up in liste_, so a tag belongs
 * to the menu built last. The target folder comes from the Steuerung port; sounds, log lines and
 * showing the result go through the Arbeitsplatz port.
 */
#include "frischblatt/extension/fb_finder_erweiterung.hpp"

#include <algorithm>
#include <exception>
#include <memory>

#include "frischblatt/core/einstellungen.hpp"
#include "frischblatt/core/platform/bundle.hpp"
#include "frischblatt/core/platform/ordnung.hpp"
#include "frischblatt/core/text.hpp"
#include "frischblatt/core/vorlagen.hpp"

namespace frischblatt {

namespace fs = std::filesystem;

namespace {

// The theme icon that stands for "new document" on the freedesktop platforms.
constexpr std::string_view neuesDokumentSymbol = "document-new";
// fehlerZeile() fills the two placeholders in order, folder then error. Both must stay: a missing
// one makes find() return npos, on which replace() throws.
constexpr std::string_view fehlerFormat = "Frischblatt: Anlegen fehlgeschlagen in %@: %@";

// The cast matters where char is signed: a byte from 0x80 up would be negative there and pass as
// ASCII.
bool nurAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The hidden list, with what each entry needs for matching found once per request
// rather than once per template.
class Ausgeblendet {
  public:
    // Keeps a reference to `ids`, so the vector must outlive this object; ascii_[i] describes
    // ids_[i].
    explicit Ausgeblendet(const std::vector<std::string>& ids) : ids_(ids) {
        ascii_.reserve(ids.size());
        for (const auto& id : ids)
            ascii_.push_back(nurAscii(id));
    }

    // Canonical equivalence, without asking the normaliser for the common case of two
    // different ASCII ids, which can never be equivalent.
    bool enthaelt(std::string_view id) const {
        const bool idAscii = nurAscii(id);
        for (std::size_t i = 0; i < ids_.size(); ++i) {
            if (ids_[i] == id)
                return true;
            // One non-ASCII side is enough to ask: the Kelvin sign U+212A is canonically
            // equivalent to the ASCII letter K.
            if ((!idAscii || !ascii_[i]) && plattform::kanonischGleich(ids_[i], id))
                return true;
        }
        return false;
    }

    std::vector<Vorlage> ohne(std::vector<Vorlage> vorlagen) const {
        if (!ids_.empty())
            std::erase_if(vorlagen, [&](const Vorlage& v) { return enthaelt(v.id); });
        return vorlagen;
    }

  private:
    const std::vector<std::string>& ids_;
    std::vector<bool> ascii_;
};

MenueEintrag eintrag(std::string title, Aktion action, Tag tag, std::string iconName = {}) {
    MenueEintrag e;
    e.title = std::move(title);
    e.action = action;
    e.tag = tag;
    e.iconName = std::move(iconName);
    return e;
}

}  // namespace

FBFinderErweiterung::FBFinderErweiterung(Steuerung& steuerung, Arbeitsplatz& arbeitsplatz)
    : steuerung_(steuerung), arbeitsplatz_(arbeitsplatz) {
    steuerung_.setDirectoryURLs({fs::path("/")});
}

std::string FBFinderErweiterung::toolbarItemName() const {
    return L("menu.titel");
}

std::string FBFinderErweiterung::toolbarItemToolTip() const {
    return L("menu.titel");
}

Bild FBFinderErweiterung::toolbarItemImage() const {
    return Bild{std::string(neuesDokumentSymbol), L("menu.titel")};
}

FBFinderErweiterung::Angebot FBFinderErweiterung::aktuelleListe() {
    return angebotAus(plattform::Bundle::haupt());
}

FBFinderErweiterung::Angebot FBFinderErweiterung::angebotAus(
    const std::optional<plattform::Bundle>& bundle) {
    const auto einstellungen = Einstellungen::laden();
    const Ausgeblendet ausgeblendet(einstellungen.ausgeblendet);
    Angebot angebot;
    if (bundle) {
        angebot.eingebaut = ausgeblendet.ohne(Vorlagen::eingebaute(*bundle));
    }
    angebot.eigene = ausgeblendet.ohne(Vorlagen::eigene());
    return angebot;
}

// Joins the parts in the same order as menu(), so a tag keeps its meaning while the offer is
// unchanged.
void FBFinderErweiterung::listeErneuern() {
    auto angebot = aktuelleListe();
    liste_ = std::move(angebot.eingebaut);
    liste_.insert(liste_.end(), std::make_move_iterator(angebot.eigene.begin()),
                  std::make_move_iterator(angebot.eigene.end()));
}

std::optional<Menue> FBFinderErweiterung::menu(MenueArt kind) {
    // Refused kinds return before liste_ is touched, so tags of the previous menu stay valid.
    if (kind == Menuearten::contextualMenuForSidebar || kind > Menuearten::toolbarItemMenu) {
        return std::nullopt;
    }
    // The main bundle is found once per request; its texts are what L() gives.
    const auto bundle = plattform::Bundle::haupt();
    const auto text = bundle ? bundle->texte() : plattform::Texte{};
    auto angebot = angebotAus(bundle);
    const auto eingebautAnzahl = angebot.eingebaut.size();
    const bool eigeneDa = !angebot.eigene.empty();
    liste_ = std::move(angebot.eingebaut);
    liste_.insert(liste_.end(), std::make_move_iterator(angebot.eigene.begin()),
                  std::make_move_iterator(angebot.eigene.end()));

    const auto titel = text("menu.titel");
    Menue vorlagen{titel, {}};
    // Three more than the templates: the separator between the groups, the one before the last
    // entry, and that entry.
    vorlagen.items.reserve(liste_.size() + 3);
    for (std::size_t position = 0; position < liste_.size(); ++position) {
        // With two built-in and three own templates the separator goes in before position 2. With
        // no built-in ones the groups would meet at position 0, where it would lead the menu, so
        // it is left out.
        if (position == eingebautAnzahl && position > 0 && eigeneDa) {
            vorlagen.items.push_back(MenueEintrag::separatorItem());
        }
        const auto& vorlage = liste_[position];
        vorlagen.items.push_back(eintrag(vorlage.name, Aktion::anlegen, static_cast<Tag>(position),
                                         arbeitsplatz_.iconForFile(vorlage.quelle)));
    }
    vorlagen.items.push_back(MenueEintrag::separatorItem());
    vorlagen.items.push_back(eintrag(text("menu.verwalten"), Aktion::anlegen, verwaltenTag));

    if (kind == Menuearten::toolbarItemMenu)
        return vorlagen;

    auto huelle = eintrag(titel, Aktion::keine, 0, std::string(neuesDokumentSymbol));
    huelle.submenu = std::make_shared<const Menue>(std::move(vorlagen));
    return Menue{"", {std::move(huelle)}};
}

// A single selected folder wins over the targeted one; a file, a package, several items or missing
// values leave the targeted folder, which may itself be absent.
std::optional<fs::path> FBFinderErweiterung::zielOrdner() const {
    auto ziel = steuerung_.targetedURL();
    const auto auswahl = steuerung_.selectedItemURLs();
    if (auswahl && auswahl->size() == 1) {
        const auto werte = steuerung_.ressourcenWerte(auswahl->front());
        if (werte && werte->isDirectory == true && werte->isPackage != true) {
            ziel = auswahl->front();
        }
    }
    return ziel;
}

void FBFinderErweiterung::verwalten() {
    const auto bundle = plattform::Bundle::haupt();
    if (!bundle)
        return;
    auto ort = bundle->bundleURL();
    // A trailing slash would use up one of the three steps below: /A.app/Contents/PlugIns/B.appex/
    // would end at /A.app/Contents instead of /A.app.
    if (!ort.has_filename())
        ort = ort.parent_path();
    // The extension bundle lies in <app>/Contents/PlugIns.
    for (int schritt = 0; schritt < 3; ++schritt)
        ort = ort.parent_path();
    arbeitsplatz_.openApplicationAtURL(ort);
}

void FBFinderErweiterung::anlegen(Tag tag) {
    if (tag == verwaltenTag) {
        verwalten();
        return;
    }
    // Covers a tag that arrives before menu() has filled the list.
    if (liste_.empty())
        listeErneuern();
    if (tag < 0 || static_cast<std::size_t>(tag) >= liste_.size())
        return;
    const Vorlage vorlage = liste_[static_cast<std::size_t>(tag)];

    const auto ziel = zielOrdner();
    if (!ziel) {
        arbeitsplatz_.beep();
        return;
    }
    fs::path neu;
    try {
        neu = Vorlagen::anlegen(vorlage, *ziel);
    } catch (const std::exception& e) {
        arbeitsplatz_.log(fehlerZeile(*ziel, e.what()));
        arbeitsplatz_.beep();
        return;
    }
    // Read again here, so a setting changed since the menu was built already counts.
    if (Einstellungen::laden().oeffnen) {
        arbeitsplatz_.openURL(neu);
    } else {
        arbeitsplatz_.activateFileViewerSelectingURLs({neu});
    }
}

std::string FBFinderErweiterung::fehlerZeile(const fs::path& ordner, std::string_view fehler) {
    std::string zeile(fehlerFormat);
    const std::string werte[] = {ordner.string(), std::string(fehler)};
    std::size_t ab = 0;
    for (const auto& wert : werte) {
        // Searching from `ab` skips the inserted text, so a folder name that holds the placeholder
        // is left alone: "/a%@b" goes in at 39, and the next search starts at 44.
        const auto stelle = zeile.find("%@", ab);
        zeile.replace(stelle, 2, wert);
        ab = stelle + wert.size();
    }
    return zeile;
}

}  // namespace frischblatt
