// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// The name prompt on Qt's offscreen platform, with the extension bundle of the build tree
// as the main bundle (its string tables).
#include "frischblatt/namensabfrage/namensdialog.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/core/plattform/dateien.hpp"
#include "frischblatt/core/plattform/zielordner.hpp"
#include "frischblatt/core/text.hpp"

namespace frischblatt {
namespace {

namespace fs = std::filesystem;

// Drives the dialog with real widgets and key events, then checks the hint, the Create button, the
// dialog's result and the files on disk. The suite shares one QApplication and one main bundle,
// while SetUp() rebuilds the working folders before each test, so counts of directory entries
// start from nothing. Expected texts are looked up with T() from the string tables and so do not
// depend on the language. Tests that need a name taken late write the file after the dialog's last
// check, and FernerTestordner stands for a remote folder.
void schreibe(const fs::path& pfad, const std::string& inhalt) {
    fs::create_directories(pfad.parent_path());
    // The temporary stream is closed at the end of the statement, so the content is written before
    // the caller goes on.
    std::ofstream(pfad, std::ios::binary) << inhalt;
}

std::string inhalt(const fs::path& pfad) {
    // A file that cannot be read yields this text, so a failed comparison shows what happened
    // instead of throwing.
    return plattform::lesen(pfad).value_or("(missing)");
}

QString T(std::string_view schluessel) {
    return QString::fromStdString(L(schluessel));
}

class NamensdialogTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // QApplication keeps referring to argc and argv for as long as it lives, so they are
        // static rather than locals of this function.
        static int argc = 1;
        static char name[] = "namensdialog_test";
        static char* argv[] = {name, nullptr};
        // Qt allows one application object per process; an existing one is used as it is.
        if (QApplication::instance() == nullptr) {
            anwendung_ = std::make_unique<QApplication>(argc, argv);
        }
        plattform::hauptBundleFestlegen(fs::path(FRISCHBLATT_APPEX_BUNDLE));
    }
    static void TearDownTestSuite() {
        plattform::hauptBundleFestlegen(std::nullopt);
        // Destroying the application here keeps it from living on into the destruction of static
        // objects at exit.
        anwendung_.reset();
    }

    void SetUp() override {
        // Files left by an earlier test would change the suggested name and the entry counts.
        // Removing a folder that does not exist is no error.
        fs::remove_all(arbeit);
        schreibe(vorlagen / "Protokoll {date}.md", "# Protokoll\n");
        fs::create_directories(ordner);
    }

    // A dialog for the built-in Markdown template, shown and with the focus in its field.
    std::unique_ptr<Namensdialog> dialog(bool eingebaut = true) {
        // With false, the dialog gets the template written in SetUp(), whose name holds a {date}
        // field to be filled in.
        const Vorlage v = eingebaut ? Vorlage("eingebaut:markdown", "Markdown",
                                              fs::path(FRISCHBLATT_APPEX_BUNDLE) /
                                                  "Contents/Resources/Vorlagen/markdown.md",
                                              true)
                                    : Vorlage("eigen:Protokoll {date}.md", "Protokoll {date}",
                                              vorlagen / "Protokoll {date}.md", false);
        auto d = std::make_unique<Namensdialog>(v, ordner);
        d->show();
        // Key events and focus need a window that is really shown. This is EXPECT and not ASSERT
        // because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        d->feld()->setFocus();
        return d;
    }

    // The variable must be set, since a path cannot be built from a null pointer. The next three
    // members are derived from this one and must stay declared after it.
    const fs::path heim = std::getenv("FRISCHBLATT_TEST_HOME");
    const fs::path arbeit = heim / "Arbeit";
    const fs::path ordner = arbeit / "Ziel";
    const fs::path vorlagen = arbeit / "Vorlagen";
    static inline std::unique_ptr<QApplication> anwendung_;
};

TEST_F(NamensdialogTest, VorschlagIstDerFreieNameMitMarkierterBasis) {
    // Takes the first name the dialog would propose, so the suggestion has to move on to the one
    // ending in " 2".
    schreibe(ordner / (L("name.unbenannt") + ".md"), "da");
    const auto d = dialog();
    const QString basis = T("name.unbenannt") + QStringLiteral(" 2");
    EXPECT_EQ(d->feld()->text(), basis + QStringLiteral(".md"));
    EXPECT_EQ(d->feld()->selectedText(), basis);
    EXPECT_TRUE(d->anlegenKnopf()->isEnabled());
    EXPECT_TRUE(d->hinweis()->isHidden());
    EXPECT_EQ(d->windowTitle(), T("name.titel"));

    // An own template's fields are filled in the suggestion.
    const auto eigen = dialog(false);
    // Only the first two digits of the year are compared, so the test does not depend on the day
    // it runs.
    EXPECT_TRUE(eigen->feld()->text().startsWith(QStringLiteral("Protokoll 20")));
    EXPECT_FALSE(eigen->feld()->text().contains(QLatin1Char('{')));
    EXPECT_EQ(eigen->feld()->selectedText() + QStringLiteral(".md"), eigen->feld()->text());
}

TEST_F(NamensdialogTest, UnbrauchbareNamenSperrenAnlegenMitGrund) {
    // Serves the last case of the table, and is the one entry the folder may hold at the end.
    schreibe(ordner / "da.md", "alt");
    const auto d = dialog();
    const struct {
        QString name;
        const char* schluessel;
    } faelle[] = {
        {QString(), "name.mangel.leer"},
        {QStringLiteral("."), "name.mangel.punkte"},
        {QStringLiteral(".."), "name.mangel.punkte"},
        {QStringLiteral("a/b.md"), "name.mangel.schraegstrich"},
        {QString(256, QLatin1Char('x')), "name.mangel.zulang"},
        // 128 two-byte characters: 256 bytes, over the limit in bytes, not in characters.
        {QString(128, QChar(0xE4)), "name.mangel.zulang"},
        {QStringLiteral("da.md"), "name.mangel.vergeben"},
    };
    for (const auto& f : faelle) {
        // setText() emits textChanged at once, so the check has run before the next line, without
        // an event loop.
        d->feld()->setText(f.name);
        EXPECT_FALSE(d->anlegenKnopf()->isEnabled()) << f.schluessel;
        EXPECT_FALSE(d->hinweis()->isHidden()) << f.schluessel;
        EXPECT_EQ(d->hinweis()->text(), T(f.schluessel)) << f.schluessel;
        // Enter does nothing while the name cannot be used.
        QTest::keyClick(d->feld(), Qt::Key_Return);
        EXPECT_TRUE(d->isVisible()) << f.schluessel;
        EXPECT_FALSE(d->angelegt().has_value());
    }
    // Both sides of the comparisons above go through the same keys. If the lookup merely returned
    // the key, they would all still pass, so this line proves that a real text was found.
    EXPECT_NE(T("name.mangel.leer"), QStringLiteral("name.mangel.leer"));
    d->feld()->setText(QStringLiteral("neu.md"));
    EXPECT_TRUE(d->anlegenKnopf()->isEnabled());
    EXPECT_TRUE(d->hinweis()->isHidden());
    EXPECT_EQ(inhalt(ordner / "da.md"), "alt");
    // Only "da.md" is there: none of the refused names left a file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(ordner), fs::directory_iterator()), 1);
}

TEST_F(NamensdialogTest, EnterLegtAnEscapeBricht) {
    {
        const auto d = dialog();
        d->feld()->setText(QStringLiteral("Meine Notiz.md"));
        QTest::keyClick(d->feld(), Qt::Key_Return);
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_FALSE(d->isVisible());
        ASSERT_TRUE(d->angelegt().has_value());
        EXPECT_EQ(*d->angelegt(), ordner / "Meine Notiz.md");
        // The new file must hold exactly the bytes of the template it was made from.
        EXPECT_EQ(
            inhalt(ordner / "Meine Notiz.md"),
            inhalt(fs::path(FRISCHBLATT_APPEX_BUNDLE) / "Contents/Resources/Vorlagen/markdown.md"));
    }
    {
        const auto d = dialog();
        d->feld()->setText(QStringLiteral("Abgebrochen.md"));
        QTest::keyClick(d->feld(), Qt::Key_Escape);
        EXPECT_EQ(d->result(), QDialog::Rejected);
        EXPECT_FALSE(d->isVisible());
        EXPECT_FALSE(d->angelegt().has_value());
    }
    EXPECT_FALSE(fs::exists(ordner / "Abgebrochen.md"));
    // The one entry is the note from the first block; the cancelled dialog added nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(ordner), fs::directory_iterator()), 1);
}

// The name was free at the check and is taken when Create is pressed: the creation is
// exclusive, the other entry stays as it is, and the dialog says so and stays open.
TEST_F(NamensdialogTest, InzwischenVergebenerNameBleibtUnberuehrt) {
    const auto d = dialog();
    d->feld()->setText(QStringLiteral("Bericht.md"));
    ASSERT_TRUE(d->anlegenKnopf()->isEnabled());
    // The field's text does not change here, so no new check runs and Create stays enabled.
    // accept() then finds the name taken but lets that one defect pass, so the message comes from
    // the failed creation: "inzwischen", not "vergeben".
    schreibe(ordner / "Bericht.md", "vom anderen Programm");
    QTest::keyClick(d->feld(), Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->angelegt().has_value());
    EXPECT_EQ(d->hinweis()->text(), T("name.mangel.inzwischen"));
    // Create stays disabled until an edit brings a new check.
    EXPECT_FALSE(d->anlegenKnopf()->isEnabled());
    EXPECT_EQ(inhalt(ordner / "Bericht.md"), "vom anderen Programm");
    // Also for a link to nowhere, which an exclusive creation must not follow.
    d->feld()->setText(QStringLiteral("Link.md"));
    // Made after the edit, so the check has seen the name as free. The target does not exist, yet
    // the link itself occupies the name.
    fs::create_symlink(arbeit / "woanders.md", ordner / "Link.md");
    d->anlegenKnopf()->click();
    EXPECT_EQ(d->hinweis()->text(), T("name.mangel.inzwischen"));
    // Had the creation followed the link, this file would now exist.
    EXPECT_FALSE(fs::exists(arbeit / "woanders.md"));
    // Another name then goes through.
    d->feld()->setText(QStringLiteral("Bericht 2.md"));
    d->anlegenKnopf()->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(fs::exists(ordner / "Bericht 2.md"));
}

// A folder without a local path, here a local folder behind a URI, that counts its
// requests: each would go to a server.
class FernerTestordner final : public plattform::Zielordner {
  public:
    FernerTestordner(fs::path lokal, fs::path uri)
        : lokal_(std::move(lokal)), uri_(std::move(uri)) {}
    // Returning a URI is what makes the dialog take the route with a single listing.
    const fs::path& ort() const override { return uri_; }
    plattform::Belegung belegung(const std::string& name) override {
        // The counters sit behind pointers, so a copy of the pointer held by a test sees each
        // increase.
        ++*angesehen;
        return lokal_.belegung(name);
    }
    std::optional<std::vector<std::string>> namen() override {
        ++*gelistet;
        std::vector<std::string> namen;
        for (const auto& e : fs::directory_iterator(lokal_.ort())) {
            // The raw bytes of the name are listed, the same form in which the dialog encodes what
            // was typed.
            namen.push_back(e.path().filename().native());
        }
        return namen;
    }
    std::optional<std::size_t> namensGrenze() override { return std::nullopt; }
    void kopieren(const fs::path& von, const std::string& name,
                  plattform::Kopierlauf* lauf) override {
        // The copy goes to the real folder behind the URI, so a name that is taken fails there as
        // it would in a local folder.
        lokal_.kopieren(von, name, lauf);
    }
    bool attributeSetzen(const std::string& name, std::chrono::system_clock::time_point zeit,
                         std::optional<mode_t> rechte) noexcept override {
        return lokal_.attributeSetzen(name, zeit, rechte);
    }

    std::shared_ptr<int> angesehen = std::make_shared<int>(0);
    std::shared_ptr<int> gelistet = std::make_shared<int>(0);

  private:
    plattform::LokalerOrdner lokal_;
    fs::path uri_;
};

// In a remote folder the prompt lists the names once: typing never waits on the server,
// and a name taken meanwhile is still found by the exclusive creation.
TEST_F(NamensdialogTest, EntfernterOrdnerWirdEinmalGelistet) {
    schreibe(ordner / (L("name.unbenannt") + ".md"), "da");
    const fs::path uri = "sftp://127.0.0.1:2222/srv/Ziel";
    auto fern = std::make_unique<FernerTestordner>(ordner, uri);
    // The counters are copied out before the folder is moved into the dialog, which owns it from
    // then on.
    const auto angesehen = fern->angesehen;
    const auto gelistet = fern->gelistet;
    Namensdialog d(
        Vorlage("eingebaut:markdown", "Markdown",
                fs::path(FRISCHBLATT_APPEX_BUNDLE) / "Contents/Resources/Vorlagen/markdown.md",
                true),
        std::move(fern));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // The listing held the first name, so the suggestion is the second one, found without a
    // request per name.
    EXPECT_EQ(d.feld()->text(), T("name.unbenannt") + QStringLiteral(" 2.md"));
    d.feld()->setText(T("name.unbenannt") + QStringLiteral(".md"));
    EXPECT_EQ(d.hinweis()->text(), T("name.mangel.vergeben"));
    d.feld()->setText(QStringLiteral("Bericht.md"));
    EXPECT_TRUE(d.anlegenKnopf()->isEnabled());
    // One listing has served the suggestion and each check so far, and no single name was looked
    // up.
    EXPECT_EQ(*gelistet, 1);
    EXPECT_EQ(*angesehen, 0);

    // The listing is now out of date: the dialog still takes this name for free, and only the
    // creation can find it taken.
    schreibe(ordner / "Bericht.md", "vom anderen Programm");
    d.anlegenKnopf()->click();
    EXPECT_EQ(d.hinweis()->text(), T("name.mangel.inzwischen"));
    EXPECT_EQ(inhalt(ordner / "Bericht.md"), "vom anderen Programm");

    d.feld()->setText(QStringLiteral("Bericht 2.md"));
    d.anlegenKnopf()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_TRUE(d.angelegt().has_value());
    // The place handed out is a URI with the space encoded as %20, while the file on disk keeps
    // the plain space.
    EXPECT_EQ(*d.angelegt(), uri / "Bericht%202.md");
    EXPECT_TRUE(fs::exists(ordner / "Bericht 2.md"));
}

// The prompt as PNG files for a reader to look at, in the language the run is started
// with (LANGUAGE): as it opens, and with a name that is taken.
TEST_F(NamensdialogTest, Bildschirmfotos) {
    const char* s = std::getenv("LANGUAGE");
    // This only names the files; it does not switch the language. A missing or empty variable
    // gives "en".
    const QString sprache = s != nullptr && *s != '\0' ? QString::fromLatin1(s) : "en";
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(FRISCHBLATT_BILDSCHIRMFOTOS)));
    schreibe(ordner / "da.md", "alt");
    const auto d = dialog();
    // ASSERT leaves only this lambda when it fails, so the test goes on to the next picture.
    const auto speichern = [&](const QString& name) {
        // Lets pending layout and paint events run, so the picture shows the state after the last
        // edit.
        QApplication::processEvents();
        // With LANGUAGE set to "de", the first picture is named "namensabfrage-de.png".
        const QString datei = QStringLiteral(FRISCHBLATT_BILDSCHIRMFOTOS "/") + name +
                              QLatin1Char('-') + sprache + QStringLiteral(".png");
        ASSERT_TRUE(d->grab().toImage().save(datei)) << datei.toStdString();
        // Catches an empty file; whether the picture looks right is left to the reader.
        EXPECT_GT(QFileInfo(datei).size(), 1000);
    };
    speichern(QStringLiteral("namensabfrage"));
    d->feld()->setText(QStringLiteral("da.md"));
    speichern(QStringLiteral("namensabfrage-vergeben"));
}

}  // namespace
}  // namespace frischblatt
