// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/erweiterung/fb_finder_erweiterung.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <memory>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/einstellungen.hpp"
#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/core/plattform/dateien.hpp"
#include "frischblatt/core/plattform/fehler.hpp"
#include "frischblatt/core/plattform/zielordner.hpp"
#include "frischblatt/core/text.hpp"
#include "frischblatt/core/vorlagen.hpp"
#include "frischblatt/erweiterung/namensabfrage.hpp"
#include "vorrat.hpp"

namespace frischblatt {

namespace fs = std::filesystem;

namespace {

// The theme icon that stands for "new document" on the freedesktop platforms.
constexpr std::string_view kNeuesDokumentSymbol = "document-new";
constexpr std::string_view kFehlerFormat = "Frischblatt: Anlegen fehlgeschlagen in %@: %@";
// How many recent answers are kept for handing out again: a few folders' worth of
// background and selection menus.
constexpr std::size_t kGemerkteAntworten = 8;
// How often a creation in progress is looked at, and how long it may make no progress
// before it counts as stalled: longer than a slow server takes to answer one request.
constexpr std::chrono::milliseconds kTakt{1000};
constexpr std::chrono::milliseconds kStillstand{20'000};

MenueEintrag eintrag(std::string title, Aktion action, Tag tag, std::string iconName = {}) {
    MenueEintrag e;
    e.title = std::move(title);
    e.action = action;
    e.tag = tag;
    e.iconName = std::move(iconName);
    return e;
}

const std::vector<Vorlage> kKeineVorlagen;

// Whether a template's file or folder can be opened for reading now; a socket or a file
// without read permission cannot.
bool lesbar(const fs::path& quelle) {
    const int fd = ::open(quelle.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

// When the template itself is what fails, the notice names it: the title and the text.
struct VorlagenMangel {
    std::string titel;
    std::string text;
};

std::optional<VorlagenMangel> vorlagenMangel(const Vorlage& vorlage) {
    if (!plattform::belegt(vorlage.quelle)) {
        return VorlagenMangel{formatiere(L("menu.fehlt"), vorlage.name), L("menu.fehlt.text")};
    }
    if (!lesbar(vorlage.quelle)) {
        auto titel = formatiere(L("menu.unlesbar"), vorlage.name);
        return VorlagenMangel{titel, titel};
    }
    return std::nullopt;
}

}  // namespace

FBFinderErweiterung::FBFinderErweiterung(Steuerung& steuerung, Arbeitsplatz& arbeitsplatz)
    : steuerung_(steuerung),
      arbeitsplatz_(arbeitsplatz),
      vorrat_(std::make_unique<Vorrat>(plattform::Bundle::haupt())) {
    steuerung_.ueberwachen({fs::path("/")});
}

FBFinderErweiterung::~FBFinderErweiterung() = default;

std::string FBFinderErweiterung::toolbarItemName() const {
    return L("menu.titel");
}

std::string FBFinderErweiterung::toolbarItemToolTip() const {
    return L("menu.titel");
}

Bild FBFinderErweiterung::toolbarItemImage() const {
    return Bild{std::string(kNeuesDokumentSymbol), L("menu.titel")};
}

const std::vector<Vorlage>& FBFinderErweiterung::liste() const {
    return liste_ ? liste_->liste : kKeineVorlagen;
}

FBFinderErweiterung::Angebot FBFinderErweiterung::aktuelleListe() {
    Vorrat frisch(plattform::Bundle::haupt());
    const auto stand = frisch.aktuell(Ablage::zuhause());
    const auto trenner = stand->liste.begin() + static_cast<std::ptrdiff_t>(stand->eingebautAnzahl);
    return Angebot{{stand->liste.begin(), trenner}, {trenner, stand->liste.end()}};
}

std::optional<Menue> FBFinderErweiterung::menu(MenueArt kind) {
    const Kontext kontext{steuerung_.gezielterOrdner(),
                          steuerung_.ausgewaehlt().value_or(std::vector<fs::path>{})};
    const auto beantwortet = antwort(kind, kontext);
    if (!beantwortet) {
        return std::nullopt;
    }
    return beantwortet->menue;
}

std::shared_ptr<const Antwort> FBFinderErweiterung::antwort(MenueArt art, const Kontext& kontext) {
    if (art == menuearten::contextualMenuForSidebar || art > menuearten::toolbarItemMenu) {
        return nullptr;
    }
    auto stand = vorrat_->aktuell(Ablage::zuhause());
    liste_ = stand;
    auto ziel = zielOrdner(kontext, steuerung_);
    const auto vorne = [&](auto gemerkt) {
        std::rotate(antworten_.begin(), gemerkt, std::next(gemerkt));
        return antworten_.front().antwort;
    };
    const auto fuer = [&](const auto& passt) {
        return std::find_if(antworten_.begin(), antworten_.end(), [&](const Gemerkt& g) {
            return g.art == art && g.ziel == ziel && passt(g);
        });
    };
    if (const auto gemerkt = fuer([&](const Gemerkt& g) { return g.stand == stand; });
        gemerkt != antworten_.end()) {
        return vorne(gemerkt);
    }
    auto neu = antwortFuer(art, ziel, stand);
    // A changed offer whose menu is one handed out before (a template hidden and shown
    // again, a setting the menu does not show): that answer again, so that hosts show it
    // with the objects they were given for it. A click acts on the template by its id as
    // it is on offer then, so an equal menu acts alike whatever offer it was made for.
    if (const auto gemerkt = fuer([&](const Gemerkt& g) { return g.antwort->menue == neu->menue; });
        gemerkt != antworten_.end()) {
        gemerkt->stand = std::move(stand);
        return vorne(gemerkt);
    }
    antworten_.push_front(Gemerkt{art, std::move(ziel), std::move(stand), neu, nullptr});
    if (antworten_.size() > kGemerkteAntworten) {
        antworten_.pop_back();
    }
    return neu;
}

std::shared_ptr<const Antwort> FBFinderErweiterung::antwortFuer(
    MenueArt art, std::optional<fs::path> ziel, const std::shared_ptr<const Angebotsstand>& stand) {
    const auto& liste = stand->liste;
    const bool eigeneDa = liste.size() > stand->eingebautAnzahl;
    Menue vorlagen{stand->titel, {}};
    vorlagen.items.reserve(liste.size() + 3);
    for (std::size_t position = 0; position < liste.size(); ++position) {
        if (position == stand->eingebautAnzahl && position > 0 && eigeneDa) {
            vorlagen.items.push_back(MenueEintrag::separatorItem());
        }
        const auto& vorlage = liste[position];
        auto e = eintrag(vorlage.name, Aktion::anlegen, static_cast<Tag>(position),
                         arbeitsplatz_.dateiSymbol(vorlage.quelle));
        e.id = vorlage.id;
        vorlagen.items.push_back(std::move(e));
    }
    vorlagen.items.push_back(MenueEintrag::separatorItem());
    vorlagen.items.push_back(eintrag(stand->verwalten, Aktion::anlegen, kVerwaltenTag));

    auto antwort = std::make_shared<Antwort>();
    antwort->kontext.ziel = std::move(ziel);
    antwort->kennung = std::to_string(naechsteKennung_++);
    if (art == menuearten::toolbarItemMenu) {
        antwort->menue = std::move(vorlagen);
    } else {
        auto huelle = eintrag(stand->titel, Aktion::keine, 0, std::string(kNeuesDokumentSymbol));
        huelle.submenu = std::make_shared<const Menue>(std::move(vorlagen));
        antwort->menue = Menue{"", {std::move(huelle)}};
    }
    return antwort;
}

std::shared_ptr<void>* FBFinderErweiterung::gastobjekte(const Antwort& antwort) {
    const auto gemerkt = std::find_if(antworten_.begin(), antworten_.end(), [&](const Gemerkt& g) {
        return g.antwort.get() == &antwort;
    });
    return gemerkt == antworten_.end() ? nullptr : &gemerkt->gastobjekte;
}

void FBFinderErweiterung::verwalten() {
    const auto& bundle = vorrat_->bundle();
    if (!bundle) {
        return;
    }
    arbeitsplatz_.appStarten(bundle->umgebendeAppURL());
}

void FBFinderErweiterung::anlegen(Tag tag) {
    if (tag == kVerwaltenTag) {
        verwalten();
        return;
    }
    const auto zuhause = Ablage::zuhause();
    if (liste().empty()) {
        liste_ = vorrat_->aktuell(zuhause);
    }
    const auto& vorlagen = liste();
    if (tag < 0 || static_cast<std::size_t>(tag) >= vorlagen.size()) {
        return;
    }
    const Vorlage vorlage = vorlagen[static_cast<std::size_t>(tag)];
    const Kontext kontext{steuerung_.gezielterOrdner(),
                          steuerung_.ausgewaehlt().value_or(std::vector<fs::path>{})};
    anlageStarten(vorlage, kontext, zuhause);
}

void FBFinderErweiterung::ausfuehren(const MenueEintrag& eintrag, const Kontext& kontext) {
    if (eintrag.action != Aktion::anlegen) {
        return;
    }
    if (eintrag.tag == kVerwaltenTag) {
        verwalten();
        return;
    }
    // The offer and the settings after the new file: one home lookup for both.
    const auto zuhause = Ablage::zuhause();
    // The menu may have been built long before the click: the template is taken as it is
    // on offer now, found by the id the entry showed.
    const auto stand = vorrat_->aktuell(zuhause);
    const auto vorlage = std::find_if(stand->liste.begin(), stand->liste.end(),
                                      [&](const Vorlage& v) { return v.id == eintrag.id; });
    if (vorlage == stand->liste.end()) {
        // Removed, renamed or hidden since the menu was made: the entry shows its name.
        const auto titel = formatiere(L("menu.fehlt"), eintrag.title);
        scheitern(ortFuer(kontext), titel, titel, L("menu.fehlt.text"));
        return;
    }
    anlageStarten(*vorlage, kontext, zuhause);
}

fs::path FBFinderErweiterung::ortFuer(const Kontext& kontext) const {
    if (auto ziel = zielOrdner(kontext, steuerung_)) {
        return *std::move(ziel);
    }
    // No one folder: the folders the items lie in, each once, in the order of the items.
    std::vector<fs::path> ordner;
    for (const auto& ort : kontext.auswahl) {
        if (std::find(ordner.begin(), ordner.end(), ort.parent_path()) == ordner.end()) {
            ordner.push_back(ort.parent_path());
        }
    }
    std::string orte;
    for (const auto& o : ordner) {
        orte += (orte.empty() ? "" : ", ") + o.native();
    }
    return orte;
}

void FBFinderErweiterung::scheitern(const fs::path& ort, std::string_view grund,
                                    std::string_view titel, std::string_view text) {
    arbeitsplatz_.protokollieren(fehlerZeile(ort, grund));
    arbeitsplatz_.piepen();
    // Most desktops make no alert sound: the failure also shows as a notification, in
    // the user's language.
    arbeitsplatz_.melden(titel, text);
    // A menu that offered what failed is out of date where the host keeps it.
    steuerung_.menuesVeraltet();
}

void FBFinderErweiterung::anlageStarten(const Vorlage& vorlage, const Kontext& kontext,
                                        const fs::path& zuhause) {
    const auto ziel = zielOrdner(kontext, steuerung_);
    if (!ziel) {
        const auto text = L("menu.ohneziel.text");
        scheitern(ortFuer(kontext), text, formatiere(L("menu.ohneziel"), vorlage.name), text);
        return;
    }
    // With "Ask for a name" on, the prompt creates the file once the user has named it,
    // and reveals or opens it. Should it not start, the file is made as without it.
    vorrat_->aktuell(zuhause);
    if (vorrat_->einstellungen().nameErfragen) {
        // A template that is gone or unreadable fails here, as it would when copied, rather
        // than in a prompt for a file that cannot be made.
        if (const auto mangel = vorlagenMangel(vorlage)) {
            scheitern(*ziel, mangel->titel, mangel->titel, mangel->text);
            return;
        }
        if (namenErfragen(vorlage, *ziel)) {
            return;
        }
    }
    // The copy runs beside the host's main thread: a folder on a slow disk or a remote
    // server must never hold up the host's window. What follows it runs back there.
    auto anlage = std::make_shared<Anlage>(vorlage, *ziel, arbeitsplatz_.zielordner(*ziel));
    const std::weak_ptr<int> lebt = leben_;
    arbeitsplatz_.nebenher(
        [anlage]() noexcept {
            try {
                anlage->neu = Vorlagen::anlegen(anlage->vorlage, *anlage->ordner, &anlage->lauf);
            } catch (const std::exception& e) {
                anlage->fehler = e.what();
            } catch (...) {
                anlage->fehler =
                    plattform::DateiFehler::aus(EIO, "fehler.anlegen", anlage->ziel).what();
            }
            anlage->fertig = true;
        },
        [this, lebt, anlage, zuhause]() noexcept {
            if (!lebt.expired()) {
                try {
                    abschliessen(*anlage, zuhause);
                } catch (...) {
                    // Nothing may reach the host's main loop.
                }
            }
        });
    // A server that stopped answering: once nothing moved for kStillstand, the copy is
    // cancelled and the user told, whether or not the layer ever returns.
    arbeitsplatz_.wiederholt(
        kTakt, [this, lebt, anlage, zuvor = std::uint64_t{0}, still = 0]() mutable noexcept {
            if (lebt.expired() || anlage->fertig || anlage->gemeldet) {
                return false;
            }
            const std::uint64_t jetzt = anlage->lauf.kopiert + anlage->lauf.eintraege;
            if (jetzt != zuvor) {
                zuvor = jetzt;
                still = 0;
                return true;
            }
            if (++still * kTakt < kStillstand) {
                return true;
            }
            anlage->lauf.abbrechen = true;
            anlage->ordner->abbrechen();
            anlage->gemeldet = true;
            try {
                // The title names the folder; the reason alone follows.
                const auto grund = plattform::grund(ETIMEDOUT);
                scheitern(anlage->ziel, grund,
                          formatiere(L("menu.fehler"), plattform::anzeigeVon(anlage->ziel)), grund);
            } catch (...) {
            }
            return false;
        });
}

void FBFinderErweiterung::abschliessen(const Anlage& anlage, const fs::path& zuhause) {
    if (anlage.gemeldet) {
        // Told already: the layer gave up only after the user was told it had.
        return;
    }
    if (anlage.fehler) {
        // The notification names what failed: the template when it is gone or cannot be
        // read, else the folder.
        const auto mangel = vorlagenMangel(anlage.vorlage);
        const std::string titel =
            mangel ? mangel->titel
                   : formatiere(L("menu.fehler"), plattform::anzeigeVon(anlage.ziel));
        scheitern(anlage.ziel, *anlage.fehler, titel, *anlage.fehler);
        return;
    }
    vorrat_->aktuell(zuhause);
    if (vorrat_->einstellungen().oeffnen) {
        arbeitsplatz_.oeffnen(anlage.neu);
    } else {
        arbeitsplatz_.zeigen({anlage.neu});
    }
}

bool FBFinderErweiterung::namenErfragen(const Vorlage& vorlage, const fs::path& ziel) {
    const auto& bundle = vorrat_->bundle();
    if (!bundle) {
        return false;
    }
    const fs::path programm =
        bundle->bundleURL() / "Contents/MacOS" / std::string(Namensabfrage::kProgramm);
    if (arbeitsplatz_.programmStarten(programm, Namensabfrage::argumente({ziel, vorlage.id}))) {
        return true;
    }
    arbeitsplatz_.protokollieren("Frischblatt: Namensabfrage nicht gestartet: " +
                                 programm.string());
    return false;
}

std::string FBFinderErweiterung::fehlerZeile(const fs::path& ordner, std::string_view fehler) {
    std::string zeile(kFehlerFormat);
    const std::string werte[] = {ordner.string(), std::string(fehler)};
    std::size_t ab = 0;
    for (const auto& wert : werte) {
        const auto stelle = zeile.find("%@", ab);
        zeile.replace(stelle, 2, wert);
        ab = stelle + wert.size();
    }
    return zeile;
}

}  // namespace frischblatt
