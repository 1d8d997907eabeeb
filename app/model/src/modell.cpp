#include "frischblatt/app/modell.hpp"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <exception>
#include <system_error>
#include <utility>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/app/kennung.hpp"
#include "frischblatt/core/platform/dateien.hpp"
#include "frischblatt/core/platform/fehler.hpp"
#include "frischblatt/core/platform/ordnung.hpp"
#include "frischblatt/registry/register.hpp"
#include "frischblatt/core/text.hpp"
#include "frischblatt/core/vorlagen.hpp"
#include "papierkorb.hpp"

namespace fs = std::filesystem;

namespace frischblatt {
namespace {

constexpr std::string_view erweiterungsOrdner = "FrischblattFinder.appex";

bool enthaelt(const std::vector<std::string>& liste, std::string_view id) {
    return std::any_of(liste.begin(), liste.end(),
                       [&](const std::string& e) { return plattform::kanonischGleich(e, id); });
}

// Settings equality as the user sees it: ids that differ only in their Unicode
// composition are the same id.
bool gleichwertig(const Einstellungen& a, const Einstellungen& b) {
    return a.oeffnen == b.oeffnen && a.ausgeblendet.size() == b.ausgeblendet.size() &&
           std::equal(a.ausgeblendet.begin(), a.ausgeblendet.end(), b.ausgeblendet.begin(),
                      [](const std::string& x, const std::string& y) {
                          return plattform::kanonischGleich(x, y);
                      });
}

// Whether anything at all lies at `pfad`, a dangling link included. When that cannot be
// told, the answer is yes, so that nothing is written over it.
bool eintragVorhanden(const fs::path& pfad) {
    // A missing entry also sets the error code, so only the type tells; any other error
    // gives the type "none".
    std::error_code fehler;
    return fs::symlink_status(pfad, fehler).type() != fs::file_type::not_found;
}

// The last path component of a source, also for a folder given with a trailing "/".
fs::path letzterBestandteil(fs::path pfad) {
    while (!pfad.has_filename() && pfad.has_relative_path()) {
        pfad = pfad.parent_path();
    }
    return pfad.filename();
}

// True when `ordner` is `quelle` or lies inside it: copying `quelle` into `ordner`
// would then copy its own copy again and again.
bool liegtIn(const fs::path& ordner, const fs::path& quelle) {
    std::error_code fehler;
    const fs::path innen = fs::weakly_canonical(ordner, fehler);
    if (fehler) {
        return false;
    }
    const fs::path aussen = fs::weakly_canonical(quelle, fehler);
    if (fehler) {
        return false;
    }
    auto [ende, _] = std::mismatch(aussen.begin(), aussen.end(), innen.begin(), innen.end());
    return ende == aussen.end();
}

void einenHinzufuegen(const fs::path& angegeben, const fs::path& ordner) {
    std::error_code fehler;
    const fs::path quelle = fs::absolute(angegeben, fehler);
    if (fehler) {
        throw plattform::DateiFehler::aus(fehler.value(), "Could not copy", angegeben);
    }
    const fs::path name = letzterBestandteil(quelle);
    if (name.empty() || name == "." || name == ".." || liegtIn(ordner, quelle)) {
        throw plattform::DateiFehler::aus(EINVAL, "Could not copy", quelle);
    }
    const Namensteile teile = teileName(name.native());
    plattform::kopieren(quelle, Vorlagen::freierName(teile.basis, teile.endung, ordner));
}

}  // namespace

Sichtbarkeit::Sichtbarkeit(Modell& modell, Vorlage vorlage)
    : modell_(&modell), vorlage_(std::move(vorlage)) {}

bool Sichtbarkeit::wert() const {
    const Modell* modell = modell_.data();
    return modell == nullptr || !enthaelt(modell->einst_.ausgeblendet, vorlage_.id);
}

void Sichtbarkeit::setzen(bool sichtbar) const {
    Modell* modell = modell_.data();
    if (modell == nullptr) {
        return;
    }
    Einstellungen neu = modell->einst_;
    if (sichtbar) {
        std::erase_if(neu.ausgeblendet, [&](const std::string& e) {
            return plattform::kanonischGleich(e, vorlage_.id);
        });
    } else {
        if (enthaelt(neu.ausgeblendet, vorlage_.id)) {
            return;
        }
        neu.ausgeblendet.push_back(vorlage_.id);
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
    if (speichern == Speichern::nie || gleichwertig(einst_, vorher)) {
        return;
    }
    try {
        einst_.speichern();
    } catch (const std::exception& e) {
        fehlerSetzen(e.what());
    }
}

void Modell::fehlerSetzen(std::string_view beschreibung) {
    std::string text = formatiere(L("app.fehler"), beschreibung);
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
    const std::optional<std::string> bytes = plattform::lesen(datei);
    std::optional<Einstellungen> gelesen;
    if (bytes) {
        gelesen = einstellungenDekodieren(*bytes);
    }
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
    Q_EMIT objectWillChange();
    eigene_ = std::move(liste);

    const bool an = Register::eingeschaltet(erweiterungsKennung);
    Q_EMIT objectWillChange();
    erweiterungAn_ = an;
}

Sichtbarkeit Modell::sichtbar(const Vorlage& vorlage) {
    return Sichtbarkeit(*this, vorlage);
}

void Modell::hinzufuegen(const std::vector<fs::path>& quellen) {
    try {
        const fs::path ordner = Ablage::eigeneVorlagen();
        plattform::ordnerAnlegen(ordner);
        for (const fs::path& quelle : quellen) {
            einenHinzufuegen(quelle, ordner);
        }
    } catch (const std::exception& e) {
        fehlerSetzen(e.what());
    }
    neuLaden();
}

void Modell::entfernen(const Vorlage& vorlage) {
    if (const auto meldung = inDenPapierkorb(vorlage.quelle)) {
        fehlerSetzen(*meldung);
    }

    Einstellungen neu = einst_;
    std::erase_if(neu.ausgeblendet,
                  [&](const std::string& e) { return plattform::kanonischGleich(e, vorlage.id); });
    einstSetzen(std::move(neu));
    neuLaden();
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
