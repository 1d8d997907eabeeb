/*
 * Builds the application's main view in a prepared home directory, checks that it has reached the
 * wanted state, and saves what it shows as PNG files. Each test first lays out templates and sets
 * the extension on or off, then creates the view, drives it with mouse clicks and takes the
 * pictures. The fixture's helpers share the size of 520 by 720 and process pending events before
 * an image is grabbed. Assertions on widgets and model come before the pictures, so a state that
 * was not reached ends the test instead of producing a misleading image.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>

#include "frischblatt/app/gruppe.hpp"
#include "frischblatt/app/schalter.hpp"
#include "frischblatt/app/verwaltung.hpp"
#include "frischblatt/app/vorlagen_import.hpp"
#include "frischblatt/app/vorlagen_zeile.hpp"
#include "frischblatt/core/ablage.hpp"
#include "testhilfe.hpp"

// Writes the window in its main states as PNG files for a reader to look at, one set per
// language the run is started with (LANGUAGE): at the window's ideal size, scrolled to the
// part that matters, and at the full length of its content.
namespace frischblatt::fenster {
namespace {

using namespace test;
namespace fs = std::filesystem;

// LANGUAGE may hold a colon-separated list of preferences, of which the first entry counts:
// "de:en" gives "de". Unset or empty gives "en". The result becomes part of each file name, so
// runs in different languages do not overwrite each other's pictures.
QString sprache() {
    const char* s = std::getenv("LANGUAGE");
    return s != nullptr && *s != '\0' ? QString::fromLatin1(s).section(QLatin1Char(':'), 0, 0)
                                      : QStringLiteral("en");
}

class Bildschirmfotos : public ::testing::Test {
  protected:
    // The home is emptied before each test as well as after it, so leftovers of an aborted run do
    // not show up in a picture. The output folder is created here because saving an image does not
    // create missing directories.
    void SetUp() override {
        heimLeeren();
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(FRISCHBLATT_BILDSCHIRMFOTOS)));
    }
    void TearDown() override { heimLeeren(); }

    // Call this after the templates and the extension state are in place. The caller owns the
    // view, and the events are processed before it is handed back, so that rows and buttons can be
    // queried at once.
    static std::unique_ptr<Hauptansicht> ansicht() {
        auto a = std::make_unique<Hauptansicht>();
        a->resize(520, 720);
        a->show();
        ereignisse();
        return a;
    }

    // Saves for example "1-ohne-eigene-de.png". The image size is in device pixels while
    // `erwartet` is in widget units, so the two agree only at a scale factor of 1.
    static void speichern(QWidget* w, const QString& name, QSize erwartet) {
        ereignisse();
        const QString datei = QStringLiteral(FRISCHBLATT_BILDSCHIRMFOTOS "/") + name +
                              QLatin1Char('-') + sprache() + QStringLiteral(".png");
        const QImage bild = w->grab().toImage();
        EXPECT_EQ(bild.size(), erwartet);
        // A failed assertion leaves only this helper, not the calling test; the size check below
        // is then skipped, as it would have no new file to look at.
        ASSERT_TRUE(bild.save(datei)) << datei.toStdString();
        EXPECT_GT(QFileInfo(datei).size(), 1000);
    }

    // The window at its ideal size, scrolled to `ziel` (or the top), and the whole column.
    static void fotografieren(Hauptansicht* a, const QString& name, QWidget* ziel = nullptr) {
        auto* rollen = a->findChild<QScrollArea*>();
        ereignisse();
        if (ziel != nullptr) {
            // The margin of 20 pixels applies vertically and keeps the target off the edge of the
            // visible part.
            rollen->ensureWidgetVisible(ziel, 0, 20);
        } else {
            rollen->verticalScrollBar()->setValue(0);
        }
        speichern(a, name, QSize(520, 720));

        // The content's own size hint becomes the window height, so that the second picture holds
        // the column at full length.
        const int hoehe = rollen->widget()->sizeHint().height();
        a->resize(520, hoehe);
        ereignisse();
        speichern(a, name + QStringLiteral("-ganz"), QSize(520, hoehe));
        // Back to the ideal size, because a test may go on using the view after its pictures, as
        // the import test does.
        a->resize(520, 720);
        ereignisse();
    }
};

TEST_F(Bildschirmfotos, OhneEigeneVorlagen) {
    erweiterungSetzen(true);
    auto a = ansicht();
    ASSERT_TRUE(a->eigeneZeilen().empty());
    ASSERT_TRUE(kind<QWidget>(a.get(), "leer")->isVisible());
    fotografieren(a.get(), QStringLiteral("1-ohne-eigene"));
}

TEST_F(Bildschirmfotos, EigeneVorlagenEineAusgeblendet) {
    erweiterungSetzen(true);
    schreiben(Ablage::eigeneVorlagen() / "Angebot.docx", "x");
    schreiben(Ablage::eigeneVorlagen() / "Besprechungsnotizen.md", "# Notizen\n");
    schreiben(Ablage::eigeneVorlagen() / "Rechnung.xlsx", "x");
    schreiben(Ablage::eigeneVorlagen() / "Makefile", "all:\n");
    auto a = ansicht();
    ASSERT_EQ(a->eigeneZeilen().size(), 4u);
    // Goes through the real switch instead of the model, so the two checks below show that the
    // click reached the settings and that the row displays it.
    QTest::mouseClick(a->eigeneZeilen()[1]->schalter(), Qt::LeftButton);
    ereignisse();
    ASSERT_EQ(a->modell().einst().ausgeblendet.size(), 1u);
    ASSERT_FALSE(a->eigeneZeilen()[1]->schalter()->isChecked());
    fotografieren(a.get(), QStringLiteral("2-eigene-eine-ausgeblendet"),
                  kind<QPushButton>(a.get(), "hinzufuegen"));
}

TEST_F(Bildschirmfotos, ErweiterungAus) {
    erweiterungSetzen(false);
    auto a = ansicht();
    ASSERT_TRUE(kind<QPushButton>(a.get(), "einschalten")->isVisible());
    fotografieren(a.get(), QStringLiteral("3-erweiterung-aus"));
}

TEST_F(Bildschirmfotos, FehlerAngezeigt) {
    erweiterungSetzen(true);
    schreiben(Ablage::eigeneVorlagen() / "Verschwunden.txt", "x");
    schreiben(Ablage::eigeneVorlagen() / "Vorhanden.txt", "x");
    auto a = ansicht();
    ASSERT_EQ(a->eigeneZeilen().size(), 2u);
    // The file disappears only after its row exists. Removing row 0 then fails on the missing file
    // and brings up the error section, which relies on Verschwunden.txt being listed before
    // Vorhanden.txt.
    fs::remove(Ablage::eigeneVorlagen() / "Verschwunden.txt");
    QTest::mouseClick(a->eigeneZeilen()[0]->entfernenKnopf(), Qt::LeftButton);
    ereignisse();
    ASSERT_TRUE(a->modell().fehler().has_value());
    ASSERT_TRUE(kind<Abschnitt>(a.get(), "abschnittFehler")->isVisible());
    fotografieren(a.get(), QStringLiteral("4-fehler"), kind<QLabel>(a.get(), "fehlerText"));
}

TEST_F(Bildschirmfotos, Erweiterungsverwaltung) {
    erweiterungSetzen(true);
    auto a = ansicht();
    QTest::mouseClick(kind<QPushButton>(a.get(), "systemeinstellungen"), Qt::LeftButton);
    ereignisse();
    Verwaltung* v = a->verwaltung();
    ASSERT_NE(v, nullptr);
    v->adjustSize();
    ereignisse();
    // The expected size is the one the dialog has just given itself, so the check only says that
    // the whole dialog was grabbed.
    speichern(v, QStringLiteral("5-verwaltung"), v->size());
    v->close();
}

TEST_F(Bildschirmfotos, ImportAngebotUndDialog) {
    erweiterungSetzen(true);
    vorhandeneAnlegen();
    {
        // The inner block destroys this view before the next template is written; the second view
        // therefore starts with that file already present.
        auto a = ansicht();
        ASSERT_TRUE(kind<QWidget>(a.get(), "angebot")->isVisible());
        fotografieren(a.get(), QStringLiteral("6-import-angebot-leer"),
                      kind<QPushButton>(a.get(), "importieren"));
    }
    schreiben(Ablage::eigeneVorlagen() / "Besprechungsnotizen.md", "# Notizen\n");
    auto a = ansicht();
    ASSERT_TRUE(kind<QWidget>(a.get(), "angebot")->isVisible());
    fotografieren(a.get(), QStringLiteral("7-import-angebot"),
                  kind<QPushButton>(a.get(), "importieren"));
    QTest::mouseClick(kind<QPushButton>(a.get(), "importieren"), Qt::LeftButton);
    ereignisse();
    VorlagenImport* d = a->importDialog();
    ASSERT_NE(d, nullptr);
    // Needs at least two boxes in the dialog. One is cleared so that the picture includes an
    // unchecked entry.
    d->kaestchen()[1]->setChecked(false);
    d->adjustSize();
    ereignisse();
    speichern(d, QStringLiteral("8-import-dialog"), d->size());
    d->close();
}

// A thousand own templates of ten kinds, scrolled to the middle of the list.
TEST_F(Bildschirmfotos, TausendEigeneVorlagen) {
    erweiterungSetzen(true);
    const char* arten[] = {"txt", "md", "docx", "xlsx", "odt", "html", "py", "sh", "json", "csv"};
    for (int i = 0; i < 1000; ++i) {
        // The zero-padded number keeps alphabetical and numerical order the same. The kind repeats
        // every ten files: 13 gives "Vorlage 0013.xlsx", and each kind occurs a hundred times.
        char name[64];
        std::snprintf(name, sizeof name, "Vorlage %04d.%s", i, arten[i % 10]);
        schreiben(Ablage::eigeneVorlagen() / name, "x");
    }
    auto a = ansicht();
    // Rows beyond the first screenfuls come in batches after the window is shown.
    ASSERT_TRUE(warten([&] { return a->eigeneZeilen().size() == 1000u; }, 120000));
    auto* rollen = a->findChild<QScrollArea*>();
    ereignisse();
    // A vertical margin of 320, a little under half the window height, brings row 500 near the
    // middle instead of to an edge. Saving directly also avoids the full-length picture, which
    // would be a thousand rows tall.
    rollen->ensureWidgetVisible(a->eigeneZeilen()[500], 0, 320);
    speichern(a.get(), QStringLiteral("9-tausend-eigene"), QSize(520, 720));
}

// The progress of a large import, and its cancel button: nothing of the copy stays.
TEST_F(Bildschirmfotos, FortschrittBeimGrossenImport) {
    erweiterungSetzen(true);
    const fs::path gross = testHeim() / "Vorlagen/Film.mov";
    schreiben(gross, "x");
    // Sparse, and large enough that the copy is still running when it is cancelled.
    fs::resize_file(gross, Modell::kGrosseKopie + (std::uintmax_t{1} << 30));
    auto a = ansicht();
    a->modell().hinzufuegen({gross});
    ASSERT_NE(a->fortschritt(), nullptr);
    EXPECT_TRUE(a->fortschritt()->isVisible());
    // Until the first bytes are copied and the dialog has shown them (it reads the progress
    // every 100 ms).
    EXPECT_TRUE(warten([&] { return a->modell().kopiert() > 0; }, 2000));
    QTest::qWait(120);
    // The pointer is fetched again after the waiting, since the dialog does not outlive the copy
    // and an earlier pointer could dangle.
    QProgressDialog* d = a->fortschritt();
    ASSERT_NE(d, nullptr);
    d->adjustSize();
    QCoreApplication::processEvents();
    speichern(d, QStringLiteral("10-fortschritt"), d->size());
    auto* abbrechen = d->findChild<QPushButton*>();
    ASSERT_NE(abbrechen, nullptr);
    EXPECT_EQ(abbrechen->text(), L("app.kopieren.abbrechen"));
    QTest::mouseClick(abbrechen, Qt::LeftButton);
    // Cancelling does not stop the copy at once. The checks below make sense only when the model
    // reports that it has ended: no dialog, no partial file in the template folder, and no error,
    // as a cancelled import does not count as one.
    ASSERT_TRUE(warten([&] { return !a->modell().kopiertGerade(); }, 20000));
    ereignisse();
    EXPECT_EQ(a->fortschritt(), nullptr);
    EXPECT_FALSE(fs::exists(Ablage::eigeneVorlagen() / "Film.mov"));
    EXPECT_FALSE(a->modell().fehler().has_value());
    fs::remove(gross);
}

}  // namespace
}  // namespace frischblatt::fenster

int main(int argc, char** argv) {
    return testMain(argc, argv);
}
