// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testhilfe.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdlib>
#include <fstream>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/core/text.hpp"
#include "frischblatt/pluginkit/kennung.hpp"
#include "frischblatt/registry/register.hpp"

namespace frischblatt::fenster::test {

// EXPECT_NE records the failure but does not stop, so a path must still be returned when the
// variable is unset.
std::filesystem::path testHeim() {
    const char* heim = std::getenv("FRISCHBLATT_TEST_HOME");
    EXPECT_NE(heim, nullptr);
    return heim != nullptr ? std::filesystem::path(heim) : std::filesystem::temp_directory_path();
}

// remove_all accepts a path that does not exist, so this works in a fresh home and can run both
// before and after a test.
void heimLeeren() {
    std::filesystem::remove_all(Ablage::ordner());
    std::filesystem::remove_all(Ablage::eigeneVorlagen().parent_path());
    std::filesystem::remove_all(Register::datei());
    for (const char* ort : {".config/user-dirs.dirs", "Vorlagen", ".local/share/templates"}) {
        std::filesystem::remove_all(testHeim() / ort);
    }
}

void vorhandeneAnlegen() {
    schreiben(testHeim() / ".config/user-dirs.dirs", "XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n");
    schreiben(testHeim() / "Vorlagen/Angebot.odt", "Angebot");
    schreiben(testHeim() / "Vorlagen/Lebenslauf.docx", "Lebenslauf");
    const auto kde = testHeim() / ".local/share/templates";
    schreiben(kde / ".source/Reisekosten.ods", "Reisekosten");
    // The relative URL is taken against this descriptor's folder and so leads to the file written
    // just above.
    schreiben(kde / "Reisekosten.desktop",
              "[Desktop Entry]\nType=Link\nName=Travel expenses\nURL=.source/Reisekosten.ods\n");
}

std::filesystem::path schreiben(const std::filesystem::path& ort, const std::string& inhalt) {
    std::filesystem::create_directories(ort.parent_path());
    // The temporary stream is closed at the end of this statement, so the contents are written out
    // before the caller gets the path. An existing file is replaced.
    std::ofstream(ort, std::ios::binary) << inhalt;
    return ort;
}

void erweiterungSetzen(bool an) {
    std::string meldung;
    const int status = Register::werkzeug(
        {"-e", an ? "use" : "ignore", "-i", std::string(erweiterungsKennung)}, meldung);
    // A failed ASSERT leaves only this function; the calling test carries on.
    ASSERT_EQ(status, 0) << meldung;
}

bool warten(const std::function<bool()>& bedingung, int ms) {
    return QTest::qWaitFor(bedingung, ms);
}

void ereignisse() {
    // Handling one event can queue another, so several passes give such follow-ups their turn.
    // With nothing pending a pass returns at once.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

void angebotAbwarten(Hauptansicht& a) {
    EXPECT_TRUE(warten([&] { return !a.modell().suchtAngebot(); }));
    ereignisse();
}

QString L(const char* schluessel) {
    // The qualification is needed: a plain L would find this function again and recurse.
    return QString::fromStdString(frischblatt::L(schluessel));
}

}  // namespace frischblatt::fenster::test

int testMain(int argc, char** argv) {
    // GoogleTest takes its own flags out of argv first, so QApplication sees only the rest.
    testing::InitGoogleTest(&argc, argv);
    frischblatt::plattform::hauptBundleFestlegen(std::filesystem::path(FRISCHBLATT_APP_BUNDLE));
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
