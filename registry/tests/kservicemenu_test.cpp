// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/registry/kservicemenu.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frischblatt/core/plattform/fehler.hpp"
#include "frischblatt/module/module.hpp"
#include "frischblatt/registry/freigaben.hpp"
#include "frischblatt/registry/register.hpp"

namespace fs = std::filesystem;
using namespace frischblatt;

namespace {

// Dolphin's row of the host table: its switch is the one of this kind.
constexpr const Module::Freigabe& kDolphin = Module::fuer("dolphin").freigabe;

// Tests the KDE-style switch on three levels: the text edit alone with a table of before and
// after, the file handling around it, and the registry tool that drives both. The file tests share
// a fixture that works below the folder named by FRISCHBLATT_TEST_HOME and clears Dolphin's switch
// file before and after each test. Tests that write the registry remove it themselves at their
// end. Whole file contents are compared, so a lost line or a stray line break shows up.
std::string inhaltVon(const fs::path& pfad) {
    std::ifstream ein(pfad, std::ios::binary);
    std::stringstream s;
    s << ein.rdbuf();
    return s.str();
}

// Creates missing parent folders and replaces what the file held.
void schreibe(const fs::path& pfad, std::string_view text) {
    fs::create_directories(pfad.parent_path());
    std::ofstream(pfad, std::ios::binary) << text;
}

// One row of the table: the edit must turn `vorher` into exactly `nachher`. `name` appears in the
// message when a row fails.
struct Fall {
    const char* name;
    const char* vorher;
    const char* nachher;
};

// Setting "m=false" in group [Show] of a range of files.
const Fall kFaelle[] = {
    {"leer", "", "[Show]\nm=false\n"},
    {"ohneShow", "[Other]\na=1\n", "[Other]\na=1\n\n[Show]\nm=false\n"},
    {"ohneShowOhneUmbruch", "[Other]\na=1", "[Other]\na=1\n\n[Show]\nm=false\n"},
    {"ersetzt", "[Show]\nm=true\nn=false\n", "[Show]\nm=false\nn=false\n"},
    {"ersetztMitLeerzeichen", "[Show]\n  m = true\n", "[Show]\nm=false\n"},
    {"neuAmEndeDerGruppe", "[Show]\na=true\n\n[Other]\nb=1\n",
     "[Show]\na=true\nm=false\n\n[Other]\nb=1\n"},
    {"neuNachLetzterZeileOhneUmbruch", "[Show]\na=true", "[Show]\na=true\nm=false\n"},
    {"leereGruppe", "[Show]\n[Other]\n", "[Show]\nm=false\n[Other]\n"},
    {"andereGruppeUnberuehrt", "[Other]\nm=true\n[Show]\nx=1\n",
     "[Other]\nm=true\n[Show]\nx=1\nm=false\n"},
    {"beideShowGruppen", "[Show]\nm=true\n[Other]\n[Show]\nm=true\n",
     "[Show]\nm=false\n[Other]\n[Show]\nm=false\n"},
    {"aehnlicheSchluessel", "[Show]\nmm=true\nm[de]=true\n# m=true\n",
     "[Show]\nmm=true\nm[de]=true\n# m=true\nm=false\n"},
    {"kommentarUndCrLf", "# kopf\r\n[Show]\r\nm=true\r\n", "# kopf\r\n[Show]\r\nm=false\n"},
};

}  // namespace

// Each row runs twice, the second time on its own result, which must stay as it is; setzen()
// relies on that to skip needless writes. In "aehnlicheSchluessel" neither "mm", "m[de]" nor the
// comment "# m=true" is the key "m", so a new line is added at the end, while "beideShowGruppen"
// expects the key replaced in both groups.
TEST(Dienstmenue, mitEintragAendertNurDenSchluessel) {
    for (const auto& fall : kFaelle) {
        EXPECT_EQ(Dienstmenue::mitEintrag(fall.vorher, "Show", "m", "false"), fall.nachher)
            << fall.name;
        // Setting the same value again changes nothing.
        EXPECT_EQ(Dienstmenue::mitEintrag(fall.nachher, "Show", "m", "false"), fall.nachher)
            << fall.name;
    }
}

// Pins the table row the other tests build on: the file lies in the folder above the registry's
// own, and group and key are the literal names written into it.
TEST(Dienstmenue, dolphinsFreigabeLiegtNebenDerRegistry) {
    EXPECT_EQ(Dienstmenue::datei(kDolphin),
              Register::datei().parent_path().parent_path() / "kservicemenurc");
    EXPECT_EQ(kDolphin.schluessel, "Show");
    EXPECT_EQ(kDolphin.name, "frischblatt-dolphin");
}

// Gives each test an empty folder of its own and a state in which Dolphin's switch file does not
// exist.
class DienstmenueDatei : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* heim = std::getenv("FRISCHBLATT_TEST_HOME");
        // Stops the set-up when the variable is missing, before a path is built from a null
        // pointer and anything is deleted.
        ASSERT_NE(heim, nullptr);
        ordner_ = fs::path(heim) / "dienstmenue";
        // Clears up before the test as well, since an aborted run never reaches TearDown().
        fs::remove_all(ordner_);
        fs::remove(Dienstmenue::datei(kDolphin));
        fs::create_directories(ordner_);
    }
    void TearDown() override {
        fs::remove_all(ordner_);
        fs::remove(Dienstmenue::datei(kDolphin));
    }
    fs::path ordner_;
};

// With no file the plug-in already counts as shown, so nothing needs storing.
TEST_F(DienstmenueDatei, zeigenLegtKeineDateiAn) {
    const auto pfad = ordner_ / "kservicemenurc";
    Dienstmenue::setzen(pfad, "Show", "m", Dienstmenue::Anzeige::zeigen);
    EXPECT_FALSE(fs::exists(pfad));
}

TEST_F(DienstmenueDatei, verbergenUndZeigenBehaltenAndereEintraege) {
    // The folder "neu" does not exist yet, so hiding has to create it along with the file.
    const auto pfad = ordner_ / "neu" / "kservicemenurc";
    Dienstmenue::setzen(pfad, "Show", "m", Dienstmenue::Anzeige::verbergen);
    EXPECT_EQ(inhaltVon(pfad), "[Show]\nm=false\n");

    // A second entry is put in by hand to see that showing changes only the value of "m" and keeps
    // the order.
    schreibe(pfad, "[Show]\nanderes=false\nm=false\n");
    Dienstmenue::setzen(pfad, "Show", "m", Dienstmenue::Anzeige::zeigen);
    EXPECT_EQ(inhaltVon(pfad), "[Show]\nanderes=false\nm=true\n");
}

TEST_F(DienstmenueDatei, unlesbareDateiBleibtUnberuehrt) {
    // A folder where the file should be cannot be read as a file.
    const auto pfad = ordner_ / "kservicemenurc";
    // The inner folder makes it possible to check afterwards that the obstacle was neither
    // replaced nor emptied.
    fs::create_directories(pfad / "inhalt");
    EXPECT_THROW(Dienstmenue::setzen(pfad, "Show", "m", Dienstmenue::Anzeige::verbergen),
                 plattform::DateiFehler);
    EXPECT_TRUE(fs::is_directory(pfad / "inhalt"));
}

// Orders for another extension and bundle registrations must leave Dolphin's switch alone; the
// file would exist if either had reached it, as hiding creates one. Calling nachziehen() directly
// then shows both directions.
TEST_F(DienstmenueDatei, nurDieEigeneErweiterungSchaltetDolphinsFreigabe) {
    const std::string eigene(Freigaben::erweiterung());
    const std::string modul(kDolphin.name);
    const auto datei = Dienstmenue::datei(kDolphin);
    std::string fehler;

    ASSERT_EQ(Register::werkzeug({"-e", "ignore", "-i", "eine.andere.Erweiterung"}, fehler), 0);
    // The path must be an existing folder, or the tool would answer with status 2; the fixture has
    // created it.
    ASSERT_EQ(Register::werkzeug({"-a", ordner_.string()}, fehler), 0);
    EXPECT_FALSE(fs::exists(datei));

    Freigaben::nachziehen(false, fehler);
    EXPECT_EQ(inhaltVon(datei), "[Show]\n" + modul + "=false\n");
    Freigaben::nachziehen(true, fehler);
    EXPECT_EQ(inhaltVon(datei), "[Show]\n" + modul + "=true\n");
    // Holds for the whole host table: a complaint about any other file manager's switch would show
    // here too.
    EXPECT_EQ(fehler, "");
    // The fixture does not remove the registry, so what is written here would reach later tests.
    fs::remove(Register::datei());
}

TEST_F(DienstmenueDatei, nachziehenMeldetFehlerOhneZuWerfen) {
    const auto datei = Dienstmenue::datei(kDolphin);
    fs::create_directories(datei / "inhalt");
    std::string fehler;
    Freigaben::nachziehen(false, fehler);
    // Only the start of the message is compared, because the reason that follows depends on the
    // exception.
    EXPECT_NE(fehler.find("frischblatt-pluginkit: dolphin's switch not updated: "),
              std::string::npos)
        << fehler;
    EXPECT_TRUE(fs::is_directory(datei / "inhalt"));
    // Needed before TearDown(), whose fs::remove() throws for a folder that is not empty.
    fs::remove_all(datei);
}

// The full path through the tool: after each order the registry and Dolphin's file must agree.
// "ignore" comes first, so the switch file is created by hiding; "use" must then turn the existing
// line to "true" rather than leave it or delete it.
TEST_F(DienstmenueDatei, werkzeugHaeltDieFreigabeInSchritt) {
    const std::string eigene(Freigaben::erweiterung());
    const std::string modul(kDolphin.name);
    std::string fehler;
    ASSERT_EQ(Register::werkzeug({"-e", "ignore", "-i", eigene}, fehler), 0) << fehler;
    EXPECT_FALSE(Register::eingeschaltet(eigene));
    EXPECT_EQ(inhaltVon(Dienstmenue::datei(kDolphin)), "[Show]\n" + modul + "=false\n");
    ASSERT_EQ(Register::werkzeug({"-e", "use", "-i", eigene}, fehler), 0) << fehler;
    EXPECT_TRUE(Register::eingeschaltet(eigene));
    EXPECT_EQ(inhaltVon(Dienstmenue::datei(kDolphin)), "[Show]\n" + modul + "=true\n");
    fs::remove(Register::datei());
}
