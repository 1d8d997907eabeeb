// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/gio/arbeitsplatz_gio.hpp"

#include <sys/wait.h>

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frischblatt/core/plattform/dateien.hpp"
#include "privater_bus.hpp"

// A launch context as a display hands it out: every launch gets the same startup id.
typedef struct {
    GAppLaunchContext eltern;
} FbTestStartkontext;
typedef struct {
    GAppLaunchContextClass eltern;
} FbTestStartkontextClass;
G_DEFINE_TYPE(FbTestStartkontext, fb_test_startkontext, G_TYPE_APP_LAUNCH_CONTEXT)
static char* fb_test_startkontext_id(GAppLaunchContext*, GAppInfo*, GList*) {
    return g_strdup("frischblatt-test_TIME42");
}
static void fb_test_startkontext_class_init(FbTestStartkontextClass* klasse) {
    G_APP_LAUNCH_CONTEXT_CLASS(klasse)->get_startup_notify_id = fb_test_startkontext_id;
}
static void fb_test_startkontext_init(FbTestStartkontext*) {}

namespace fs = std::filesystem;
using namespace frischblatt;

namespace {

GAppLaunchContext* testStartkontext() {
    return G_APP_LAUNCH_CONTEXT(g_object_new(fb_test_startkontext_get_type(), nullptr));
}

const fs::path kHeim = std::getenv("FRISCHBLATT_TEST_HOME");

void schreibe(const fs::path& pfad, const std::string& inhalt,
              fs::perms rechte = fs::perms::owner_read | fs::perms::owner_write) {
    fs::create_directories(pfad.parent_path());
    std::ofstream(pfad, std::ios::binary) << inhalt;
    fs::permissions(pfad, rechte);
}

// Waits up to five seconds for a file that another process writes.
std::optional<std::string> warteAufDatei(const fs::path& pfad) {
    for (int i = 0; i < 500; ++i) {
        if (auto inhalt = plattform::lesen(pfad); inhalt && !inhalt->empty()) {
            return inhalt;
        }
        g_usleep(10000);
    }
    return std::nullopt;
}

TEST(ArbeitsplatzGio, SymbolNachDemTypDesNamens) {
    ArbeitsplatzGio arbeitsplatz({});
    const std::vector<std::pair<std::string, std::string>> faelle = {
        {"/gibt/es/nicht/notiz.txt", "text-plain"},
        {"/x/seite.html", "text-html"},
        {"/x/tabelle.csv", "text-csv"},
        {"/x/unbekannt.endungxyz", "application-octet-stream"},
    };
    for (const auto& [datei, symbol] : faelle) {
        EXPECT_EQ(arbeitsplatz.dateiSymbol(datei), symbol) << datei;
    }
    for (const char* datei : {"/x/leer", "/x/\xff\xfe.txt", "/"}) {
        EXPECT_FALSE(arbeitsplatz.dateiSymbol(datei).empty()) << datei;
    }
}

TEST(ArbeitsplatzGio, PiepenGehtAnDenGastgeber) {
    int gepiept = 0;
    ArbeitsplatzGio arbeitsplatz([&] { ++gepiept; });
    arbeitsplatz.piepen();
    EXPECT_EQ(gepiept, 1);
    ArbeitsplatzGio stumm({});
    stumm.piepen();  // a host without a sound: nothing happens, nothing breaks
}

TEST(ArbeitsplatzGio, ZeigenRuftShowItemsAufDemSitzungsbus) {
    test::PrivaterBus bus(kHeim / "bus");
    test::DateimanagerAttrappe dateimanager(bus.adresse());
    ArbeitsplatzGio arbeitsplatz({});
    arbeitsplatz.zeigen({"/tmp/ein Ordner/neu ä.txt"});
    ASSERT_TRUE(dateimanager.warteAufAufruf());
    ASSERT_EQ(dateimanager.aufrufe.size(), 1u);
    EXPECT_EQ(dateimanager.aufrufe[0].uris,
              std::vector<std::string>{"file:///tmp/ein%20Ordner/neu%20%C3%A4.txt"});
    EXPECT_EQ(dateimanager.aufrufe[0].startId, "");
}

TEST(ArbeitsplatzGio, MeldungGehtAnDenBenachrichtigungsdienst) {
    test::PrivaterBus bus(kHeim / "bus");
    test::BenachrichtigungAttrappe dienst(bus.adresse());
    ArbeitsplatzGio arbeitsplatz({});
    arbeitsplatz.melden("In \u201E/tmp/x\xFF\u201C nichts", "Keine Berechtigung");
    ASSERT_TRUE(dienst.warteAufAufruf());
    ASSERT_EQ(dienst.meldungen.size(), 1u);
    EXPECT_EQ(dienst.meldungen[0].app, "Frischblatt");
    EXPECT_EQ(dienst.meldungen[0].symbol, "org.frischblatt.Frischblatt");
    EXPECT_EQ(dienst.meldungen[0].titel, "In \u201E/tmp/x\uFFFD\u201C nichts")
        << "the bus takes only valid UTF-8";
    EXPECT_EQ(dienst.meldungen[0].text, "Keine Berechtigung");
}

TEST(ArbeitsplatzGio, OeffnenMitDerStandardanwendung) {
    // A desktop entry of the test's own, made the default for plain text in its home.
    const auto protokoll = kHeim / "geoeffnet.txt";
    fs::remove(protokoll);
    schreibe(kHeim / ".local/share/applications/frischblatt-test.desktop",
             "[Desktop Entry]\nType=Application\nName=Test\nMimeType=text/plain;\n"
             "StartupNotify=true\n"
             "Exec=sh -c 'printf \"%%s|%%s\" \"$1\" \"$DESKTOP_STARTUP_ID\" > " +
                 protokoll.string() + "' sh %f\n");
    schreibe(kHeim / ".config/mimeapps.list",
             "[Default Applications]\ntext/plain=frischblatt-test.desktop\n");
    const auto datei = kHeim / "Dokument mit Leerzeichen.txt";
    schreibe(datei, "x");

    ArbeitsplatzGio ohneKontext({});
    ohneKontext.oeffnen(datei);
    EXPECT_EQ(warteAufDatei(protokoll), datei.string() + "|");

    // The host's launch context gives the application the launch's startup id.
    fs::remove(protokoll);
    ArbeitsplatzGio arbeitsplatz({}, true, testStartkontext);
    arbeitsplatz.oeffnen(datei);
    EXPECT_EQ(warteAufDatei(protokoll), datei.string() + "|frischblatt-test_TIME42");
}

TEST(ArbeitsplatzGio, AppStartetLosgeloestOhneZombie) {
    // A folder name that a shell or a launcher entry's command would read otherwise.
    const auto app = kHeim / "Programme 100% 'echt' $HOME/Frischblatt.app";
    const auto protokoll = kHeim / "app-gestartet.txt";
    fs::remove(protokoll);
    schreibe(app / "Contents/MacOS/Frischblatt",
             "#!/bin/sh\nprintf '%s|%s|%s' \"$0\" \"$#\" \"$DESKTOP_STARTUP_ID\" > '" +
                 protokoll.string() + "'\n",
             fs::perms::owner_all);

    // With the host's launch context the app gets the launch's startup id.
    ArbeitsplatzGio arbeitsplatz({}, true, testStartkontext);
    arbeitsplatz.appStarten(app);
    EXPECT_EQ(warteAufDatei(protokoll),
              (app / "Contents/MacOS/Frischblatt").string() + "|0|frischblatt-test_TIME42");
    // The app was started through an intermediate child that is already reaped: the
    // host has no child left to wait for.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    // A bundle without the program: nothing happens, nothing is thrown.
    arbeitsplatz.appStarten(kHeim / "gibt-es-nicht.app");
}

// The name prompt: its arguments arrive one by one and unchanged, with the startup id.
TEST(ArbeitsplatzGio, ProgrammMitArgumentenImStartkontext) {
    const auto programm = kHeim / "Bündel 50%/Contents/MacOS/frischblatt-name";
    const auto protokoll = kHeim / "programm-gestartet.txt";
    fs::remove(protokoll);
    schreibe(programm,
             "#!/bin/sh\nprintf '%s|%s|%s|%s' \"$#\" \"$1\" \"$2\" \"$DESKTOP_STARTUP_ID\" > '" +
                 protokoll.string() + "'\n",
             fs::perms::owner_all);
    ArbeitsplatzGio arbeitsplatz({}, true, testStartkontext);
    EXPECT_TRUE(arbeitsplatz.programmStarten(programm, {"/a b/%c'd\"", "eigen:x $HOME"}));
    EXPECT_EQ(warteAufDatei(protokoll), "2|/a b/%c'd\"|eigen:x $HOME|frischblatt-test_TIME42");
    EXPECT_FALSE(arbeitsplatz.programmStarten(kHeim / "gibt-es-nicht", {"x"}));
}

}  // namespace
