// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// The built module as Dolphin meets it: found in QT_PLUGIN_PATH by KIO, asked through
// KFileItemActions for a folder background and for selected items, and triggered.
#include <gtest/gtest.h>

#include <KFileItem>
#include <KFileItemActions>
#include <KFileItemListProperties>
#include <KPluginMetaData>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/core/vorlagen.hpp"
#include "frischblatt/registry/kservicemenu.hpp"
#include "frischblatt/registry/register.hpp"
#include "privater_bus.hpp"

namespace fs = std::filesystem;
using namespace frischblatt;

namespace {

// An unset variable becomes an empty string, because building a `std::string` from a null pointer
// is undefined.
std::string umgebung(const char* name) {
    const char* wert = std::getenv(name);
    return wert ? wert : "";
}

// `fromLocalFile` takes the path literally, so a space, "#" or "&" in a name stays part of the
// path instead of being read as URL syntax.
QUrl alsUrl(const fs::path& pfad) {
    return QUrl::fromLocalFile(QString::fromStdString(pfad));
}

// A set makes two snapshots comparable, since a directory iterator promises no order. Only direct
// entries are listed, and a missing folder throws.
std::set<std::string> namenIn(const fs::path& ordner) {
    std::set<std::string> namen;
    for (const auto& eintrag : fs::directory_iterator(ordner)) {
        namen.insert(eintrag.path().filename().string());
    }
    return namen;
}

// The process-wide application and private bus the module runs with, as in Dolphin.
class Umgebung : public ::testing::Environment {
  public:
    void SetUp() override {
        const fs::path heim = umgebung("FRISCHBLATT_TEST_HOME");
        bus = std::make_unique<test::PrivaterBus>(heim / "bus");
        dateimanager = std::make_unique<test::DateimanagerAttrappe>(bus->adresse());
        benachrichtigung = std::make_unique<test::BenachrichtigungAttrappe>(bus->adresse());
        // QApplication keeps references to `argc` and `argv` for its whole life, so they must
        // outlast this method; hence the statics.
        static int argc = 1;
        // An array rather than a literal, because the entries of `argv` must be writable.
        static char name[] = "dolphin_modul_test";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        // A desktop's icon theme; offscreen, Qt knows neither theme nor icon folders.
        QIcon::setThemeSearchPaths(QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                             QStringLiteral("icons"),
                                                             QStandardPaths::LocateDirectory));
        // The icon checks in `hintergrundZeigtDasVorlagenmenue` need a theme to look names up in,
        // so Adwaita must be installed in one of the folders set above.
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    }
    // Exactly the reverse of `SetUp`: the bus goes last, after everything that uses it.
    void TearDown() override {
        app.reset();
        benachrichtigung.reset();
        dateimanager.reset();
        bus.reset();
    }
    // Declared in the order of creation, so that plain destruction would also end the application
    // first and the bus last.
    std::unique_ptr<test::PrivaterBus> bus;
    std::unique_ptr<test::DateimanagerAttrappe> dateimanager;
    std::unique_ptr<test::BenachrichtigungAttrappe> benachrichtigung;
    std::unique_ptr<QApplication> app;
};

Umgebung* umgebungObjekt = nullptr;
// The value is unimportant; initialising it runs the lambda before `main`, so the environment is
// registered before GoogleTest starts the tests.
const bool kAngemeldet = [] {
    // Only the shell exists from here on. The bus and the application stay null until GoogleTest
    // calls `SetUp`.
    umgebungObjekt = new Umgebung;
    ::testing::AddGlobalTestEnvironment(umgebungObjekt);
    return true;
}();

// Chooses the action and runs the main loop, as Dolphin would, until the choice had its
// effect: a creation runs on a worker thread and ends by revealing the new file or by
// telling the user, both on the bus.
void ausloesen(QAction* aktion) {
    // References, not copies, so that the loop below sees the lists grow.
    auto& gezeigt = umgebungObjekt->dateimanager->aufrufe;
    auto& gemeldet = umgebungObjekt->benachrichtigung->meldungen;
    // The sum lets either outcome end the wait. With one reveal and no message so far it is 1, and
    // the loop stops when the sum is no longer 1.
    const auto vorher = gezeigt.size() + gemeldet.size();
    aktion->trigger();
    // The clock counts microseconds, so this is five seconds from now. Running out of time reports
    // nothing here; the caller's own checks then show that the effect is absent.
    const gint64 ende = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    while (gezeigt.size() + gemeldet.size() == vorher && g_get_monotonic_time() < ende) {
        QCoreApplication::processEvents();
        // A pause of one millisecond per turn keeps the wait from using a whole processor core.
        g_usleep(1000);
    }
}

class DolphinModul : public ::testing::Test {
  protected:
    void SetUp() override {
        heim_ = umgebung("FRISCHBLATT_TEST_HOME");
        ordner_ = heim_ / "Arbeit";
        // Removing a folder that does not exist is no error, so the first run needs no special
        // case.
        fs::remove_all(ordner_);
        fs::create_directories(ordner_ / "Unterordner");
        fs::remove_all(Ablage::ordner());
        // Takes the parent folder, so whatever lies beside the own templates is removed with them.
        fs::remove_all(Ablage::eigeneVorlagen().parent_path());
        // `aktionen_` is a member and already exists when this runs, so this removal alone would
        // come too late for it. The test that writes the file therefore also deletes it itself.
        fs::remove(Dienstmenue::datei(Module::fuer("dolphin").freigabe));
        einschalten(true);
        auto bundle = plattform::Bundle::oeffnen(umgebung("FRISCHBLATT_APPEX"));
        // A fatal failure in `SetUp` keeps the test body from running, so the tests may use
        // `bundle_` without checking it.
        ASSERT_TRUE(bundle);
        bundle_.emplace(*bundle);
        eingebaute_ = Vorlagen::eingebaute(*bundle_);
        ASSERT_FALSE(eingebaute_.empty()) << "the extension bundle holds no templates";
        umgebungObjekt->dateimanager->aufrufe.clear();
    }

    // The bundle is listed in both cases; only the list of switched-on extensions differs.
    // Switched off thus means known but not enabled.
    void einschalten(bool an) {
        Register::Stand stand;
        stand.bundles = {umgebung("FRISCHBLATT_APPEX")};
        if (an) {
            stand.eingeschaltet = {FRISCHBLATT_ERWEITERUNGS_KENNUNG};
        }
        Register::schreiben(stand);
    }

    // Asks KIO for the menu of `elemente`, as Dolphin does on a right-click, and
    // returns the Frischblatt entry, or nothing.
    QAction* frischblattEintrag(const QList<QUrl>& urls) {
        KFileItemList elemente;
        for (const auto& url : urls) {
            KFileItem element(url);
            // KFileItem finds the type only on demand; KIO matches plug-ins by it, so it is
            // settled before the items are handed over.
            element.determineMimeType();
            elemente << element;
        }
        // Plug-ins receive this window as their parent widget. Whatever they attach to it remains
        // there, which `wiederholteMenuesHinterlassenNichts` counts.
        aktionen_.setParentWidget(&fenster_);
        aktionen_.setItemListProperties(KFileItemListProperties(elemente));
        // Assigning deletes the previous menu. Actions the plug-in owns outlive it, which is why
        // an entry from an earlier call can still be compared later.
        menue_ = std::make_unique<QMenu>(&fenster_);
        aktionen_.addActionsTo(menue_.get());
        // The title is read from the same bundle, so the search works in whatever language the
        // test runs.
        const QString titel = QString::fromStdString(bundle_->lokalisiert("menu.titel"));
        for (QAction* aktion : menue_->actions()) {
            if (aktion->text() == titel) {
                return aktion;
            }
        }
        return nullptr;
    }

    // Builds the expected name with the function that also makes the candidates, so the tests hold
    // for whichever template comes first. Counting starts at 1.
    std::string freierName(const Vorlage& vorlage, unsigned long nummer) const {
        return Vorlagen::kandidat(bundle_->lokalisiert("name.unbenannt"), vorlage.endung(), nummer);
    }

    fs::path heim_;
    fs::path ordner_;
    // Optional because the bundle can only be opened in `SetUp`, where failing to open it can be
    // reported.
    std::optional<plattform::Bundle> bundle_;
    std::vector<Vorlage> eingebaute_;
    // Must stay declared before `menue_`: members are destroyed in reverse, so the menu is deleted
    // by its own pointer before its parent window would delete it.
    QWidget fenster_;
    KFileItemActions aktionen_;
    std::unique_ptr<QMenu> menue_;
};

// The id has to equal the name in `freigabe`, because that is the key under which KIO looks up
// whether the module is hidden. A plain file and a folder stand for the two kinds of element.
TEST_F(DolphinModul, dieKennungIstDieDerFreigabeUndPasstAufJedesElement) {
    const KPluginMetaData daten(QString::fromStdString(umgebung("FRISCHBLATT_DOLPHIN_MODUL")));
    ASSERT_TRUE(daten.isValid());
    EXPECT_EQ(daten.pluginId().toStdString(), Module::fuer("dolphin").freigabe.name);
    EXPECT_TRUE(daten.supportsMimeType(QStringLiteral("application/octet-stream")));
    EXPECT_TRUE(daten.supportsMimeType(QStringLiteral("inode/directory")));
}

// The submenu holds the built-in templates, a separator and the entry for managing them. With
// three templates that is 0 to 2, the separator at 3 and the managing entry at 4, five in all.
TEST_F(DolphinModul, hintergrundZeigtDasVorlagenmenue) {
    QAction* eintrag = frischblattEintrag({alsUrl(ordner_)});
    ASSERT_NE(eintrag, nullptr);
    ASSERT_NE(eintrag->menu(), nullptr);
    EXPECT_FALSE(eintrag->icon().isNull()) << "the entry carries a theme icon";

    const auto eintraege = eintrag->menu()->actions();
    // Fatal, because the indexing below relies on this length.
    ASSERT_EQ(eintraege.size(), static_cast<int>(eingebaute_.size()) + 2);
    for (std::size_t i = 0; i < eingebaute_.size(); ++i) {
        const QAction* vorlage = eintraege[static_cast<int>(i)];
        EXPECT_EQ(vorlage->text().toStdString(), eingebaute_[i].name);
        EXPECT_FALSE(vorlage->isSeparator());
        EXPECT_FALSE(vorlage->icon().isNull()) << eingebaute_[i].name;
    }
    EXPECT_TRUE(eintraege[eintraege.size() - 2]->isSeparator());
    EXPECT_EQ(eintraege.back()->text().toStdString(), bundle_->lokalisiert("menu.verwalten"));
}

TEST_F(DolphinModul, eintragLegtImGezeigtenOrdnerAnUndZeigtDieDatei) {
    QAction* eintrag = frischblattEintrag({alsUrl(ordner_)});
    ASSERT_NE(eintrag, nullptr);
    const auto vorher = namenIn(ordner_);

    ausloesen(eintrag->menu()->actions().front());
    // Number 1 is free because `SetUp` leaves only the subfolder in here.
    const auto erste = ordner_ / freierName(eingebaute_.front(), 1);
    EXPECT_TRUE(fs::exists(erste)) << erste;

    // A second pick from the same menu takes the next free name.
    ausloesen(eintrag->menu()->actions().front());
    EXPECT_TRUE(fs::exists(ordner_ / freierName(eingebaute_.front(), 2)));
    // The first snapshot was taken before both picks, so exactly two names may be new; a leftover
    // temporary file would be counted too.
    EXPECT_EQ(namenIn(ordner_).size(), vorher.size() + 2);

    auto& dateimanager = *umgebungObjekt->dateimanager;
    // Fatal, since `front()` on an empty list is undefined.
    ASSERT_TRUE(dateimanager.warteAufAufruf());
    ASSERT_EQ(dateimanager.aufrufe.front().uris.size(), 1u);
    // The first of the two reveals belongs to the first pick. URLs are compared as parsed values,
    // not as text.
    EXPECT_EQ(QUrl(QString::fromStdString(dateimanager.aufrufe.front().uris.front())),
              alsUrl(erste));
}

TEST_F(DolphinModul, auswahlBestimmtDenZielordner) {
    const auto dateiPfad = ordner_ / "notiz.txt";
    std::ofstream(dateiPfad) << "x";
    const auto unterordner = ordner_ / "Unterordner";
    struct Fall {
        const char* name;
        QList<QUrl> auswahl;
        fs::path ziel;
    };
    // A single file leads to its parent folder, a single folder to that folder itself, and a mixed
    // selection to the common parent.
    const Fall faelle[] = {
        {"eineDatei", {alsUrl(dateiPfad)}, ordner_},
        {"einOrdner", {alsUrl(unterordner)}, unterordner},
        {"dateiUndOrdner", {alsUrl(dateiPfad), alsUrl(unterordner)}, ordner_},
    };
    for (const auto& fall : faelle) {
        QAction* eintrag = frischblattEintrag(fall.auswahl);
        ASSERT_NE(eintrag, nullptr) << fall.name;
        const auto vorher = namenIn(fall.ziel);
        ausloesen(eintrag->menu()->actions().front());
        const auto nachher = namenIn(fall.ziel);
        EXPECT_EQ(nachher.size(), vorher.size() + 1) << fall.name;
        EXPECT_TRUE(fs::exists(fall.ziel / freierName(eingebaute_.front(), 1))) << fall.name;
        // The first and the third case share a target. Were the file left there, the third case
        // would create number 2 and its check for number 1 would be met by the old file.
        fs::remove(fall.ziel / freierName(eingebaute_.front(), 1));
    }
}

// One own template adds two lines, itself and a separator before it. With three built-in ones the
// separator is at 3, the own template at 4, and the total is 7 instead of 5.
TEST_F(DolphinModul, eigeneVorlagenFolgenNachEinemTrenner) {
    fs::create_directories(Ablage::eigeneVorlagen());
    std::ofstream(Ablage::eigeneVorlagen() / "Brief & Co.txt") << "Sehr geehrte";
    QAction* eintrag = frischblattEintrag({alsUrl(ordner_)});
    ASSERT_NE(eintrag, nullptr);
    const auto eintraege = eintrag->menu()->actions();
    const int b = static_cast<int>(eingebaute_.size());
    ASSERT_EQ(eintraege.size(), b + 4);
    EXPECT_TRUE(eintraege[b]->isSeparator());
    // The title drops the extension and doubles the ampersand for Qt; the file created below keeps
    // the single one.
    EXPECT_EQ(eintraege[b + 1]->text(), QStringLiteral("Brief && Co"));

    ausloesen(eintraege[b + 1]);
    // An own template keeps its own file name, unlike the built-in ones, which start from the word
    // for "untitled".
    std::ifstream neu(ordner_ / "Brief & Co.txt");
    std::string inhalt;
    std::getline(neu, inhalt);
    EXPECT_EQ(inhalt, "Sehr geehrte");
}

TEST_F(DolphinModul, zeigtNichtsWennAusgeschaltetOderOhneOrdner) {
    // The fixture's `aktionen_` is used throughout, so the change has to reach a module that stays
    // loaded.
    einschalten(false);
    EXPECT_EQ(frischblattEintrag({alsUrl(ordner_)}), nullptr);
    // Switched on again, the same module answers at once: the registry is read afresh.
    einschalten(true);
    EXPECT_NE(frischblattEintrag({alsUrl(ordner_)}), nullptr);

    // A remote folder has the menu; KIO's virtual places have none.
    EXPECT_NE(frischblattEintrag({QUrl(QStringLiteral("sftp://rechner/home/a/"))}), nullptr);
    EXPECT_EQ(frischblattEintrag({QUrl(QStringLiteral("trash:/"))}), nullptr);
    // One virtual entry is enough to drop the whole menu, although the other one is local.
    EXPECT_EQ(frischblattEintrag({alsUrl(ordner_ / "x"), QUrl(QStringLiteral("remote:/y"))}),
              nullptr);
}

TEST_F(DolphinModul, dolphinsFreigabeVerbirgtDasModul) {
    // What the registry tool writes is what KIO reads: key = the module's id.
    Dienstmenue::setzen(Module::fuer("dolphin").freigabe, Dienstmenue::Anzeige::verbergen);
    // A new object is needed, because the fixture's `aktionen_` was made before the file was
    // written and would not know of it.
    KFileItemActions frisch;
    frisch.setItemListProperties(
        KFileItemListProperties(KFileItemList{KFileItem(alsUrl(ordner_))}));
    QMenu menue;
    frisch.addActionsTo(&menue);
    const QString titel = QString::fromStdString(bundle_->lokalisiert("menu.titel"));
    for (QAction* aktion : menue.actions()) {
        EXPECT_NE(aktion->text(), titel);
    }
    // KIO reads the file when KFileItemActions is made, before the next test's SetUp.
    fs::remove(Dienstmenue::datei(Module::fuer("dolphin").freigabe));
}

// Guards against actions piling up in Dolphin's long-lived window with each right-click.
TEST_F(DolphinModul, wiederholteMenuesHinterlassenNichts) {
    ASSERT_NE(frischblattEintrag({alsUrl(ordner_)}), nullptr);
    // The current menu is itself a child of the window, so its descendants are subtracted. With 9
    // objects below the window and 4 below the menu, 5 remain, and it must still be 5 after five
    // more menus. The first menu is made before counting, so one-time objects are included.
    const auto imFenster =
        fenster_.findChildren<QObject*>().size() - menue_->findChildren<QObject*>().size();
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(frischblattEintrag({alsUrl(ordner_)}), nullptr);
    }
    EXPECT_EQ(fenster_.findChildren<QObject*>().size() - menue_->findChildren<QObject*>().size(),
              imFenster);
}

// An unchanged request gets the same actions again; a change to the offer or another
// target folder gets new ones, and old ones go once enough newer menus were made.
TEST_F(DolphinModul, unveraenderteAnfragenBekommenDieselbenAktionen) {
    // A QPointer turns null when its object is deleted, so the end of the action can be seen
    // without touching freed memory.
    QPointer<QAction> erste = frischblattEintrag({alsUrl(ordner_)});
    ASSERT_TRUE(erste);
    for (int i = 0; i < 3; ++i) {
        // Compares identity, not content: the very same action object has to come back.
        EXPECT_EQ(frischblattEintrag({alsUrl(ordner_)}), erste.data());
    }
    EXPECT_NE(frischblattEintrag({alsUrl(ordner_ / "Unterordner")}), erste.data());

    fs::create_directories(Ablage::eigeneVorlagen());
    std::ofstream(Ablage::eigeneVorlagen() / "Neu.txt") << "neu";
    QAction* geaendert = frischblattEintrag({alsUrl(ordner_)});
    ASSERT_NE(geaendert, nullptr);
    EXPECT_NE(geaendert, erste.data());
    // Reads the old menu too, so the first answer must still be alive after two newer ones.
    EXPECT_EQ(geaendert->menu()->actions().size(), erste->menu()->actions().size() + 2)
        << "the new template and the separator before the own ones";
    // With the two before, these make twelve newer requests, each for a new folder or offer. The
    // test does not fix at which of them the old answer goes, only that it is gone by then.
    for (int i = 0; i < 10; ++i) {
        const auto anderer = ordner_ / ("Ordner " + std::to_string(i));
        fs::create_directories(anderer);
        frischblattEintrag({alsUrl(anderer)});
    }
    EXPECT_TRUE(erste.isNull()) << "the actions of an old answer are gone";
}

// The menu is built while the template exists and used after it has gone, as when a file is
// deleted while the menu is open.
TEST_F(DolphinModul, verschwundeneVorlageErzeugtNichts) {
    fs::create_directories(Ablage::eigeneVorlagen());
    const auto quelle = Ablage::eigeneVorlagen() / "weg.txt";
    std::ofstream(quelle) << "x";
    QAction* eintrag = frischblattEintrag({alsUrl(ordner_)});
    ASSERT_NE(eintrag, nullptr);
    fs::remove(quelle);
    const auto vorher = namenIn(ordner_);
    const auto eintraege = eintrag->menu()->actions();
    // The built-in templates fill the places below their count, the separator follows, and the own
    // template is one further on.
    ausloesen(eintraege[static_cast<int>(eingebaute_.size()) + 1]);
    // Whole sets are compared, so a half-made or temporary file would fail the test as well.
    EXPECT_EQ(namenIn(ordner_), vorher);
}

}  // namespace
