/*
 * Implements the dialog that shows which file managers are present, whether the module is
 * installed for each and whether one has to be restarted. untersuchen() gathers these facts by
 * comparing the start time of the running program, taken from /proc, with the time stamp of the
 * module. The dialog itself stores no results: aktualisieren() reads the switch state through
 * istAn_, examines every file manager anew and rebuilds the list. It runs at the end of the
 * constructor, after each click on the switch and, through einplanen(), on request.
 */
#include "frischblatt/app/verwaltung.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <fstream>
#include <sstream>

#include "frischblatt/app/gruppe.hpp"
#include "frischblatt/app/schalter.hpp"
#include "frischblatt/app/stil.hpp"
#include "frischblatt/app/symbole.hpp"
#include "frischblatt/core/text.hpp"

namespace frischblatt::fenster {

namespace {

QString anzeige(std::string_view schluessel) {
    return QString::fromStdString(L(schluessel));
}

// First line of a file, or nothing if it cannot be opened or is empty. Processes may end between
// being listed and being read, so callers must expect nothing here.
std::optional<std::string> zeileLesen(const std::filesystem::path& datei) {
    std::ifstream ein(datei);
    std::string inhalt;
    if (!ein || !std::getline(ein, inhalt)) {
        return std::nullopt;
    }
    return inhalt;
}

// Boot time in seconds since the epoch, from the "btime" line of /proc/stat.
std::optional<double> startDesSystems() {
    std::ifstream ein("/proc/stat");
    std::string zeile;
    while (std::getline(ein, zeile)) {
        // Tests for the prefix only; the number starts after its six characters.
        if (zeile.rfind("btime ", 0) == 0) {
            return std::stod(zeile.substr(6));
        }
    }
    return std::nullopt;
}

// A process's start in clock ticks after boot: field 22 of /proc/<pid>/stat, counted
// after the parenthesised program name (which may itself hold spaces and parentheses).
std::optional<unsigned long long> startTakte(const std::string& stat) {
    // Searches from the end, because the name may contain a parenthesis: in "42 (a) b) S 1" the
    // last one closes the name and S is field 3.
    const auto klammer = stat.rfind(')');
    if (klammer == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream felder(stat.substr(klammer + 1));
    std::string feld;
    // Fields 3 (state) to 21 precede the start time.
    for (int i = 3; i <= 21; ++i) {
        if (!(felder >> feld)) {
            return std::nullopt;
        }
    }
    unsigned long long takte = 0;
    if (!(felder >> takte)) {
        return std::nullopt;
    }
    return takte;
}

// When the module file or the link to it last changed, in seconds since the epoch.
std::optional<double> installiertSeit(const std::filesystem::path& modul) {
    struct stat info {};
    std::optional<double> zeit;
    // lstat() looks at the link itself and stat() at its target, and the later time counts: a link
    // made at 200 to a file from 100 gives 200. For a plain file both are the same. If neither
    // call succeeds, the result is empty.
    for (const bool folgen : {false, true}) {
        const int r = folgen ? ::stat(modul.c_str(), &info) : ::lstat(modul.c_str(), &info);
        if (r == 0) {
            const double t = static_cast<double>(info.st_mtim.tv_sec) +
                             static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
            zeit = zeit ? std::max(*zeit, t) : t;
        }
    }
    return zeit;
}

}  // namespace

std::vector<Dateimanager> bekannteDateimanager() {
    return {
        {"app.verwaltung.nautilus", QStringLiteral("nautilus"),
         std::filesystem::path(FRISCHBLATT_NAUTILUS_MODUL), QStringLiteral("nautilus -q")},
        {"app.verwaltung.dolphin", QStringLiteral("dolphin"),
         std::filesystem::path(FRISCHBLATT_DOLPHIN_MODUL), QStringLiteral("kquitapp5 dolphin")},
    };
}

// Converts ticks to seconds and adds the boot time: with boot at 1000, 500 ticks and 100 ticks per
// second, the process started at 1005.
std::optional<double> laeuftSeit(const QString& programm) {
    const auto boot = startDesSystems();
    const long takteProSekunde = ::sysconf(_SC_CLK_TCK);
    if (!boot || takteProSekunde <= 0) {
        return std::nullopt;
    }
    const std::string gesucht = programm.toStdString();
    std::optional<double> fruehester;
    std::error_code fehler;
    // With the error code, a /proc that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& eintrag : std::filesystem::directory_iterator("/proc", fehler)) {
        const std::string pid = eintrag.path().filename().string();
        // Only entries whose names are all digits are processes.
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        struct stat info {};
        if (::stat(eintrag.path().c_str(), &info) != 0 || info.st_uid != ::getuid()) {
            continue;
        }
        // An unreadable comm is an empty optional, which compares unequal and is skipped. Linux
        // cuts this name to 15 characters, so a longer program name would never match.
        if (zeileLesen(eintrag.path() / "comm") != gesucht) {
            continue;
        }
        const auto stat = zeileLesen(eintrag.path() / "stat");
        const auto takte = stat ? startTakte(*stat) : std::nullopt;
        if (!takte) {
            continue;
        }
        const double seit =
            *boot + static_cast<double>(*takte) / static_cast<double>(takteProSekunde);
        // The earliest start counts: a single instance older than the module is enough to call for
        // a restart.
        fruehester = fruehester ? std::min(*fruehester, seit) : seit;
    }
    return fruehester;
}

Befund untersuchen(const Dateimanager& dm) {
    Befund b;
    b.vorhanden = !QStandardPaths::findExecutable(dm.programm).isEmpty();
    std::error_code fehler;
    // A dangling link counts as not installed: the file manager could not load it.
    b.installiert = std::filesystem::is_regular_file(dm.modul, fehler);
    // Only a file manager that is present with its module installed can need a restart, and the
    // walk through /proc is spared otherwise.
    if (b.vorhanden && b.installiert) {
        const auto seit = laeuftSeit(dm.programm);
        const auto installiert = installiertSeit(dm.modul);
        // Both times must be known, so a program that is not running needs no restart. With the
        // module from 2000, a start at 1005 gives true and one at 2500 false.
        b.neustartNoetig = seit && installiert && *seit < *installiert;
    }
    return b;
}

// Both functions are called without a check for empty, istAn_ already during construction, so the
// caller must supply them.
Verwaltung::Verwaltung(std::function<bool()> istAn, std::function<void(bool)> setzen,
                       std::vector<Dateimanager> dateimanager, QWidget* parent)
    : QDialog(parent),
      istAn_(std::move(istAn)),
      setzen_(std::move(setzen)),
      dateimanager_(std::move(dateimanager)) {
    setWindowTitle(anzeige("app.verwaltung.titel"));
    setMinimumWidth(420);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(20, 20, 20, 16);
    spalte->setSpacing(16);

    auto* schaltAbschnitt = new Abschnitt(this);
    auto* schaltZeile = new QHBoxLayout;
    schaltZeile->setContentsMargins(0, 4, 0, 4);
    auto* symbol = new QLabel(schaltAbschnitt);
    symbol->setPixmap(programmSymbol().pixmap(QSize(32, 32), devicePixelRatioF()));
    schaltZeile->addWidget(symbol);
    auto* schaltText = new QLabel(anzeige("app.verwaltung.schalter"), schaltAbschnitt);
    schaltText->setWordWrap(true);
    schaltZeile->addWidget(schaltText, 1);
    schalter_ = new Schalter(Schalter::Groesse::normal, schaltAbschnitt);
    schalter_->setObjectName(QStringLiteral("erweiterungSchalter"));
    schalter_->setAccessibleName(schaltText->text());
    connect(schalter_, &Schalter::clicked, this, [this](bool an) {
        // First sets, then reads everything again: the switch ends up showing the state reported
        // by istAn_, not merely the click.
        setzen_(an);
        aktualisieren();
    });
    schaltZeile->addWidget(schalter_, 0, Qt::AlignVCenter);
    auto* schaltWidget = new QWidget(schaltAbschnitt->gruppe());
    schaltWidget->setLayout(schaltZeile);
    schaltAbschnitt->gruppe()->zeilen()->addWidget(schaltWidget);
    spalte->addWidget(schaltAbschnitt);

    auto* listenAbschnitt = new Abschnitt(this);
    listenAbschnitt->setObjectName(QStringLiteral("dateimanager"));
    listenAbschnitt->kopfSetzen(anzeige("app.verwaltung.dateimanager"));
    // These rows belong to aktualisieren(), which empties the layout completely on each run;
    // nothing permanent may be added to it.
    liste_ = listenAbschnitt->gruppe()->zeilen();
    spalte->addWidget(listenAbschnitt);

    auto* hinweis = new QLabel(anzeige("app.verwaltung.hinweis"), this);
    hinweis->setWordWrap(true);
    hinweis->setFont(stil::beschriftungsSchrift(font()));
    stil::gedimmt(hinweis);
    spalte->addWidget(hinweis);
    spalte->addStretch(1);

    auto* knoepfe = new QDialogButtonBox(this);
    QPushButton* schliessen =
        knoepfe->addButton(anzeige("app.verwaltung.schliessen"), QDialogButtonBox::AcceptRole);
    schliessen->setDefault(true);
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    spalte->addWidget(knoepfe);

    // Needs schalter_ and liste_, so it stays at the end.
    aktualisieren();
}

// Folds several change signals into one run, as the flag stays set until aktualisieren() starts.
// It is a plain bool, so calls belong on the GUI thread.
void Verwaltung::einplanen() {
    if (geplant_) {
        return;
    }
    geplant_ = true;
    QMetaObject::invokeMethod(this, &Verwaltung::aktualisieren, Qt::QueuedConnection);
}

void Verwaltung::aktualisieren() {
    // Reset first, so that a change arriving during the run can plan the next one.
    geplant_ = false;
    schalter_->setChecked(istAn_());

    // takeAt() only detaches an item; the widget and its layout item are separate objects and both
    // have to be deleted. Deleting at once is possible because the rows hold only labels and none
    // of them is the sender of a signal that leads here.
    while (QLayoutItem* alt = liste_->takeAt(0)) {
        if (QWidget* w = alt->widget()) {
            delete w;
        }
        delete alt;
    }
    bool keiner = true;
    for (const Dateimanager& dm : dateimanager_) {
        const Befund b = untersuchen(dm);
        // File managers that are not on this machine get no row, even if the module lies in place
        // for them.
        if (!b.vorhanden) {
            continue;
        }
        keiner = false;
        // Created without a parent; liste_ gives it one when the finished row is added.
        auto* zeile = new QWidget;
        zeile->setObjectName(QString::fromLatin1(dm.name));
        auto* texte = new QVBoxLayout(zeile);
        texte->setContentsMargins(0, 2, 0, 2);
        texte->setSpacing(1);
        auto* name = new QLabel(anzeige(dm.name), zeile);
        texte->addWidget(name);
        auto* stand = new QLabel(
            anzeige(b.installiert ? "app.verwaltung.installiert" : "app.verwaltung.fehlt"), zeile);
        stand->setObjectName(QStringLiteral("stand"));
        stand->setFont(stil::beschriftungsSchrift(font()));
        stil::gedimmt(stand);
        texte->addWidget(stand);
        if (b.neustartNoetig) {
            // Puts the command into the translated text. The label is selectable so that the user
            // can copy it.
            auto* neustart =
                new QLabel(QString::fromStdString(
                               formatiere(L("app.verwaltung.neustart"), dm.neustart.toStdString())),
                           zeile);
            neustart->setObjectName(QStringLiteral("neustart"));
            neustart->setWordWrap(true);
            neustart->setTextInteractionFlags(Qt::TextSelectableByMouse);
            neustart->setFont(stil::beschriftungsSchrift(font()));
            texte->addWidget(neustart);
        }
        liste_->addWidget(zeile);
    }
    // Replaces an empty list with a message, for example when neither of the two known programs is
    // found.
    if (keiner) {
        auto* nichts = new QLabel(anzeige("app.verwaltung.keiner"));
        nichts->setObjectName(QStringLiteral("keiner"));
        nichts->setWordWrap(true);
        liste_->addWidget(nichts);
        stil::gedimmt(nichts);
    }
}

}  // namespace frischblatt::fenster
