// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/shell/shell.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include <cstdlib>
#include <fstream>

#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/core/plattform/dateien.hpp"
#include "frischblatt/pluginkit/kennung.hpp"
#include "frischblatt/pluginkit/pluginkit.hpp"
#include "frischblatt/registry/register.hpp"

namespace fs = std::filesystem;
using namespace frischblatt;

namespace {

using Aufruf = std::vector<std::string>;

// Creates missing parent folders and replaces an existing file. The stream is a temporary, so the
// file is closed when the function returns; a script written here can then be run at once.
void schreibe(const fs::path& pfad, std::string_view inhalt) {
    fs::create_directories(pfad.parent_path());
    std::ofstream(pfad, std::ios::binary) << inhalt;
}

// The file's bytes; a missing file reads as a text no test writes.
std::string lies(const fs::path& pfad) {
    return plattform::lesen(pfad).value_or("<fehlt>");
}

class ShellTest : public testing::Test {
  protected:
    void SetUp() override {
        const char* heim = std::getenv("FRISCHBLATT_TEST_HOME");
        ASSERT_NE(heim, nullptr);
        heim_ = heim;
        // Removes the stored user default too, so that each test begins as a first launch.
        fs::remove_all(heim_ / ".config");
        arbeit_ = heim_.parent_path() / "arbeit";
        fs::remove_all(arbeit_);
        bundle_ = arbeit_ / "Frischblatt.app";
        fs::create_directories(bundle_ / "Contents/MacOS");
        fs::create_directories(bundle_ / "Contents/PlugIns/FrischblattFinder.appex/Contents");
        const fs::path tabelle = bundle_ / "Contents/Resources/locale/en/LC_MESSAGES";
        fs::create_directories(tabelle);
        fs::copy_file(FRISCHBLATT_TEST_TABELLE, tabelle / "Localizable.mo");
        plattform::hauptBundleFestlegen(bundle_);
        // standIn() writes below arbeit_, so this must follow the clearing of that folder.
        werkzeug_ = standIn("exit 0");
        pluginkitWerkzeugFestlegen(werkzeug_);
    }
    // The overrides are not members of the fixture and would outlast it, pointing a later user at
    // this test's bundle and tool.
    void TearDown() override {
        pluginkitWerkzeugFestlegen(std::nullopt);
        plattform::hauptBundleFestlegen(std::nullopt);
    }

    // A stand-in tool: records each call's arguments in a file of its own, then runs `ende`.
    fs::path standIn(std::string_view ende) {
        // A number of its own for each script lets one test hold several tools with different
        // endings; all of them record into the same folder.
        const fs::path skript = arbeit_ / ("werkzeug-" + std::to_string(++skripte_));
        fs::create_directories(protokoll());
        // The script names its record after the number of records already there: with 0 and 1
        // present, the third call writes 2. Calls must therefore follow one another. A NUL byte
        // ends each argument, since no argument can contain one, which keeps spaces, line breaks
        // and empty arguments apart. The record is written before `ende` runs, so a failing tool
        // leaves one as well. The folder's path stands in single quotes and must not contain any.
        schreibe(skript,
                 "#!/bin/sh\n"
                 "n=$(ls '" +
                     protokoll().native() +
                     "' | wc -l)\n"
                     "printf '%s\\0' \"$@\" > '" +
                     protokoll().native() + "/'$n\n" + std::string(ende) + "\n");
        // A newly written file has no execute permission, and without it the tool could not be
        // started.
        fs::permissions(skript, fs::perms::owner_all);
        return skript;
    }
    fs::path protokoll() const { return arbeit_ / "aufrufe"; }
    // Returns the calls in the order they were made, reading records 0, 1, 2 and so on up to the
    // first number that has no file.
    std::vector<Aufruf> aufrufe() const {
        std::vector<Aufruf> alle;
        for (int n = 0; fs::exists(protokoll() / std::to_string(n)); ++n) {
            const std::string inhalt = lies(protokoll() / std::to_string(n));
            Aufruf aufruf;
            std::size_t anfang = 0;
            // Cuts at each NUL: for "-a", NUL, "/x", NUL the first round finds 2 and takes "-a",
            // the second starts at 3, finds 5 and takes "/x", and the search from 6 ends the loop.
            // Two NULs in a row give an empty argument.
            for (std::size_t ende; (ende = inhalt.find('\0', anfang)) != std::string::npos;
                 anfang = ende + 1) {
                aufruf.push_back(inhalt.substr(anfang, ende - anfang));
            }
            alle.push_back(aufruf);
        }
        return alle;
    }
    // The folder has to exist again afterwards, because the script only writes into it. Numbering
    // restarts at 0, where aufrufe() begins to read.
    void protokollLeeren() const {
        fs::remove_all(protokoll());
        fs::create_directories(protokoll());
    }
    // An absent key gives an invalid QVariant, which lets the tests tell "never stored" from a
    // stored false.
    static QVariant flagge() {
        return QSettings(QStringLiteral("Frischblatt"), QStringLiteral("Frischblatt"))
            .value(QLatin1String(kEingeschaltetEinmal));
    }
    Aufruf registrieren() const {
        return {"-a", (bundle_ / "Contents/PlugIns/FrischblattFinder.appex").native()};
    }
    static Aufruf einschalten() { return {"-e", "use", "-i", std::string(erweiterungsKennung)}; }

    fs::path heim_;
    fs::path arbeit_;
    fs::path bundle_;
    fs::path werkzeug_;
    int skripte_ = 0;
};

TEST_F(ShellTest, ErsterStartRegistriertUndSchaltetEin) {
    AppDelegate delegate;
    ASSERT_FALSE(flagge().isValid());
    delegate.anwendungGestartet();
    // The comparison covers the order as well: the extension is registered before it is enabled.
    EXPECT_EQ(aufrufe(), (std::vector<Aufruf>{registrieren(), einschalten()}));
    EXPECT_EQ(flagge(), QVariant(true));
    // The user default is kept where QSettings keeps it for this user, below the test home.
    EXPECT_TRUE(fs::exists(heim_ / ".config/Frischblatt/Frischblatt.conf"));

    // Later launches register again but never enable again.
    for (int start = 0; start < 2; ++start) {
        protokollLeeren();
        delegate.anwendungGestartet();
        EXPECT_EQ(aufrufe(), std::vector<Aufruf>{registrieren()});
    }

    // Without the flag the next launch enables again.
    QSettings(QStringLiteral("Frischblatt"), QStringLiteral("Frischblatt"))
        .remove(QLatin1String(kEingeschaltetEinmal));
    protokollLeeren();
    delegate.anwendungGestartet();
    EXPECT_EQ(aufrufe(), (std::vector<Aufruf>{registrieren(), einschalten()}));
}

// A launch whose bundle the registry lists already does not run the tool for it: the
// start is spared a process that would change nothing. Another path is registered.
TEST_F(ShellTest, SchonRegistriertesBundleBrauchtDasWerkzeugNicht) {
    AppDelegate delegate;
    // This launch stores the flag, so the launches below have no reason to enable. An empty record
    // then shows that registration was skipped too.
    delegate.anwendungGestartet();
    Register::Stand stand;
    // Element 1 of the call is the path after "-a". The other entry has the same file name in
    // another folder, so a match on the name alone is not enough, as the second half shows.
    stand.bundles = {"/anderswo/FrischblattFinder.appex", registrieren()[1]};
    Register::schreiben(stand);
    protokollLeeren();
    delegate.anwendungGestartet();
    EXPECT_TRUE(aufrufe().empty());

    stand.bundles = {"/anderswo/FrischblattFinder.appex"};
    Register::schreiben(stand);
    delegate.anwendungGestartet();
    EXPECT_EQ(aufrufe(), std::vector<Aufruf>{registrieren()});
    fs::remove(Register::datei());
}

TEST_F(ShellTest, FehlschlagendesWerkzeugSetztDieFlaggeTrotzdem) {
    struct Fall {
        const char* name;
        std::optional<fs::path> werkzeug;
    };
    const std::vector<Fall> faelle{
        {"missing tool", arbeit_ / "fehlt"},
        {"tool fails", standIn("exit 1")},
        {"bundle without the tool of the build setting", std::nullopt},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Each case must start without the flag; otherwise the one stored by the case before would
        // satisfy the check below.
        QSettings(QStringLiteral("Frischblatt"), QStringLiteral("Frischblatt")).clear();
        pluginkitWerkzeugFestlegen(fall.werkzeug);
        AppDelegate().anwendungGestartet();
        EXPECT_EQ(flagge(), QVariant(true));
    }
}

// Without the folder the launch sequence returns before it registers or stores anything, so a
// later launch from a complete bundle still counts as the first.
TEST_F(ShellTest, OhnePlugInsOrdnerLaeuftNichts) {
    fs::remove_all(bundle_ / "Contents/PlugIns");
    AppDelegate().anwendungGestartet();
    EXPECT_TRUE(aufrufe().empty());
    EXPECT_FALSE(flagge().isValid());
}

TEST_F(ShellTest, PluginkitGibtDenStatusZurueck) {
    struct Fall {
        const char* ende;
        int status;
    };
    // A tool that exits hands its own code through; one ended by a signal has no exit code and is
    // reported as -1.
    const std::vector<Fall> faelle{
        {"exit 0", 0},
        {"exit 3", 3},
        {"kill -SEGV $$", -1},
        {"kill -KILL $$", -1},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.ende);
        pluginkitWerkzeugFestlegen(standIn(fall.ende));
        EXPECT_EQ(pluginkit({"-a", "x"}), fall.status);
    }

    // Not startable: missing, not executable, a folder.
    const fs::path nichtAusfuehrbar = arbeit_ / "nicht-ausfuehrbar";
    schreibe(nichtAusfuehrbar, "#!/bin/sh\nexit 0\n");
    fs::permissions(nichtAusfuehrbar, fs::perms::owner_read | fs::perms::owner_write);
    // A tool that cannot be started also gives -1, so callers cannot tell this from an end by
    // signal.
    for (const fs::path& werkzeug : {arbeit_ / "fehlt", nichtAusfuehrbar, arbeit_}) {
        pluginkitWerkzeugFestlegen(werkzeug);
        EXPECT_EQ(pluginkit({}), -1) << werkzeug;
    }
}

TEST_F(ShellTest, ArgumenteKommenUnveraendertAn) {
    // Each argument would change if a shell or a text conversion came between: spaces and quotes,
    // a variable, a command separator, an empty string, a line break, a wildcard, and a byte that
    // is not valid UTF-8.
    const Aufruf argumente{
        "-a",  "/pfad mit leer/Frisch\"blatt'.app", "$HOME", "; echo x", "", "zeile\nzwei", "*",
        "\xFF"};
    EXPECT_EQ(pluginkit(argumente), 0);
    EXPECT_EQ(aufrufe(), std::vector<Aufruf>{argumente});
}

TEST_F(ShellTest, WerkzeugpfadAusDerBuildEinstellung) {
    pluginkitWerkzeugFestlegen(std::nullopt);
    const fs::path einstellung = FRISCHBLATT_PLUGINKIT;
    // An absolute setting stands for itself; a relative one is taken from the bundle's
    // Contents/MacOS, so "tool" would become Contents/MacOS/tool.
    const fs::path erwartet =
        einstellung.is_absolute() ? einstellung : bundle_ / "Contents/MacOS" / einstellung;
    EXPECT_EQ(pluginkitWerkzeug(), std::optional<fs::path>(erwartet));

    // The bundle moved: the tool is looked for in the new place.
    const fs::path verschoben = arbeit_ / "anderswo" / "Frischblatt.app";
    fs::create_directories(verschoben.parent_path());
    fs::rename(bundle_, verschoben);
    plattform::hauptBundleFestlegen(verschoben);
    if (!einstellung.is_absolute()) {
        EXPECT_EQ(pluginkitWerkzeug(),
                  std::optional<fs::path>(verschoben / "Contents/MacOS" / einstellung));
    }
}

TEST_F(ShellTest, Hauptfenster) {
    Hauptfenster fenster;
    EXPECT_EQ(fenster.windowTitle(), QStringLiteral("Frischblatt Test"));
    EXPECT_EQ(fenster.minimumSize(), QSize(480, 560));
    EXPECT_EQ(fenster.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    ASSERT_NE(fenster.screen(), nullptr);
    // The ideal size, as far as the screen has room; the test screen may be smaller.
    const QRect frei = fenster.screen()->availableGeometry();
    // The minimum is applied last and wins: with 500 by 400 available, the ideal size is first cut
    // to 500 by 400 and then widened to 500 by 560.
    EXPECT_EQ(fenster.size(), QSize(520, 720).boundedTo(frei.size()).expandedTo(QSize(480, 560)));
    EXPECT_EQ(fenster.geometry().center(), frei.center());
    // On a smaller screen the minimum size alone reaches past the edge, so the window cannot lie
    // inside it.
    if (frei.width() >= 480 && frei.height() >= 560) {
        EXPECT_TRUE(frei.contains(fenster.geometry()));
    }
    EXPECT_NE(fenster.centralWidget(), nullptr);

    fenster.resize(100, 100);
    EXPECT_EQ(fenster.size(), QSize(480, 560));
    fenster.resize(3000, 2000);
    EXPECT_EQ(fenster.size(), QSize(3000, 2000));
}

TEST_F(ShellTest, SchliessenDesFenstersBeendetDieAnwendung) {
    QApplication::setQuitOnLastWindowClosed(AppDelegate::nachLetztemFensterBeenden());
    Hauptfenster fenster;
    fenster.show();
    // The timer fires only once exec() runs the event loop. Closed before that, the window would
    // ask a loop to quit that has not started, and exec() would wait for the emergency timer.
    QTimer::singleShot(0, &fenster, &QWidget::close);
    // Should the loop keep running, this ends it with a status the test can tell apart.
    QTimer notbremse;
    notbremse.setSingleShot(true);
    QObject::connect(&notbremse, &QTimer::timeout, [] { QApplication::exit(7); });
    notbremse.start(30000);
    EXPECT_EQ(QApplication::exec(), 0);
}

}  // namespace

// Widgets need a QApplication, so it is created before any test runs. It takes Qt's own options
// out of the arguments, and GoogleTest then reads what is left.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
