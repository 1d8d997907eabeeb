#pragma once

// Until the extension logic answers menu requests itself: its answer and its click,
// built on the session interface. Goes when the logic offers `antwort()`.
#include <cstddef>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frischblatt/extension/fb_finder_erweiterung.hpp"
#include "frischblatt/extension/kontext_steuerung.hpp"
#include "frischblatt/extension/menue.hpp"

namespace frischblatt {

struct Antwort {
    Menue menue;
    Kontext kontext;
    std::string kennung;
    std::vector<std::string> ids;  // the template id behind each tag
};

// The host objects of the last few answers, the most recently used first.
template <class Satz>
class Satzspeicher {
  public:
    template <class Machen>
    Satz& fuer(const std::shared_ptr<const Antwort>& antwort, Machen&& machen) {
        for (auto it = saetze_.begin(); it != saetze_.end(); ++it) {
            if (it->first == antwort) {
                saetze_.splice(saetze_.begin(), saetze_, it);
                return saetze_.front().second;
            }
        }
        saetze_.emplace_front(antwort, std::forward<Machen>(machen)());
        while (saetze_.size() > 8)
            saetze_.pop_back();
        return saetze_.front().second;
    }
    void clear() { saetze_.clear(); }

  private:
    std::list<std::pair<std::shared_ptr<const Antwort>, Satz>> saetze_;
};

}  // namespace frischblatt

namespace frischblatt::gtk3::uebergang {

// The folder the items lie in; items from several folders have none.
inline Kontext ausAuswahl(std::vector<std::filesystem::path> auswahl) {
    Kontext kontext{std::nullopt, std::move(auswahl)};
    if (kontext.auswahl.empty())
        return kontext;
    kontext.ziel = kontext.auswahl.front().parent_path();
    for (const auto& ort : kontext.auswahl) {
        if (ort.parent_path() != *kontext.ziel) {
            kontext.ziel.reset();
            break;
        }
    }
    return kontext;
}

// The same answer again for a request of the same kind and context whose menu did not
// change, among the last few.
inline std::shared_ptr<const Antwort> antwort(FBFinderErweiterung& erweiterung,
                                              KontextSteuerung& steuerung, MenueArt art,
                                              const Kontext& kontext) {
    struct Gegeben {
        MenueArt art;
        std::shared_ptr<const Antwort> antwort;
    };
    static std::list<Gegeben> letzte;
    static unsigned long zaehler = 0;
    KontextSteuerung::Sitzung sitzung(steuerung, kontext);
    auto menue = erweiterung.menu(art);
    if (!menue)
        return nullptr;
    std::vector<std::string> ids;
    for (const auto& vorlage : erweiterung.liste())
        ids.push_back(vorlage.id);
    for (const auto& g : letzte) {
        if (g.art == art && g.antwort->kontext == kontext && g.antwort->menue == *menue &&
            g.antwort->ids == ids) {
            return g.antwort;
        }
    }
    auto ergebnis = std::make_shared<Antwort>();
    ergebnis->menue = std::move(*menue);
    ergebnis->kontext = kontext;
    ergebnis->kennung = std::to_string(++zaehler);
    ergebnis->ids = std::move(ids);
    letzte.push_front({art, ergebnis});
    if (letzte.size() > 8)
        letzte.pop_back();
    return ergebnis;
}

// The tag is trusted only while the list built last still names the template the entry
// showed there.
inline void anlegen(FBFinderErweiterung& erweiterung, KontextSteuerung& steuerung,
                    const Antwort& antwort, const MenueEintrag& eintrag) {
    KontextSteuerung::Sitzung sitzung(steuerung, antwort.kontext);
    Tag tag = eintrag.tag;
    if (tag != verwaltenTag) {
        const auto& liste = erweiterung.liste();
        const auto nummer = static_cast<std::size_t>(tag);
        const std::string id = tag >= 0 && nummer < antwort.ids.size() ? antwort.ids[nummer] : "";
        tag = -1;
        for (std::size_t i = 0; i < liste.size(); ++i) {
            if (liste[i].id == id)
                tag = static_cast<Tag>(i);
        }
    }
    erweiterung.anlegen(tag);
}

}  // namespace frischblatt::gtk3::uebergang
