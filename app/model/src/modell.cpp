#include "frischblatt/app/modell.hpp"

#include <QDesktopServices>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <exception>
#include <system_error>
#include <utility>

#include "frischblatt/app/kennung.hpp"
#include "frischblatt/app/pluginkit.hpp"
#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/platform/dateien.hpp"
#include "frischblatt/core/platform/fehler.hpp"
#include "frischblatt/core/text.hpp"
#include "frischblatt/core/vorlagen.hpp"
#include "frischblatt/registry/register.hpp"
#include "meldung.hpp"
#include "papierkorb.hpp"

namespace fs = std::filesystem;

namespace frischblatt {
namespace {

constexpr std::string_view erweiterungsOrdner = "FrischblattFinder.appex";
// Delay between switching through the tool and the reload that picks up the new state.
constexpr int kNachEinschaltenMs = 1000;

// Whether anything at all lies at `pfad`, a dangling link included. When that cannot be
// told, the answer is yes, so that nothing is written over it.
bool eintragVorhanden(const fs::path& pfad) {
    // A missing entry also sets the error code, so only the type tells; any other error
    // gives the type "none".
    std::error_code fehler;
    return fs::symlink_status(pfad, fehler).type() != fs::file_type::not_found;
}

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

Modell::Modell(QObject* parent) : Modell(std::make_unique<DateiDialog>(), parent) {}

Modell::Modell(std::unique_ptr<DateiAuswahl> auswahl, QObject* parent)
    : QObject(parent),
      auswahl_(auswahl ? std::move(auswahl) : std::make_unique<DateiDialog>()),
      einst_(Einstellungen::laden()),
      erweiterungAn_(Register::eingeschaltet(erweiterungsKennung)) {
    neuLaden();
}

Modell::~Modell() = default;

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
    const auto plugIns = haupt->builtInPlugInsURL();
    if (!plugIns) {
        return std::nullopt;
    }
    return plattform::Bundle::oeffnen(*plugIns / erweiterungsOrdner);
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
                      eintragVorhanden(datei) ? Speichern::nie : Speichern::wennGeaendert);
    }

    if (const auto bundle = erweiterungsBundle()) {
        std::vector<Vorlage> liste = Vorlagen::eingebaute(*bundle);
        Q_EMIT objectWillChange();
        eingebaut_ = std::move(liste);
    }

    std::vector<Vorlage> liste = Vorlagen::eigene();
    std::vector<VorhandeneVorlage> angebot = vorhandeneVorlagen();
    Q_EMIT objectWillChange();
    eigene_ = std::move(liste);
    vorhandene_ = std::move(angebot);

    const bool an = Register::eingeschaltet(erweiterungsKennung);
    Q_EMIT objectWillChange();
    erweiterungAn_ = an;
}

Sichtbarkeit Modell::sichtbar(const Vorlage& vorlage) {
    return Sichtbarkeit(*this, vorlage);
}

void Modell::hinzufuegen(const std::vector<fs::path>& quellen) {
    try {
        Vorlagen::hinzufuegen(quellen);
    } catch (const Vorlagen::NichtHinzugefuegt& e) {
        if (e.quelle().empty()) {
            fehlerMelden(L("app.fehler.ordner"), {pfadText(Ablage::eigeneVorlagen()), grund(e)});
        } else {
            fehlerMelden(L("app.fehler.hinzufuegen"), {nameText(e.quelle()), grund(e)});
        }
    } catch (const std::exception& e) {
        fehlerMelden(L("app.fehler.unerwartet"), {grund(e)});
    }
    neuLaden();
}

void Modell::importieren(const std::vector<fs::path>& originale) {
    hinzufuegen(originale);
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
