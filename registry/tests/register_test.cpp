// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/registry/register.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "frischblatt/core/plattform/dateien.hpp"

namespace fs = std::filesystem;
using namespace frischblatt;

namespace {

// This runs during static initialisation, before main, so the variable must already be set when
// the test program starts.
const fs::path kHeim = std::getenv("FRISCHBLATT_TEST_HOME");

class RegisterTest : public ::testing::Test {
  protected:
    // Runs before each test. With XDG_CONFIG_HOME unset, datei() falls back to .config below
    // kHeim, and deleting that folder drops the register left by the previous test. The bundle
    // folder has to exist, because "-a" refuses a path that is not there.
    void SetUp() override {
        unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(kHeim / ".config");
        bundle = kHeim / "Bundles" / "Beispiel.appex";
        fs::create_directories(bundle);
    }

    // Returns the exit status: 0 for success, 1 when the register cannot be written, 2 for wrong
    // usage. Clearing first means that ausgabe holds only the text of the latest call.
    int werkzeug(std::vector<std::string> argumente) {
        ausgabe.clear();
        return Register::werkzeug(argumente, ausgabe);
    }

    fs::path bundle;
    std::string ausgabe;
};

// An ofstream does not create folders, so the parent comes first. Binary mode keeps the bytes as
// given, which the comparisons of file contents rely on.
void schreibeDatei(const fs::path& pfad, const std::string& inhalt) {
    fs::create_directories(pfad.parent_path());
    std::ofstream(pfad, std::ios::binary) << inhalt;
}

TEST_F(RegisterTest, DateiLiegtUnterDemHeimOderXdgConfigHome) {
    EXPECT_EQ(Register::datei(), kHeim / ".config/frischblatt/plugins.json");
    // A relative value is ignored and the path under the home folder stays in force; only the
    // absolute one below takes effect. The next SetUp unsets the variable again.
    setenv("XDG_CONFIG_HOME", "relativ/cfg", 1);
    EXPECT_EQ(Register::datei(), kHeim / ".config/frischblatt/plugins.json");
    setenv("XDG_CONFIG_HOME", (kHeim / "xdg").c_str(), 1);
    EXPECT_EQ(Register::datei(), kHeim / "xdg/frischblatt/plugins.json");
}

TEST_F(RegisterTest, NieEingeschaltetHeisstAus) {
    EXPECT_EQ(Register::lesen(), Register::Stand{});
    EXPECT_FALSE(Register::eingeschaltet("org.beispiel.Finder"));
    EXPECT_FALSE(fs::exists(Register::datei())) << "reading creates nothing";
}

TEST_F(RegisterTest, WerkzeugRegistriertSchaltetEinUndAus) {
    const std::string id = "org.beispiel.Finder";
    // The same bundle is registered with and without a trailing slash, and both must end up as one
    // entry without the slash.
    ASSERT_EQ(werkzeug({"-a", bundle.string() + "/"}), 0) << ausgabe;
    ASSERT_EQ(werkzeug({"-a", bundle.string()}), 0) << ausgabe;
    EXPECT_EQ(Register::lesen().bundles, std::vector<std::string>{bundle.string()});
    EXPECT_FALSE(Register::eingeschaltet(id)) << "registering does not enable";

    ASSERT_EQ(werkzeug({"-e", "use", "-i", id}), 0) << ausgabe;
    // Enabling twice must not store the identifier twice, which the one-element list below checks.
    ASSERT_EQ(werkzeug({"-e", "use", "-i", id}), 0) << ausgabe;
    EXPECT_TRUE(Register::eingeschaltet(id));
    // Identifiers match as a whole, so a mere prefix of an enabled one still counts as off.
    EXPECT_FALSE(Register::eingeschaltet("org.beispiel"));
    EXPECT_EQ(Register::lesen().eingeschaltet, std::vector<std::string>{id});

    ASSERT_EQ(werkzeug({"-e", "ignore", "-i", id}), 0) << ausgabe;
    EXPECT_FALSE(Register::eingeschaltet(id));
    // Switching off something that was never on succeeds as well, and none of the switching
    // touches the registered bundles.
    ASSERT_EQ(werkzeug({"-e", "ignore", "-i", "nie.eingeschaltet"}), 0) << ausgabe;
    EXPECT_EQ(Register::lesen().bundles, std::vector<std::string>{bundle.string()});
}

// The modules ask on every menu request and keep what they read: switching off and on
// is still seen by the very next question, also with the file's time set back.
TEST_F(RegisterTest, AbfrageSiehtJedesUmschaltenSofort) {
    // One query object lives through both rounds, so an answer it kept from an earlier step would
    // show up as a wrong result.
    Register::EingeschaltetAbfrage abfrage("org.frischblatt.Test");
    EXPECT_FALSE(abfrage());
    for (const bool zeitZurueck : {false, true}) {
        for (const char* wie : {"use", "ignore", "use", "ignore"}) {
            struct stat vorher = {};
            // On the very first pass there is no file yet, so there is no earlier time to restore;
            // from then on da is true.
            const bool da = ::stat(Register::datei().c_str(), &vorher) == 0;
            ASSERT_EQ(werkzeug({"-e", wie, "-i", "org.frischblatt.Test"}), 0) << ausgabe;
            if (zeitZurueck && da) {
                // Puts the access and modification times from before the write back on the new
                // content. A query that compared only the modification time would miss the switch
                // here.
                const timespec zeiten[2] = {vorher.st_atim, vorher.st_mtim};
                ASSERT_EQ(::utimensat(AT_FDCWD, Register::datei().c_str(), zeiten, 0), 0);
            }
            EXPECT_EQ(abfrage(), std::string_view(wie) == "use") << wie;
            EXPECT_EQ(abfrage(), std::string_view(wie) == "use") << wie << ", asked again";
        }
    }
}

TEST_F(RegisterTest, DateiformatIstEinKleinesJsonObjekt) {
    ASSERT_EQ(werkzeug({"-e", "use", "-i", "a.b"}), 0);
    const auto inhalt = plattform::lesen(Register::datei());
    ASSERT_TRUE(inhalt);
    // The whole text is compared byte by byte, so a change of indentation, member order, the space
    // before the colon or the final newline fails here.
    EXPECT_EQ(*inhalt, "{\n  \"bundles\" : [],\n  \"eingeschaltet\" : [\n    \"a.b\"\n  ]\n}\n");
}

TEST_F(RegisterTest, FalscheArgumenteSindBenutzungsfehler) {
    // Covers missing values, empty values, an unknown verb, an unknown option, two commands in one
    // call, and an identifier that is not valid UTF-8. Each must give status 2 and some message.
    const std::vector<std::vector<std::string>> faelle = {
        {},
        {"-a"},
        {"-a", ""},
        {"-e", "use"},
        {"-e", "use", "-i"},
        {"-e", "use", "-i", ""},
        {"-e", "maybe", "-i", "x"},
        {"-e", "use", "-x", "x"},
        {"-a", "x", "-e", "use", "-i", "y"},
        {"-i", "x"},
        {"-e", "use", "-i", "\xff\xfe"},
    };
    for (const auto& argumente : faelle) {
        EXPECT_EQ(werkzeug(argumente), 2) << ::testing::PrintToString(argumente);
        EXPECT_FALSE(ausgabe.empty());
    }
    EXPECT_EQ(werkzeug({"-a", (kHeim / "gibt-es-nicht").string()}), 2);
    // Checked once after all the refused calls: none of them may have created the register.
    EXPECT_FALSE(fs::exists(Register::datei()));
}

TEST_F(RegisterTest, BeschaedigteDateiWirdBeiseiteGelegtNichtUeberschrieben) {
    // Four kinds of damage: text that does not parse, a top level that is no object, a member that
    // is no list, and a list element that is no string.
    for (const std::string inhalt :
         {"{kaputt", "[]", R"({"bundles": "x"})", R"({"eingeschaltet": [1]})"}) {
        // Also removes the plugins.json.defekt of the previous round, so that the check below sees
        // only this round's copy.
        fs::remove_all(kHeim / ".config");
        schreibeDatei(Register::datei(), inhalt);
        EXPECT_EQ(Register::lesen(), Register::Stand{}) << inhalt;
        EXPECT_FALSE(Register::eingeschaltet("a.b"));

        // Reading treats the damaged file as empty; the first write then starts a fresh register
        // and keeps the old bytes under the second name.
        ASSERT_EQ(werkzeug({"-e", "use", "-i", "a.b"}), 0) << ausgabe;
        EXPECT_TRUE(Register::eingeschaltet("a.b"));
        const auto beiseite = Register::datei().parent_path() / "plugins.json.defekt";
        EXPECT_EQ(plattform::lesen(beiseite), inhalt);
    }
}

// A missing "bundles" is not damage: the list that is present still counts, unlike the wrongly
// typed members in the test above.
TEST_F(RegisterTest, FehlendeMitgliederZaehlenAlsLeer) {
    schreibeDatei(Register::datei(), R"({"eingeschaltet": ["a.b"]})");
    EXPECT_TRUE(Register::eingeschaltet("a.b"));
    EXPECT_TRUE(Register::lesen().bundles.empty());
}

TEST_F(RegisterTest, NichtSchreibbarOderUnlesbarGibtStatusEins) {
    // A file where the folder must go stops the write even for root.
    schreibeDatei(kHeim / ".config/frischblatt", "kein Ordner");
    EXPECT_EQ(werkzeug({"-e", "use", "-i", "a.b"}), 1);
    EXPECT_NE(ausgabe.find("frischblatt-pluginkit: "), std::string::npos) << ausgabe;
    EXPECT_EQ(plattform::lesen(kHeim / ".config/frischblatt"), "kein Ordner");

    fs::remove_all(kHeim / ".config");
    // Here the folder is fine but a directory sits at the register's own path, so it can be
    // neither read nor replaced as a file.
    fs::create_directories(Register::datei());
    EXPECT_EQ(werkzeug({"-e", "use", "-i", "a.b"}), 1);
    EXPECT_TRUE(fs::is_directory(Register::datei())) << "nothing replaced";
}

TEST_F(RegisterTest, ProgrammGibtDenStatusZurueck) {
    const std::string programm = std::getenv("FRISCHBLATT_PLUGINKIT");
    const auto laufen = [&](const std::string& argumente) {
        // The command passes through a shell, hence the quotes around the bundle path further
        // down. std::system returns a wait status, not the exit code, so it has to be unpacked; -1
        // stands for a program that did not exit normally.
        const int status = std::system((programm + " " + argumente + " 2>/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(laufen("-a '" + bundle.string() + "'"), 0);
    EXPECT_EQ(laufen("-e use -i org.beispiel.Finder"), 0);
    // The program ran as its own process, so this answer can only come from the file it wrote.
    EXPECT_TRUE(Register::eingeschaltet("org.beispiel.Finder"));
    EXPECT_EQ(laufen("-e use"), 2);
    EXPECT_EQ(laufen("-e ignore -i org.beispiel.Finder"), 0);
    EXPECT_FALSE(Register::eingeschaltet("org.beispiel.Finder"));
}

}  // namespace
