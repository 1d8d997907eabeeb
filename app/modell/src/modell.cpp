// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/modell/modell.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <QDesktopServices>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/plattform/dateien.hpp"
#include "frischblatt/core/plattform/fehler.hpp"
#include "frischblatt/core/plattform/kopieren.hpp"
#include "frischblatt/core/text.hpp"
#include "frischblatt/core/umzug.hpp"
#include "frischblatt/core/vorlagen.hpp"
#include "frischblatt/pluginkit/kennung.hpp"
#include "frischblatt/pluginkit/pluginkit.hpp"
#include "meldung.hpp"
#include "papierkorb.hpp"

namespace fs = std::filesystem;

namespace frischblatt {
namespace {

// Delay between switching through the tool and the reload that picks up the new state.
constexpr int kNachEinschaltenMs = 1000;

// The nice value of the look for the import offer: the lowest priority, which still gets a
// share of a busy processor rather than none.
constexpr int kSucheNice = 19;

// A location as the user reads it in a message; bytes that are not UTF-8 are replaced.
std::string pfadText(const fs::path& pfad) {
    return plattform::gueltigesUtf8(pfad.native());
}

// The last component of a location, also of a folder given with a trailing "/".
std::string nameText(const fs::path& pfad) {
    const fs::path ohneSchraegstrich = pfad.has_filename() ? pfad : pfad.parent_path();
    return plattform::gueltigesUtf8(ohneSchraegstrich.filename().native());
}

}  // namespace

// Shared by the UI thread and the worker that measures and copies one list.
struct Modell::Lauf {
    enum class Stand { startet, messen, klein, gross, fertig };

    plattform::Kopierlauf kopie;
    // The list's bytes, once measured.
    std::atomic<std::uint64_t> umfang{0};
    std::mutex sperre;
    std::condition_variable wink;
    Stand stand = Stand::startet;      // under sperre
    std::vector<Fehlschlag> ergebnis;  // the worker's, read once stand is fertig

    void setzen(Stand neu) {
        {
            const std::lock_guard halten(sperre);
            stand = neu;
        }
        wink.notify_all();
    }
};

// Shared by the UI thread and the worker that looks for the import offer.
struct Modell::Suche {
    // Set by the model's destructor: the look is of no use any more.
    std::atomic<bool> halt{false};
    std::vector<VorhandeneVorlage> ergebnis;  // the worker's, read once it has finished
};

std::optional<std::string> namensBeispiel(const Vorlage& vorlage) {
    auto werte = Vorlagen::Feldwerte::jetzt({});
    werte.ordner = L("app.beispiel.ordner");
    const auto name = Vorlagen::beispiel(vorlage, werte);
    if (!name) {
        return std::nullopt;
    }
    return formatiere(L("app.beispiel"), plattform::gueltigesUtf8(*name));
}

Sichtbarkeit::Sichtbarkeit(Modell& modell, Vorlage vorlage)
    : modell_(&modell), vorlage_(std::move(vorlage)) {}

bool Sichtbarkeit::wert() const {
    const Modell* modell = modell_.data();
    return modell == nullptr || !modell->einst_.verbirgt(vorlage_.id);
}

void Sichtbarkeit::setzen(bool sichtbar) const {
    Modell* modell = modell_.data();
    if (modell == nullptr) {
        return;
    }
    Einstellungen neu = modell->einst_;
    if (sichtbar) {
        neu.zeigen(vorlage_.id);
    } else {
        if (neu.verbirgt(vorlage_.id)) {
            return;
        }
        neu.verbergen(vorlage_.id);
    }
    modell->einstSetzen(std::move(neu));
}

Modell::Modell(std::unique_ptr<DateiAuswahl> auswahl, QObject* parent)
    : Modell(
          std::move(auswahl),
          [](const std::atomic<bool>& halt) { return vorhandeneVorlagen(&halt); }, parent) {}

Modell::Modell(std::unique_ptr<DateiAuswahl> auswahl, Angebotssuche suche, QObject* parent)
    : QObject(parent),
      auswahl_(std::move(auswahl)),
      erweiterungAn_(erweiterungEingeschaltet()),
      angebotssuche_(std::move(suche)) {
    // An earlier version's layout moves before anything is read; the app waits for an
    // extension that is moving it at the same time.
    const Umzug::Bericht umzug = Umzug::umziehen(Ablage::zuhause(), Umzug::Warten::ja);
    einst_ = Einstellungen::laden();
    neuLaden();
    umzugMelden(umzug.verblieben);
}

void Modell::umzugMelden(const std::vector<Umzug::Verbleib>& verblieben) {
    std::string text;
    for (const Umzug::Verbleib& v : verblieben) {
        if (!text.empty()) {
            text += '\n';
        }
        text += v.fehlernummer == EEXIST
                    ? formatiere(L("app.fehler.umzug.belegt"), {pfadText(v.alt), pfadText(v.neu)})
                    : formatiere(L("app.fehler.umzug"),
                                 {pfadText(v.alt), pfadText(v.neu), grund(v.fehlernummer)});
    }
    if (!text.empty()) {
        Q_EMIT objectWillChange();
        fehler_ = formatiere(L("app.fehler"), text);
    }
}

Modell::~Modell() {
    // A copy still running is cancelled (its half-written item removed) and waited for.
    // So is a look for the offer: it stops within 64 KiB of the pair it compares, where
    // it might otherwise read on for minutes. It is waited for rather than left to run on
    // alone, because it works on process-wide state (the record and its lock, GLib's
    // folder cache) that the end of the program would pull away from under it, and its
    // thread object is a child of this one.
    if (lauf_) {
        lauf_->kopie.abbrechen = true;
    }
    if (suche_) {
        suche_->halt = true;
    }
    if (sucher_) {
        sucher_->wait();
    }
    if (arbeiter_) {
        arbeiter_->wait();
    }
}

void Modell::einstSetzen(Einstellungen neu) {
    einstZuweisen(std::move(neu), Speichern::wennGeaendert);
}

void Modell::einstZuweisen(Einstellungen neu, Speichern speichern) {
    const Einstellungen vorher = einst_;
    Q_EMIT objectWillChange();
    einst_ = std::move(neu);
    if (speichern == Speichern::nie || einst_.gleichwertig(vorher)) {
        return;
    }
    try {
        einst_.speichern();
    } catch (const std::exception& e) {
        fehlerMelden(L("app.fehler.speichern"), {grund(e)});
    }
}

void Modell::fehlerMelden(std::string_view format, std::initializer_list<std::string_view> werte) {
    // The description comes from the app's tables alone, so the prefix never meets one
    // that a library put in front of its own message.
    std::string text = formatiere(L("app.fehler"), formatiere(format, werte));
    Q_EMIT objectWillChange();
    fehler_ = std::move(text);
}

std::optional<plattform::Bundle> Modell::erweiterungsBundle() const {
    const auto haupt = plattform::Bundle::haupt();
    if (!haupt) {
        return std::nullopt;
    }
    return haupt->erweiterung();
}

void Modell::neuLaden() {
    // A settings file that is there but cannot be read or decoded is left as it is until
    // the user changes a setting: the values in memory become the defaults, but the
    // reload does not replace a file that someone may still want to repair.
    const fs::path datei = Ablage::einstellungsDatei();
    std::optional<Einstellungen> gelesen = Einstellungen::lesen();
    if (gelesen) {
        einstZuweisen(std::move(*gelesen), Speichern::wennGeaendert);
    } else {
        einstZuweisen(Einstellungen{},
                      plattform::belegt(datei) ? Speichern::nie : Speichern::wennGeaendert);
    }

    if (const auto bundle = erweiterungsBundle()) {
        std::vector<Vorlage> liste = Vorlagen::eingebaute(*bundle);
        Q_EMIT objectWillChange();
        eingebaut_ = std::move(liste);
    }

    std::vector<Vorlage> liste = Vorlagen::eigene();
    Q_EMIT objectWillChange();
    eigene_ = std::move(liste);

    const bool an = erweiterungEingeschaltet();
    Q_EMIT objectWillChange();
    erweiterungAn_ = an;

    angebotSuchen();
}

void Modell::angebotSuchen() {
    // The look reads process-wide state, so one runs at a time. A reload while it runs
    // makes its answer stale (a template imported or edited meanwhile): one more look
    // follows it, and reloads meanwhile wait for that same one. The running look is not
    // stopped for it, since what it compared to the end is kept in the record and makes
    // the next look quick; stopped, a large pair would be read from the start again at
    // every reload.
    if (suche_) {
        nochmalSuchen_ = true;
        return;
    }
    auto suche = std::make_shared<Suche>();
    QThread* sucher = QThread::create([suche, finden = angebotssuche_] {
        // Work in the background: the window coming up, and the rest of the desktop, go
        // first. On Linux a thread has a nice value of its own, and the disk's scheduler
        // takes the look's I/O priority from it. Raising it needs no rights; a failure
        // only leaves the look at the app's priority.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kSucheNice);
        try {
            suche->ergebnis = finden(suche->halt);
        } catch (...) {
            // vorhandeneVorlagen() never throws; another look that does offers nothing.
            suche->ergebnis.clear();
        }
    });
    sucher->setParent(this);
    // Queued to the UI thread, and dropped with this object: an answer that comes after
    // the model is gone is never delivered (the destructor waits for the thread, then
    // QObject's removes what is still queued for it).
    connect(sucher, &QThread::finished, this, [this, sucher, suche] {
        sucher->deleteLater();
        if (suche_ != suche) {
            return;
        }
        suche_.reset();
        if (nochmalSuchen_) {
            nochmalSuchen_ = false;
            angebotSuchen();
            return;
        }
        Q_EMIT objectWillChange();
        vorhandene_ = std::move(suche->ergebnis);
        Q_EMIT angebotGefunden();
    });
    suche_ = suche;
    sucher_ = sucher;
    sucher->start();
}

Sichtbarkeit Modell::sichtbar(const Vorlage& vorlage) {
    return Sichtbarkeit(*this, vorlage);
}

void Modell::hinzufuegen(const std::vector<fs::path>& quellen) {
    annehmen({quellen, false});
}

void Modell::importieren(const std::vector<fs::path>& originale) {
    annehmen({originale, true});
}

std::vector<Modell::Fehlschlag> Modell::abarbeiten(const Auftrag& auftrag,
                                                   plattform::Kopierlauf* lauf) noexcept try {
    std::vector<Fehlschlag> fehler;
    const auto festhalten = [&](Fehlschlag::Schritt schritt, const fs::path& quelle,
                                const std::exception& e) {
        // The reason is put into words on the UI thread, from the error number where the
        // error has one.
        const auto* system = dynamic_cast<const std::system_error*>(&e);
        const bool nummer =
            system != nullptr && (system->code().category() == std::generic_category() ||
                                  system->code().category() == std::system_category());
        fehler.push_back({schritt, quelle, nummer ? system->code().value() : 0, e.what()});
    };
    try {
        plattform::ordnerAnlegen(Ablage::eigeneVorlagen());
    } catch (const std::exception& e) {
        festhalten(Fehlschlag::Schritt::ordner, {}, e);
        return fehler;
    }
    for (const fs::path& quelle : auftrag.quellen) {
        if (lauf != nullptr && lauf->abbrechen) {
            break;
        }
        try {
            const std::optional<std::string> vorher =
                auftrag.importieren ? vorlagenAbdruck(quelle) : std::nullopt;
            const fs::path ziel = Vorlagen::hinzufuegen(quelle, lauf);
            if (vorher) {
                alsUebernommenMerken(quelle, *vorher, ziel);
            }
        } catch (const std::exception& e) {
            if (lauf != nullptr && lauf->abbrechen) {
                break;  // the user's choice, not a failure
            }
            festhalten(Fehlschlag::Schritt::quelle, quelle, e);
            if (!auftrag.importieren) {
                break;
            }
        }
    }
    return fehler;
} catch (const std::exception& e) {
    // Out of memory and the like, outside any one item.
    try {
        return {{Fehlschlag::Schritt::unerwartet, {}, 0, e.what()}};
    } catch (...) {
        return {};
    }
}

void Modell::annehmen(Auftrag auftrag) {
    if (lauf_) {
        wartend_.push_back(std::move(auftrag));
        return;
    }
    auto lauf = std::make_shared<Lauf>();
    auto geteilt = std::make_shared<const Auftrag>(std::move(auftrag));
    // Measuring walks whole folders, so it runs where the copy runs, never on the UI thread.
    QThread* arbeiter = QThread::create([geteilt, lauf] {
        lauf->setzen(Lauf::Stand::messen);
        std::uint64_t umfang = 0;
        for (const fs::path& quelle : geteilt->quellen) {
            if (lauf->kopie.abbrechen) {
                break;
            }
            umfang += plattform::kopierUmfang(quelle);
        }
        lauf->umfang = umfang;
        lauf->setzen(umfang > kGrosseKopie ? Lauf::Stand::gross : Lauf::Stand::klein);
        lauf->ergebnis = abarbeiten(*geteilt, &lauf->kopie);
        lauf->setzen(Lauf::Stand::fertig);
    });
    arbeiter->setParent(this);
    // The one place the worker ends: a list already finished while the UI thread waited
    // for it has been taken over there.
    connect(arbeiter, &QThread::finished, this, [this, arbeiter, lauf, geteilt] {
        arbeiter->deleteLater();
        if (lauf_ != lauf) {
            return;
        }
        lauf_.reset();
        abschliessen(*geteilt, lauf->ergebnis, lauf->kopie.abbrechen);
        Q_EMIT kopierenBeendet();
        naechsterAuftrag();
    });
    arbeiter->start();

    bool fertig = false;
    {
        std::unique_lock warten(lauf->sperre);
        // The time for measuring counts from the worker's start, so that a busy machine
        // that starts the thread late does not send a small list to the background.
        lauf->wink.wait(warten, [&] { return lauf->stand != Lauf::Stand::startet; });
        lauf->wink.wait_for(warten, std::chrono::milliseconds(kMessenMs),
                            [&] { return lauf->stand != Lauf::Stand::messen; });
        if (lauf->stand == Lauf::Stand::klein) {
            lauf->wink.wait(warten, [&] { return lauf->stand == Lauf::Stand::fertig; });
        }
        fertig = lauf->stand == Lauf::Stand::fertig;
    }
    if (fertig) {
        arbeiter->wait();
        abschliessen(*geteilt, lauf->ergebnis, false);
        return;
    }
    lauf_ = lauf;
    arbeiter_ = arbeiter;
    Q_EMIT kopierenBegonnen();
}

void Modell::naechsterAuftrag() {
    if (wartend_.empty() || lauf_) {
        return;
    }
    Auftrag auftrag = std::move(wartend_.front());
    wartend_.erase(wartend_.begin());
    annehmen(std::move(auftrag));
}

void Modell::abschliessen(const Auftrag& auftrag, const std::vector<Fehlschlag>& fehler,
                          bool abgebrochen) {
    // What an import copied in leaves the offer now: the reload's look for the offer may
    // take a while, and offering it meanwhile would invite a second copy. Only when every
    // item was tried and each failure names its item; else the look sorts it out.
    if (auftrag.importieren && !abgebrochen &&
        std::all_of(fehler.begin(), fehler.end(),
                    [](const Fehlschlag& f) { return f.schritt == Fehlschlag::Schritt::quelle; })) {
        std::set<fs::path> hinein(auftrag.quellen.begin(), auftrag.quellen.end());
        for (const Fehlschlag& f : fehler) {
            hinein.erase(f.quelle);
        }
        std::vector<VorhandeneVorlage> bleibt;
        for (const VorhandeneVorlage& v : vorhandene_) {
            if (hinein.count(v.datei) == 0) {
                bleibt.push_back(v);
            }
        }
        if (bleibt.size() != vorhandene_.size()) {
            Q_EMIT objectWillChange();
            vorhandene_ = std::move(bleibt);
        }
    }

    std::string text;
    for (const Fehlschlag& f : fehler) {
        const std::string warum = f.fehlernummer != 0 ? grund(f.fehlernummer) : f.meldung;
        std::string zeile;
        switch (f.schritt) {
            case Fehlschlag::Schritt::ordner:
                zeile =
                    formatiere(L("app.fehler.ordner"), {pfadText(Ablage::eigeneVorlagen()), warum});
                break;
            case Fehlschlag::Schritt::quelle:
                zeile = formatiere(L("app.fehler.hinzufuegen"), {nameText(f.quelle), warum});
                break;
            case Fehlschlag::Schritt::unerwartet:
                zeile = formatiere(L("app.fehler.unerwartet"), warum);
                break;
        }
        if (!text.empty()) {
            text += '\n';
        }
        text += zeile;
    }
    if (!text.empty()) {
        Q_EMIT objectWillChange();
        fehler_ = formatiere(L("app.fehler"), text);
    }
    neuLaden();
}

std::uint64_t Modell::kopiert() const {
    return lauf_ ? lauf_->kopie.kopiert.load() : 0;
}

std::uint64_t Modell::kopierUmfang() const {
    return lauf_ ? lauf_->umfang.load() : 0;
}

void Modell::kopierenAbbrechen() {
    if (lauf_) {
        lauf_->kopie.abbrechen = true;
    }
    wartend_.clear();
}

void Modell::entfernen(const Vorlage& vorlage) {
    if (const auto fehler = inDenPapierkorb(vorlage.quelle)) {
        fehlerMelden(L("app.fehler.papierkorb"),
                     {vorlage.name,
                      fehler->fehlernummer != 0 ? grund(fehler->fehlernummer) : fehler->meldung});
    }

    Einstellungen neu = einst_;
    neu.zeigen(vorlage.id);
    einstSetzen(std::move(neu));
    neuLaden();
}

void Modell::einschalten(bool an, Neuladen wann) {
    erweiterungSchalten(an);
    if (wann == Neuladen::sofort) {
        neuLaden();
        return;
    }
    QTimer::singleShot(kNachEinschaltenMs, this, [this] { neuLaden(); });
}

void Modell::waehlen() {
    if (!auswahl_) {
        return;
    }
    auto gewaehlt = auswahl_->waehlen();
    if (!gewaehlt) {
        return;
    }
    hinzufuegen(*gewaehlt);
}

void Modell::ordnerZeigen() {
    const fs::path ordner = Ablage::eigeneVorlagen();
    try {
        plattform::ordnerAnlegen(ordner);
    } catch (const std::exception&) {
        // Opening is tried all the same; the file manager reports a missing folder itself.
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(ordner.c_str())));
}

}  // namespace frischblatt
