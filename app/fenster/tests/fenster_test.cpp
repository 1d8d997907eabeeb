// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <thread>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/einstellungen.hpp"
#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/fenster/abschnitte.hpp"
#include "frischblatt/fenster/gruppe.hpp"
#include "frischblatt/fenster/sammler.hpp"
#include "frischblatt/fenster/schalter.hpp"
#include "frischblatt/fenster/stil.hpp"
#include "frischblatt/fenster/symbole.hpp"
#include "frischblatt/fenster/verwaltung.hpp"
#include "frischblatt/fenster/vorlagen_import.hpp"
#include "frischblatt/fenster/vorlagen_zeile.hpp"
#include "frischblatt/module/module.hpp"
#include "frischblatt/pluginkit/kennung.hpp"
#include "frischblatt/registry/register.hpp"
#include "testhilfe.hpp"

namespace frischblatt::fenster {
namespace {

using namespace test;
namespace fs = std::filesystem;
using Pfade = std::vector<fs::path>;

// Base of the tests that work on the view or its folders. The test home is emptied on both sides
// of a test: googletest runs TearDown even after an ASSERT has ended the body early, so
// half-finished files do not reach the next test.
class Fenster : public ::testing::Test {
  protected:
    void SetUp() override { heimLeeren(); }
    void TearDown() override { heimLeeren(); }

    // The view, shown at the window's ideal size, after its first redraw and the import
    // offer's.
    std::unique_ptr<Hauptansicht> ansicht() {
        // A test writes its templates and settings before it calls this, so that the view finds
        // them when it is built. What is written later needs a reload, through neuLaden() or
        // through the application being activated.
        auto a = std::make_unique<Hauptansicht>();
        a->resize(520, 720);
        a->show();
        ereignisse();
        angebotAbwarten(*a);
        return a;
    }

    // Gives the path alone and creates nothing, so the same call names a file that is to be
    // written and one whose absence is to be checked.
    static fs::path eigen(const char* name) { return Ablage::eigeneVorlagen() / name; }
};

// ---- Status section and the sections that come and go --------------------------------

struct StatusFall {
    // The state that is set before the view is built, followed by what the status section has to
    // show for it. The text is a key of the string table and goes through L() before it is
    // compared, so the case does not depend on the language of the run.
    bool an;
    const char* text;
    bool einschaltenSichtbar;
};

// WithParamInterface and not TestWithParam: the latter derives from ::testing::Test itself, and
// together with Fenster the class would have that base twice.
class Status : public Fenster, public ::testing::WithParamInterface<StatusFall> {};

TEST_P(Status, PunktTextUndKnoepfeFolgenDemEingeschaltetenZustand) {
    const StatusFall fall = GetParam();
    // Set before the view is built, because a model that is already loaded keeps the old state
    // until it reloads, as the test of the switch-on button below shows.
    erweiterungSetzen(fall.an);
    auto a = ansicht();

    ASSERT_EQ(a->modell().erweiterungAn(), fall.an);
    // The expected colour is computed from the view's own palette and not written down as a
    // constant, so the check holds in a light and in a dark scheme.
    const Punkt* punkt = kind<Punkt>(a.get(), "statusPunkt");
    EXPECT_EQ(punkt->farbe(),
              fall.an ? stil::statusGruen(a->palette()) : stil::statusOrange(a->palette()));
    EXPECT_EQ(kind<QLabel>(a.get(), "statusText")->text(), L(fall.text));
    EXPECT_EQ(kind<QPushButton>(a.get(), "einschalten")->isVisible(), fall.einschaltenSichtbar);
    // Compared in both cases, so the button needs its text even while it is hidden.
    EXPECT_EQ(kind<QPushButton>(a.get(), "einschalten")->text(), L("app.einschalten"));
    EXPECT_TRUE(kind<QPushButton>(a.get(), "systemeinstellungen")->isVisible());
    EXPECT_EQ(kind<QLabel>(a.get(), "titel")->text(), L("menu.titel"));
    EXPECT_FALSE(kind<QLabel>(a.get(), "programmSymbol")->pixmap().isNull());
    // The window manager's icon and the app id that matches the launcher entry.
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.frischblatt.Frischblatt"));
}

// With the extension off the dot is orange and the switch-on button is shown; with it on the dot
// is green and the button is gone. The settings button stays visible in both.
INSTANTIATE_TEST_SUITE_P(Fenster, Status,
                         ::testing::Values(StatusFall{false, "app.erweiterung.aus", true},
                                           StatusFall{true, "app.erweiterung.an", false}));

TEST_F(Fenster, EinschaltenRuftDasWerkzeugUndLaedtEineSekundeSpaeterNeu) {
    erweiterungSetzen(false);
    auto a = ansicht();
    QPushButton* knopf = kind<QPushButton>(a.get(), "einschalten");
    ASSERT_TRUE(knopf->isVisible());

    // Started before the click, so the measured time covers the run of the tool as well as the
    // wait for the reload.
    QElapsedTimer uhr;
    uhr.start();
    QTest::mouseClick(knopf, Qt::LeftButton);
    // The tool has run: the registry says on, but the window shows it only after the reload.
    EXPECT_TRUE(Register::eingeschaltet(erweiterungsKennung));
    EXPECT_FALSE(a->modell().erweiterungAn());
    ASSERT_TRUE(warten([&] { return a->modell().erweiterungAn(); }));
    // Qt's coarse timers may fire up to 5 % early, which is 50 ms in a second. A bound of 1000
    // could therefore fail although the reload came as planned; 950 still tells a delayed reload
    // from an immediate one.
    EXPECT_GE(uhr.elapsed(), 950);
    // warten() ends as soon as the model has changed. The widgets are redrawn from the event loop,
    // so they need another pass before they are checked.
    ereignisse();
    EXPECT_FALSE(knopf->isVisible());
    EXPECT_EQ(kind<QLabel>(a.get(), "statusText")->text(), L("app.erweiterung.an"));
}

TEST_F(Fenster, OhneEigeneVorlagenLeerzustandUndKnoepfe) {
    auto a = ansicht();
    EXPECT_TRUE(kind<QWidget>(a.get(), "leer")->isVisible());
    EXPECT_TRUE(a->eigeneZeilen().empty());
    EXPECT_TRUE(kind<QPushButton>(a.get(), "hinzufuegen")->isVisible());
    EXPECT_TRUE(kind<QPushButton>(a.get(), "ordner")->isVisible());
    EXPECT_EQ(kind<QPushButton>(a.get(), "ordner")->text(), L("app.ordner"));
    EXPECT_FALSE(kind<Abschnitt>(a.get(), "abschnittFehler")->isVisible());

    // The built-in section lists the model's templates in its order, none removable.
    const auto eingebaut = a->modell().eingebaut();
    // Pins the number of built-in templates: whoever adds or removes one has to change it here.
    // The comparison after it is an ASSERT because the loop uses one index for both lists.
    EXPECT_EQ(eingebaut.size(), 14u);
    ASSERT_EQ(a->eingebauteZeilen().size(), eingebaut.size());
    for (std::size_t i = 0; i < eingebaut.size(); ++i) {
        EXPECT_EQ(a->eingebauteZeilen()[i]->vorlage().id, eingebaut[i].id);
        // A null button is how a row says that it cannot be removed, so code that walks over rows
        // of both kinds has to test the pointer before it clicks.
        EXPECT_EQ(a->eingebauteZeilen()[i]->entfernenKnopf(), nullptr);
    }
    EXPECT_EQ(kind<Abschnitt>(a.get(), "abschnittEingebaut")->kopf()->text(), L("app.eingebaut"));
    EXPECT_EQ(kind<Abschnitt>(a.get(), "abschnittEigene")->kopf()->text(), L("menu.eigene"));
}

TEST_F(Fenster, EigeneVorlagenErsetzenDenLeerzustandUndTragenEinenPapierkorb) {
    schreiben(eigen("Brief.txt"), "Hallo");
    schreiben(eigen("Makefile"), "all:\n");
    auto a = ansicht();
    EXPECT_FALSE(kind<QWidget>(a.get(), "leer")->isVisible());
    // Has to stop the test on failure, since front() and back() below are undefined on an empty
    // list.
    ASSERT_EQ(a->eigeneZeilen().size(), 2u);
    for (VorlagenZeile* z : a->eigeneZeilen()) {
        ASSERT_NE(z->entfernenKnopf(), nullptr);
        EXPECT_EQ(z->entfernenKnopf()->toolTip(), L("app.entfernen"));
    }
    // The buttons stay below the rows.
    EXPECT_GT(kind<QPushButton>(a.get(), "hinzufuegen")->mapTo(a.get(), QPoint()).y(),
              a->eigeneZeilen().back()->mapTo(a.get(), QPoint()).y());

    // Removing the last one brings the empty state back.
    for (int i = 0; i < 2; ++i) {
        // The front row is fetched anew in each round, as the list shrinks from two rows to one to
        // none and a row kept from the first round may be gone. The event pass after the click is
        // needed too: until the redraw the list still holds the row just removed.
        QTest::mouseClick(a->eigeneZeilen().front()->entfernenKnopf(), Qt::LeftButton);
        ereignisse();
    }
    EXPECT_TRUE(a->eigeneZeilen().empty());
    EXPECT_TRUE(kind<QWidget>(a.get(), "leer")->isVisible());
    EXPECT_FALSE(fs::exists(eigen("Brief.txt")));
    // An empty list alone would not show that the removal succeeded, so the model must not have
    // reported an error either.
    EXPECT_FALSE(a->modell().fehler().has_value());
}

TEST_F(Fenster, FehlerabschnittNurMitFehler) {
    schreiben(eigen("Weg.txt"));
    auto a = ansicht();
    ASSERT_EQ(a->eigeneZeilen().size(), 1u);
    EXPECT_FALSE(kind<Abschnitt>(a.get(), "abschnittFehler")->isVisible());

    // The file vanishes behind the app's back; moving it to the trash then fails.
    fs::remove(eigen("Weg.txt"));
    // The row is still there because nothing has reloaded the model since the file went. The click
    // therefore asks for the removal of a path that no longer exists.
    QTest::mouseClick(a->eigeneZeilen().front()->entfernenKnopf(), Qt::LeftButton);
    ereignisse();
    ASSERT_TRUE(a->modell().fehler().has_value());
    EXPECT_TRUE(kind<Abschnitt>(a.get(), "abschnittFehler")->isVisible());
    const QLabel* text = kind<QLabel>(a.get(), "fehlerText");
    // The label has to show the model's message unchanged. The optional may be dereferenced here
    // because the ASSERT above has made sure that it holds a value.
    EXPECT_EQ(text->text(), QString::fromStdString(*a->modell().fehler()));
    EXPECT_EQ(text->palette().color(QPalette::WindowText), stil::warnRot(a->palette()));
}

// ---- Importing the templates kept for the file managers ---------------------------------

TEST_F(Fenster, AngebotUndDialogImportierenInZweiKlicks) {
    // The counter-check comes first: with no templates in the desktop's folders there is no offer.
    // This view is destroyed before the files are written, so the second one is built from the new
    // state and no other view takes part.
    auto ohne = ansicht();
    EXPECT_FALSE(kind<QWidget>(ohne.get(), "angebot")->isVisible());
    ohne.reset();

    vorhandeneAnlegen();
    auto a = ansicht();
    // The offer stands in the empty state as well.
    EXPECT_TRUE(kind<QWidget>(a.get(), "leer")->isVisible());
    ASSERT_TRUE(kind<QWidget>(a.get(), "angebot")->isVisible());
    QPushButton* knopf = kind<QPushButton>(a.get(), "importieren");
    EXPECT_EQ(knopf->text(), L("app.import.knopf"));

    // The test goes on while the dialog is open, so the dialog must be shown without an event loop
    // of its own. With exec() the click would not return until the dialog was closed.
    QTest::mouseClick(knopf, Qt::LeftButton);
    ereignisse();
    VorlagenImport* d = a->importDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), L("app.import.titel"));
    ASSERT_EQ(d->kaestchen().size(), 3u);
    QStringList namen;
    for (const QCheckBox* k : d->kaestchen()) {
        EXPECT_TRUE(k->isChecked());
        namen << k->text();
    }
    // Compares the names together with their order. The next test relies on this order when it
    // picks the entry at index 1, Lebenslauf.docx.
    EXPECT_EQ(namen, (QStringList{QStringLiteral("Angebot.odt"), QStringLiteral("Lebenslauf.docx"),
                                  QStringLiteral("Reisekosten.ods")}));
    QTest::mouseClick(d->uebernehmenKnopf(), Qt::LeftButton);
    ereignisse();

    ASSERT_EQ(a->eigeneZeilen().size(), 3u);
    // All three entries were taken, so nothing is left to offer and the offer goes away by itself.
    EXPECT_FALSE(kind<QWidget>(a.get(), "angebot")->isVisible());
    EXPECT_FALSE(a->modell().fehler().has_value());
    // Importing copies: the file in the desktop's own folder has to outlive it.
    EXPECT_TRUE(fs::exists(testHeim() / "Vorlagen/Angebot.odt"));
}

TEST_F(Fenster, ImportNurDesAngekreuztenUndNichtsAngekreuztKeinImport) {
    vorhandeneAnlegen();
    auto a = ansicht();
    QTest::mouseClick(kind<QPushButton>(a.get(), "importieren"), Qt::LeftButton);
    ereignisse();
    VorlagenImport* d = a->importDialog();
    ASSERT_NE(d, nullptr);
    for (QCheckBox* k : d->kaestchen()) {
        k->setChecked(false);
    }
    // With no box ticked the button is disabled, which keeps an empty import from being started.
    // Ticking a single box has to enable it again, and the ASSERT below checks that first because
    // a click on a disabled button does nothing.
    EXPECT_FALSE(d->uebernehmenKnopf()->isEnabled());
    d->kaestchen()[1]->setChecked(true);
    ASSERT_TRUE(d->uebernehmenKnopf()->isEnabled());
    QTest::mouseClick(d->uebernehmenKnopf(), Qt::LeftButton);
    ereignisse();
    ASSERT_EQ(a->eigeneZeilen().size(), 1u);
    EXPECT_EQ(a->eigeneZeilen().front()->vorlage().quelle.filename(), "Lebenslauf.docx");
    // The other two are still offered.
    EXPECT_TRUE(kind<QWidget>(a.get(), "angebot")->isVisible());
    // Three were offered and one was taken, so two remain. The model leaves out what has been
    // imported instead of offering it a second time.
    EXPECT_EQ(a->modell().vorhandene().size(), 2u);
}

// A long list does not hold up the window: the first rows come at once, the rest in
// batches, in the list's order and below each other, each with its switch and trash.
TEST_F(Fenster, LangeListeKommtInStapelnInDerRichtigenReihenfolge) {
    // One set of rows built at once, one full batch and a last batch of 7. This passes both
    // borders, from the first set to a batch and from a full batch to a partial one.
    const std::size_t anzahl = Zeilenblock::kSofort + Zeilenblock::kStapel + 7;
    for (std::size_t i = 0; i < anzahl; ++i) {
        char name[32];
        // The name is padded with zeros, so sorting by name and by number gives the same order:
        // 002 comes before 010.
        std::snprintf(name, sizeof name, "Vorlage %03zu.txt", i);
        schreiben(Ablage::eigeneVorlagen() / name, "x");
    }
    // Built by hand and not with ansicht(), which runs the event loop: batches could then arrive
    // before the first count is checked. Right after the constructor there must be exactly kSofort
    // rows.
    auto a = std::make_unique<Hauptansicht>();
    EXPECT_EQ(a->eigeneZeilen().size(), Zeilenblock::kSofort);
    a->resize(520, 720);
    a->show();
    ASSERT_TRUE(warten([&] { return a->eigeneZeilen().size() == anzahl; }, 60000));
    ereignisse();
    const std::vector<Vorlage> eigene = a->modell().eigene();
    ASSERT_EQ(eigene.size(), anzahl);
    // Starts below zero so that a first row at y = 0 passes too. After that each row must lie
    // strictly lower than the one before it, which fails if a batch is put in at the wrong place
    // or rows share a position.
    int oben = -1;
    for (std::size_t i = 0; i < anzahl; ++i) {
        VorlagenZeile* z = a->eigeneZeilen()[i];
        EXPECT_EQ(z->vorlage().id, eigene[i].id);
        EXPECT_NE(z->entfernenKnopf(), nullptr);
        // The switch shows no template name itself, so its accessible name has to carry it. This
        // also finds a row whose switch was set up for another template.
        EXPECT_EQ(z->schalter()->accessibleName().toStdString(), eigene[i].name);
        const int y = z->mapTo(a.get(), QPoint()).y();
        EXPECT_GT(y, oben) << i;
        oben = y;
    }
    // The rows built at once fill a frame: the first row built later lies below the
    // visible part, even with the own list scrolled to its top.
    {
        auto* rollen = a->findChild<QScrollArea*>();
        ASSERT_NE(rollen, nullptr);
        VorlagenZeile* erste = a->eigeneZeilen().front();
        VorlagenZeile* letzte = a->eigeneZeilen()[Zeilenblock::kSofort - 1];
        // Measured from the top edge of the first row to the bottom edge of the last one built at
        // once, so the gaps between rows count as well. Both points are mapped to the same widget,
        // which makes the scroll position cancel out.
        const int hoehe = letzte->mapTo(a.get(), QPoint(0, letzte->height())).y() -
                          erste->mapTo(a.get(), QPoint()).y();
        EXPECT_GE(hoehe, rollen->viewport()->height());
    }
    // Below the last row: the add button.
    EXPECT_GT(kind<QPushButton>(a.get(), "hinzufuegen")->mapTo(a.get(), QPoint()).y(), oben);
}

// Hazards in the desktop's templates folders stall nothing: the window comes up, the offer
// lists only what can be imported, and a list whose item fails on the way goes on and
// shows the failure in the error section.
TEST_F(Fenster, GefahrenImVorlagenordnerUndFehlerBeimImport) {
    vorhandeneAnlegen();
    const fs::path xdg = testHeim() / "Vorlagen";
    const fs::path kde = testHeim() / ".local/share/templates";
    // Opening a named pipe for reading blocks until someone writes to it. If the scan opened this
    // entry like a normal file, the window would never come up, and the test would hang here
    // instead of failing.
    ASSERT_EQ(::mkfifo((kde / "x.desktop").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((xdg / "Rohr.txt").c_str(), 0600), 0);
    // The link leads to a folder that contains this very folder, so a scan that followed links
    // downwards would go round in circles. The next two are a link whose target does not exist and
    // a link to a device; neither is a file that could be copied.
    fs::create_symlink(testHeim(), xdg / "Heim");
    fs::create_symlink(testHeim() / "fehlt", xdg / "Weg.txt");
    fs::create_symlink("/dev/null", xdg / "Geraet");
    schreiben(xdg / "Verschwindet.md", "bald weg");

    auto a = ansicht();
    EXPECT_TRUE(a->isVisible());
    QTest::mouseClick(kind<QPushButton>(a.get(), "importieren"), Qt::LeftButton);
    ereignisse();
    VorlagenImport* d = a->importDialog();
    ASSERT_NE(d, nullptr);
    QStringList namen;
    for (const QCheckBox* k : d->kaestchen()) {
        namen << k->text();
    }
    // The three templates from before and Verschwindet.md are offered. The two pipes and the three
    // links are left out without a message.
    EXPECT_EQ(namen,
              (QStringList{QStringLiteral("Angebot.odt"), QStringLiteral("Lebenslauf.docx"),
                           QStringLiteral("Reisekosten.ods"), QStringLiteral("Verschwindet.md")}));
    // Gone between the offer and the click: the others go in all the same.
    fs::remove(xdg / "Verschwindet.md");
    QTest::mouseClick(d->uebernehmenKnopf(), Qt::LeftButton);
    ereignisse();
    // Four were ticked and one failed, so three rows arrive. The error text has to name the file
    // that failed, or the user could not tell which one is absent.
    EXPECT_EQ(a->eigeneZeilen().size(), 3u);
    ASSERT_TRUE(a->modell().fehler().has_value());
    auto* fehler = kind<QLabel>(a.get(), "fehlerText");
    EXPECT_TRUE(fehler->isVisible());
    EXPECT_TRUE(fehler->text().contains(QStringLiteral("Verschwindet.md")))
        << fehler->text().toStdString();
}

// ---- Large fonts ------------------------------------------------------------------------

// At the window's minimum width and a large font, the column fits the window: long labels
// wrap instead of widening it (the scroll area never scrolls sideways, so wider content
// would be cut off).
TEST_F(Fenster, GrosseSchriftPasstInDieMindestbreite) {
    // The font belongs to the whole application and outlives the views, so it is kept here and set
    // back at the end for the tests that follow in the same process.
    const QFont vorher = QApplication::font();
    for (const int punkte : {11, 14, 18}) {
        for (const bool mitEigenen : {false, true}) {
            // Emptied in each of the six rounds, because otherwise the long-named template would
            // still be there when the next size starts without own templates.
            heimLeeren();
            erweiterungSetzen(false);
            if (mitEigenen) {
                schreiben(eigen("Ein recht langer Name fuer eine eigene Vorlage.txt"), "x");
            }
            QFont gross = vorher;
            gross.setPointSize(punkte);
            // Set before the view is created, so that its labels are measured with this font from
            // the start.
            QApplication::setFont(gross);
            auto a = std::make_unique<Hauptansicht>();
            a->resize(480, 560);
            a->show();
            ereignisse();
            const auto* rollen = a->findChild<QScrollArea*>();
            ASSERT_NE(rollen, nullptr);
            EXPECT_LE(rollen->widget()->width(), rollen->viewport()->width())
                << punkte << " pt, own templates: " << mitEigenen;
            // The error label is hidden here, but whether it wraps can be asked all the same. That
            // way a long error message is covered without causing an error for each size.
            for (const char* name : {"statusText", "fehlerText"}) {
                EXPECT_TRUE(kind<QLabel>(a.get(), name)->wordWrap()) << name;
            }
        }
    }
    QApplication::setFont(vorher);
}

// ---- Switches -------------------------------------------------------------------------

TEST_F(Fenster, ZeilenschalterSchreibtDurchDieBindungUndDieZeileBleibt) {
    auto a = ansicht();
    ASSERT_FALSE(a->eingebauteZeilen().empty());
    VorlagenZeile* zeile = a->eingebauteZeilen()[2];
    // Copied out of the row, so the comparison below does not depend on what the row holds after
    // the click.
    const std::string id = zeile->vorlage().id;
    ASSERT_TRUE(zeile->schalter()->isChecked());

    QTest::mouseClick(zeile->schalter(), Qt::LeftButton);
    ereignisse();
    // The setting keeps the hidden templates and not the shown ones: switching a row off adds its
    // id, switching it on takes the id out again, and an empty list means that everything is
    // shown. It is loaded afresh here, so the check sees what was stored and not what the model
    // holds.
    EXPECT_EQ(Einstellungen::laden().ausgeblendet, std::vector<std::string>{id});
    // Same templates: the row is kept and shows the new state.
    ASSERT_EQ(a->eingebauteZeilen()[2], zeile);
    EXPECT_FALSE(zeile->schalter()->isChecked());

    // By keyboard as well.
    zeile->schalter()->setFocus();
    QTest::keyClick(zeile->schalter(), Qt::Key_Space);
    ereignisse();
    EXPECT_TRUE(Einstellungen::laden().ausgeblendet.empty());
    EXPECT_TRUE(zeile->schalter()->isChecked());
}

TEST_F(Fenster, OeffnenSchalterIstZweiseitigUndFolgtDemNeuladenBeimAktivieren) {
    auto a = ansicht();
    Schalter* oeffnen = kind<Schalter>(a.get(), "oeffnen");
    ASSERT_FALSE(oeffnen->isChecked());
    EXPECT_EQ(oeffnen->accessibleName(), L("app.oeffnen"));

    QTest::mouseClick(oeffnen, Qt::LeftButton);
    // Checked without running the event loop in between: the click itself must have changed the
    // model and the stored settings by the time it returns.
    EXPECT_TRUE(a->modell().einst().oeffnen);
    EXPECT_TRUE(Einstellungen::laden().oeffnen);

    // Changed elsewhere while the app was in the background: the next activation shows it.
    Einstellungen({}, false).speichern();
    // The signals are sent by hand, as a test run has no real change between applications.
    // Becoming inactive must not reload, so the switch still shows the old value; only the return
    // to active picks up what was stored meanwhile.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    ereignisse();
    EXPECT_TRUE(oeffnen->isChecked());
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    ereignisse();
    EXPECT_FALSE(oeffnen->isChecked());
}

TEST_F(Fenster, NamenErfragenSchalterUnterDemOeffnenSchalter) {
    schreiben(eigen("Protokoll {date}.md"), "# Protokoll\n");
    schreiben(eigen("Brief.txt"), "Hallo");
    auto a = ansicht();
    Schalter* oeffnen = kind<Schalter>(a.get(), "oeffnen");
    Schalter* erfragen = kind<Schalter>(a.get(), "nameErfragen");
    ASSERT_NE(erfragen, nullptr);
    EXPECT_FALSE(erfragen->isChecked());
    EXPECT_EQ(erfragen->accessibleName(), L("app.nameerfragen"));
    // Both positions are mapped to the view first, because y() on its own is relative to each
    // switch's parent and two parents cannot be compared.
    EXPECT_GT(erfragen->mapTo(a.get(), QPoint()).y(), oeffnen->mapTo(a.get(), QPoint()).y());

    QTest::mouseClick(erfragen, Qt::LeftButton);
    EXPECT_TRUE(Einstellungen::laden().nameErfragen);
    // The neighbouring setting has to stay as it was, which shows that each switch writes its own
    // field.
    EXPECT_FALSE(Einstellungen::laden().oeffnen);
    Einstellungen({}, false, false).speichern();
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    ereignisse();
    EXPECT_FALSE(erfragen->isChecked());

    // Only the row whose name holds a field shows an example, under the name.
    ASSERT_EQ(a->eigeneZeilen().size(), 2u);
    // The rows come sorted by name, so Brief.txt is at index 0 and the one with the field at index
    // 1.
    EXPECT_EQ(a->eigeneZeilen()[0]->beispielZeile(), nullptr);
    QLabel* beispiel = a->eigeneZeilen()[1]->beispielZeile();
    ASSERT_NE(beispiel, nullptr);
    // Looks for the first two digits of the year only, so the result does not depend on the day of
    // the run. The field has to be replaced and not merely followed by an example.
    EXPECT_TRUE(beispiel->text().contains(QStringLiteral("Protokoll 20")));
    EXPECT_FALSE(beispiel->text().contains(QStringLiteral("{date}")));
    EXPECT_TRUE(beispiel->isVisible());
}

TEST_F(Fenster, VorVerbrauchteAenderungssignaleWerdenZuEinemNeuzeichnen) {
    auto a = ansicht();
    // Written after the view was built with an empty list, so the row that appears below can come
    // from nothing but the reload.
    schreiben(eigen("Neu.md"), "# x");
    a->modell().neuLaden();
    // The redraw waits for the event loop: the fields are read after the change.
    EXPECT_TRUE(a->eigeneZeilen().empty());
    ereignisse();
    ASSERT_EQ(a->eigeneZeilen().size(), 1u);
    EXPECT_EQ(a->eigeneZeilen().front()->vorlage().quelle.filename(), "Neu.md");
}

// ---- The template row on its own ------------------------------------------------------

struct ZeilenFall {
    // The file whose name decides about the extension line, the expected text of that line, and
    // whether the row is given a callback for removing.
    const char* datei;
    const char* endung;  // nullptr: no extension line
    bool mitEntfernen;
};

// Needs neither model nor view: the state behind the switch is a local variable of the test,
// reached through the binding.
class Zeile : public ::testing::TestWithParam<ZeilenFall> {};

TEST_P(Zeile, EndungszeilePapierkorbUndSchalterAmEnde) {
    const ZeilenFall fall = GetParam();
    const fs::path ort = schreiben(testHeim() / fall.datei, "x");
    // Stands in for the model. The binding's getter reads it, its setter changes it and notes the
    // value in geschrieben. The lambdas hold references, so these variables are declared before
    // the row and thus destroyed after it.
    bool sichtbar = true;
    std::vector<bool> geschrieben;
    int entfernt = 0;
    // Left empty unless the case asks for removal. An empty function is what tells the row to
    // build no trash button.
    std::function<void()> entfernen;
    if (fall.mitEntfernen) {
        entfernen = [&] { ++entfernt; };
    }
    // The display name has nothing in common with the file name, so the checks below can tell that
    // the label comes from the name and the extension line from the path.
    VorlagenZeile z(Vorlage("eigen:x", "Anzeigename", ort, false),
                    Bindung{[&] { return sichtbar; },
                            [&](bool w) {
                                geschrieben.push_back(w);
                                sichtbar = w;
                            }},
                    entfernen);
    z.resize(400, 40);
    z.show();

    EXPECT_EQ(kind<QLabel>(&z, "name")->text(), QStringLiteral("Anzeigename"));
    EXPECT_FALSE(kind<QLabel>(&z, "symbol")->pixmap().isNull());
    if (fall.endung != nullptr) {
        ASSERT_NE(z.endungsZeile(), nullptr);
        EXPECT_EQ(z.endungsZeile()->text(), QString::fromLatin1(fall.endung));
    } else {
        EXPECT_EQ(z.endungsZeile(), nullptr);
    }

    // The switch is the last element; the trash button, when present, stands just before it.
    QLayout* reihe = z.layout();
    // Keeps the index count() - 2 below from going under zero. Entries of a layout that are only
    // spacing return null from widget(), so comparing with the button also rules out a gap between
    // the two.
    ASSERT_GE(reihe->count(), 2);
    EXPECT_EQ(reihe->itemAt(reihe->count() - 1)->widget(), z.schalter());
    if (fall.mitEntfernen) {
        ASSERT_NE(z.entfernenKnopf(), nullptr);
        EXPECT_EQ(reihe->itemAt(reihe->count() - 2)->widget(), z.entfernenKnopf());
        EXPECT_EQ(z.entfernenKnopf()->toolTip(), L("app.entfernen"));
        QTest::mouseClick(z.entfernenKnopf(), Qt::LeftButton);
        EXPECT_EQ(entfernt, 1);
    } else {
        EXPECT_EQ(z.entfernenKnopf(), nullptr);
        // Also finds a button that was built and then hidden or left out of the layout: without a
        // callback none may exist at all.
        EXPECT_EQ(z.findChild<QToolButton*>(), nullptr);
    }

    // Flipping writes the negated value through the binding, and nothing else happens.
    EXPECT_TRUE(z.schalter()->isChecked());
    QTest::mouseClick(z.schalter(), Qt::LeftButton);
    // Compares the whole record and not just the last value. If setting the switch after the write
    // triggered a second write, the list would hold two entries.
    EXPECT_EQ(geschrieben, std::vector<bool>{false});
    EXPECT_FALSE(z.schalter()->isChecked());
    EXPECT_EQ(entfernt, fall.mitEntfernen ? 1 : 0);
    // A binding that refuses a write keeps the switch where the binding says.
    sichtbar = false;
    z.aktualisieren();
    EXPECT_FALSE(z.schalter()->isChecked());
}

// Only the last extension counts, so archiv.tar.gz shows .gz, and a name without a dot, such as
// leer, gets no extension line at all.
INSTANTIATE_TEST_SUITE_P(Fenster, Zeile,
                         ::testing::Values(ZeilenFall{"leer", nullptr, false},
                                           ZeilenFall{"text.txt", ".txt", false},
                                           ZeilenFall{"Brief.docx", ".docx", true},
                                           ZeilenFall{"archiv.tar.gz", ".gz", true}));

// A shortened name carries its full text as a tooltip. The width it is measured against
// follows a new text and a new font, not only a new size.
TEST(KurzTextTest, TooltipNurSolangeGekuerzt) {
    KurzText t(QStringLiteral("Ein recht langer Vorlagenname.docx"));
    t.show();
    // The width of the full text in the label's own font. Being 20 pixels wider leaves room for
    // all of it, and half of it forces shortening, whichever font the system provides.
    const int voll = t.fontMetrics().horizontalAdvance(t.text());
    t.resize(voll + 20, 30);
    EXPECT_TRUE(t.toolTip().isEmpty());
    t.resize(voll / 2, 30);
    EXPECT_EQ(t.toolTip(), t.text());

    t.setText(QStringLiteral("Kurz"));
    // One pixel wider than before on purpose: Qt sends no resize event when the size stays the
    // same, and the tooltip would not be worked out again for the new text.
    t.resize(voll / 2 + 1, 30);
    EXPECT_TRUE(t.toolTip().isEmpty());

    QFont gross = t.font();
    gross.setPointSizeF(gross.pointSizeF() * 8);
    // Makes sure that the short text really is too wide in the large font. Without this the last
    // check would say nothing about the font having been taken into account.
    ASSERT_GT(QFontMetrics(gross).horizontalAdvance(t.text()), voll / 2 + 2);
    t.setFont(gross);
    t.resize(voll / 2 + 2, 30);
    EXPECT_EQ(t.toolTip(), QStringLiteral("Kurz"));
}

// ---- Drops ----------------------------------------------------------------------------

QByteArray uriListe(const Pfade& pfade) {
    QByteArray liste;
    for (const fs::path& p : pfade) {
        liste += QUrl::fromLocalFile(QString::fromStdString(p.string())).toEncoded() + "\r\n";
    }
    return liste;
}

// Sends a drag entering and moving over the view and, when it was accepted, the drop.
// True when the drop was taken.
bool ablegen(QWidget* ziel, QMimeData* daten) {
    // The events go straight to the widget, without the window system. Copy and move are both on
    // offer, and the answer has to be copy at every stage, because after an accepted move the
    // source may delete the originals.
    const QPoint mitte = ziel->rect().center();
    QDragEnterEvent betreten(mitte, Qt::CopyAction | Qt::MoveAction, daten, Qt::LeftButton,
                             Qt::NoModifier);
    QCoreApplication::sendEvent(ziel, &betreten);
    // A real drag sends neither moves nor a drop to a widget that has refused the enter event, so
    // the sequence ends here as well.
    if (!betreten.isAccepted()) {
        return false;
    }
    EXPECT_EQ(betreten.dropAction(), Qt::CopyAction);
    for (int i = 0; i < 3; ++i) {
        QDragMoveEvent bewegen(mitte + QPoint(i, i), Qt::CopyAction | Qt::MoveAction, daten,
                               Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(ziel, &bewegen);
        EXPECT_TRUE(bewegen.isAccepted());
        EXPECT_EQ(bewegen.dropAction(), Qt::CopyAction);
    }
    QDropEvent ablage(QPointF(mitte), Qt::CopyAction | Qt::MoveAction, daten, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(ziel, &ablage);
    // An accepted enter does not promise an accepted drop: whether the list names a local file is
    // known only once it has been read, and that happens at the drop.
    if (!ablage.isAccepted()) {
        return false;
    }
    EXPECT_EQ(ablage.dropAction(), Qt::CopyAction);
    return true;
}

// Counts how often the dragged URI list itself is asked for.
class ZaehlendeDaten : public QMimeData {
  public:
    // Mutable because retrieveData() is const, yet has to count.
    mutable int abrufe = 0;

  protected:
    // Reading the data ends up here, whether through data() or through urls(). Asking merely
    // whether a format is on offer does not, so that is not counted.
    QVariant retrieveData(const QString& format, QMetaType typ) const override {
        if (format == QLatin1String(kUriListe)) {
            ++abrufe;
        }
        return QMimeData::retrieveData(format, typ);
    }
};

class Ablegen : public Fenster {
  protected:
    // Creates the files outside the templates folder, with their own name as content, and returns
    // the paths in the order given.
    Pfade quellen(std::initializer_list<const char*> namen) {
        Pfade p;
        for (const char* n : namen) {
            p.push_back(schreiben(testHeim() / "quelle" / n, n));
        }
        return p;
    }

    // The spy keeps each emission as a list of variants. The first argument is the list of paths,
    // so the result has one entry for each emission, in the order they came.
    static std::vector<Pfade> aufrufe(const QSignalSpy& spion) {
        std::vector<Pfade> ergebnis;
        for (const QList<QVariant>& aufruf : spion) {
            ergebnis.push_back(aufruf.at(0).value<Pfade>());
        }
        return ergebnis;
    }
};

TEST_F(Ablegen, DreiDateienGebenEinenAufrufMitDreiOrten) {
    auto a = ansicht();
    QSignalSpy spion(a.get(), &Hauptansicht::abgegeben);
    const Pfade drei = quellen({"eins.txt", "zwei.md", "drei.csv"});
    QMimeData daten;
    daten.setData(QString::fromLatin1(kUriListe), uriListe(drei));
    ASSERT_TRUE(ablegen(a.get(), &daten));

    // The drop event returns before the files are handed over, so the rows have to be waited for.
    // The extra event pass after it gives a wrongly sent second call the chance to be counted.
    ASSERT_TRUE(warten([&] { return a->eigeneZeilen().size() == 3; }));
    ereignisse();
    ASSERT_EQ(spion.size(), 1);
    Pfade erhalten = aufrufe(spion).front();
    // Both sides are sorted because the order in which the paths are handed over is not part of
    // what is checked here.
    std::sort(erhalten.begin(), erhalten.end());
    Pfade erwartet = drei;
    std::sort(erwartet.begin(), erwartet.end());
    EXPECT_EQ(erhalten, erwartet);
    // The originals stay where they were.
    for (const fs::path& p : drei) {
        EXPECT_TRUE(fs::exists(p));
    }
}

TEST_F(Ablegen, ZweiSchnelleAbwuerfeGebenZweiAufrufeMitJeDenEigenenOrten) {
    auto a = ansicht();
    QSignalSpy spion(a.get(), &Hauptansicht::abgegeben);
    const Pfade erste = quellen({"a.txt", "b.txt"});
    const Pfade zweite = quellen({"c.txt"});
    QMimeData eins;
    eins.setData(QString::fromLatin1(kUriListe), uriListe(erste));
    QMimeData zwei;
    zwei.setData(QString::fromLatin1(kUriListe), uriListe(zweite));
    // No event loop runs between the two drops, so the second begins before the first has been
    // handed over. If both gathered their paths in one place, they would mix or arrive as a single
    // call.
    ASSERT_TRUE(ablegen(a.get(), &eins));
    ASSERT_TRUE(ablegen(a.get(), &zwei));

    ASSERT_TRUE(warten([&] { return spion.size() == 2; }));
    ereignisse();
    EXPECT_EQ(spion.size(), 2);
    std::vector<Pfade> erhalten = aufrufe(spion);
    for (Pfade& p : erhalten) {
        std::sort(p.begin(), p.end());
    }
    // Sorted by length, longest first, since either call may arrive first: the one with two paths
    // is then at index 0 and the one with a single path at index 1.
    std::sort(erhalten.begin(), erhalten.end(),
              [](const Pfade& x, const Pfade& y) { return x.size() > y.size(); });
    EXPECT_EQ(erhalten[0], erste);
    EXPECT_EQ(erhalten[1], zweite);
    EXPECT_EQ(a->modell().eigene().size(), 3u);
}

TEST_F(Ablegen, EinEintragOhneDateiWirdUebersprungen) {
    auto a = ansicht();
    QSignalSpy spion(a.get(), &Hauptansicht::abgegeben);
    const Pfade gut = quellen({"gut1.txt", "gut2.txt"});
    QByteArray liste = uriListe({gut[0]});
    // The web address stands between two files, which shows that reading goes on after the skipped
    // line and does not stop there.
    liste += "https://example.org/seite.html\r\n";
    liste += uriListe({gut[1]});
    QMimeData daten;
    daten.setData(QString::fromLatin1(kUriListe), liste);
    ASSERT_TRUE(ablegen(a.get(), &daten));
    ASSERT_TRUE(warten([&] { return spion.size() == 1; }));
    Pfade erhalten = aufrufe(spion).front();
    std::sort(erhalten.begin(), erhalten.end());
    EXPECT_EQ(erhalten, gut);
    ereignisse();
    EXPECT_FALSE(a->modell().fehler().has_value());
}

TEST_F(Ablegen, DieListeWirdEinmalGelesenBeimAblegen) {
    auto a = ansicht();
    QSignalSpy spion(a.get(), &Hauptansicht::abgegeben);
    ZaehlendeDaten daten;
    daten.setData(QString::fromLatin1(kUriListe), uriListe(quellen({"einmal.txt"})));
    const QPoint mitte = a->rect().center();
    QDragEnterEvent betreten(mitte, Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(a.get(), &betreten);
    for (int i = 0; i < 5; ++i) {
        QDragMoveEvent bewegen(mitte, Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(a.get(), &bewegen);
    }
    // Moves come many times during a drag, and reading the list may mean fetching it from another
    // process. Entering and five moves must therefore make do with the offered formats; the drop
    // then reads the list exactly once.
    EXPECT_EQ(daten.abrufe, 0);
    QDropEvent ablage(QPointF(mitte), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(a.get(), &ablage);
    EXPECT_EQ(daten.abrufe, 1);
    ASSERT_TRUE(warten([&] { return spion.size() == 1; }));
}

TEST_F(Ablegen, TextUndWebverweiseWerdenAbgelehnt) {
    auto a = ansicht();
    QSignalSpy spion(a.get(), &Hauptansicht::abgegeben);
    QMimeData text;
    // A path as plain text is not a URI list, even if the file exists.
    text.setText(QStringLiteral("/etc/hostname"));
    EXPECT_FALSE(ablegen(a.get(), &text));
    QMimeData web;
    // This and the next one do offer a URI list, so they look like files until the drop reads
    // them. A web address and a file on another host both leave no local path, and the drop is
    // refused.
    web.setUrls({QUrl(QStringLiteral("https://example.org/vorlage.docx"))});
    EXPECT_FALSE(ablegen(a.get(), &web));
    QMimeData fremd;
    fremd.setData(QString::fromLatin1(kUriListe), "file://anderer-rechner/home/x.txt\r\n");
    EXPECT_FALSE(ablegen(a.get(), &fremd));
    // A hand-over comes through the event loop, so the loop has to run for a moment before the
    // absence of a call means anything.
    QTest::qWait(50);
    EXPECT_EQ(spion.size(), 0);
}

// One line of a URI list and the path expected from it; nullopt means that the line gives no file.
// The path is a std::string because it is compared byte by byte and need not be valid UTF-8.
struct OrtFall {
    const char* zeile;
    std::optional<std::string> ort;
};

class LokaleDatei : public ::testing::TestWithParam<OrtFall> {};

TEST_P(LokaleDatei, ZeileDerUriListe) {
    const OrtFall fall = GetParam();
    const auto ort = lokaleDatei(QByteArrayView(fall.zeile));
    if (fall.ort) {
        ASSERT_TRUE(ort.has_value()) << fall.zeile;
        EXPECT_EQ(ort->native(), *fall.ort);
    } else {
        EXPECT_FALSE(ort.has_value()) << fall.zeile;
    }
}

// Percent codes become bytes: %20 a space, %23 a #, and %FF the single byte 0xFF. Scheme and
// localhost are accepted in this spelling, any other host is not. The final slash goes, since
// std::filesystem gives /ordner/ an empty file name. %00 is refused because system calls would end
// the path there. In "\xFFkaputt" the escape stops at the k; a letter from a to f would be read as
// part of it.
INSTANTIATE_TEST_SUITE_P(
    Ablegen, LokaleDatei,
    ::testing::Values(OrtFall{"file:///home/a/Brief.docx", "/home/a/Brief.docx"},
                      OrtFall{"file:///tmp/mit%20Leerzeichen.txt", "/tmp/mit Leerzeichen.txt"},
                      OrtFall{"FILE://localhost/etc/x", "/etc/x"},
                      OrtFall{"file:///a/%FFkaputt", std::string("/a/\xFFkaputt")},
                      OrtFall{"file:///a/%23nummer%3F", "/a/#nummer?"},
                      OrtFall{"file:///ordner/", "/ordner"}, OrtFall{"file:///a%00b", std::nullopt},
                      OrtFall{"file://rechner/etc/x", std::nullopt},
                      OrtFall{"https://example.org/x", std::nullopt},
                      OrtFall{"# kommentar", std::nullopt}, OrtFall{"", std::nullopt}));

TEST(Sammler, SammeltUnterDerSperreVonVielenFaeden) {
    Sammler s;
    std::vector<std::thread> faeden;
    for (int f = 0; f < 8; ++f) {
        // The collector is shared by reference, but the thread's number is copied, as the loop
        // variable goes on changing while the thread runs.
        faeden.emplace_back([&s, f] {
            for (int i = 0; i < 100; ++i) {
                s.dazu(fs::path("/f" + std::to_string(f) + "/" + std::to_string(i)));
            }
        });
    }
    for (auto& t : faeden) {
        t.join();
    }
    // 8 threads with 100 different paths each. An insertion lost between threads would make the
    // number smaller; all threads are joined first, so nothing is still being added.
    EXPECT_EQ(s.alle().size(), 800u);
}

TEST(Annehmen, LeereListeGibtEinenAufrufMitNichts) {
    QObject kontext;
    std::vector<Pfade> aufrufe;
    annehmen(QByteArray(), &kontext, [&](Pfade p) { aufrufe.push_back(std::move(p)); });
    // Not at once: the hand-off always comes through the event loop.
    EXPECT_TRUE(aufrufe.empty());
    ASSERT_TRUE(warten([&] { return !aufrufe.empty(); }));
    ereignisse();
    ASSERT_EQ(aufrufe.size(), 1u);
    // An empty list still gives one call, with no paths in it, so whoever waits for the result is
    // not left waiting.
    EXPECT_TRUE(aufrufe.front().empty());
}

TEST(Annehmen, OhneKontextKeinAufruf) {
    auto kontext = std::make_unique<QObject>();
    int aufrufe = 0;
    annehmen("file:///x\r\n", kontext.get(), [&](const Pfade&) { ++aufrufe; });
    // The context goes before the event loop has had a turn, so the pending hand-over has to be
    // dropped. This is what protects a callback that uses an object which no longer exists.
    kontext.reset();
    QTest::qWait(100);
    EXPECT_EQ(aufrufe, 0);
}

// ---- The stand-in for the system's extension settings -----------------------------------

class VerwaltungTest : public Fenster {
  protected:
    fs::path programme = testHeim() / "programme";
    // Read when the fixture is constructed, which is before SetUp changes PATH. googletest builds
    // a new fixture for each test, so it holds the value that TearDown has to put back.
    QByteArray alterPfad = qgetenv("PATH");

    void SetUp() override {
        Fenster::SetUp();
        fs::remove_all(programme);
        fs::create_directories(programme);
        // Put in front, so the test's own programs are found first, while everything else in PATH
        // stays within reach. The folder lies in the test home and so has to be created after the
        // base class has emptied it.
        qputenv("PATH", QByteArray::fromStdString(programme.string()) + ":" + alterPfad);
    }
    void TearDown() override {
        qputenv("PATH", alterPfad);
        Fenster::TearDown();
    }
    // A program of that name in PATH: a copy of sleep, so it can also run under that name.
    fs::path programm(const char* name) {
        const fs::path ziel = programme / name;
        // Copying keeps the permissions, so the result can be executed, which a search through
        // PATH for programs depends on.
        fs::copy_file("/bin/sleep", ziel, fs::copy_options::overwrite_existing);
        return ziel;
    }
};

TEST_F(VerwaltungTest, ListetGefundeneDateimanagerMitModulstand) {
    programm("fm-eins");
    const fs::path modul = schreiben(programme / "modul-eins.so", "x");
    std::vector<Dateimanager> liste{
        {"app.verwaltung.nautilus", "fm-eins", modul, "fm-eins -q"},
        {"app.verwaltung.dolphin", "fm-nicht-da", modul, "x"},
    };
    bool an = false;
    std::vector<bool> gesetzt;
    Verwaltung v([&] { return an; },
                 [&](bool w) {
                     gesetzt.push_back(w);
                     an = w;
                 },
                 liste);
    v.show();
    ereignisse();
    EXPECT_EQ(v.windowTitle(), L("app.verwaltung.titel"));
    const QWidget* eins = kind<QWidget>(&v, "app.verwaltung.nautilus");
    ASSERT_NE(eins, nullptr);
    EXPECT_EQ(kind<QLabel>(eins, "stand")->text(), L("app.verwaltung.installiert"));
    // A restart is suggested only for a running file manager, and fm-eins merely exists as a file.
    EXPECT_EQ(kind<QLabel>(eins, "neustart"), nullptr);
    // A file manager whose program is not in PATH gets no row at all, even though its module file
    // is there.
    EXPECT_EQ(kind<QWidget>(&v, "app.verwaltung.dolphin"), nullptr);

    EXPECT_FALSE(v.schalter()->isChecked());
    QTest::mouseClick(v.schalter(), Qt::LeftButton);
    EXPECT_EQ(gesetzt, std::vector<bool>{true});
    EXPECT_TRUE(v.schalter()->isChecked());

    fs::remove(modul);
    v.aktualisieren();
    ereignisse();
    // The row is looked up again and not reached through eins, since refreshing may have replaced
    // it. The program is still found, so the row stays and only its state changes.
    EXPECT_EQ(kind<QLabel>(kind<QWidget>(&v, "app.verwaltung.nautilus"), "stand")->text(),
              L("app.verwaltung.fehlt"));
}

// The build's module table: every file manager has its name in the string table, and the
// dialog lists exactly those whose module this build makes, at the host's module folder.
TEST(Dateimanager, TabelleDerModule) {
    std::size_t gebaut = 0;
    for (const Module::Modul& modul : Module::alle) {
        // A text equal to its key counts as an absent entry in the string table.
        EXPECT_NE(L(std::string(modul.name).c_str()).toStdString(), modul.name);
        gebaut += modul.gebaut ? 1 : 0;
    }
    const std::vector<Dateimanager> liste = bekannteDateimanager();
    ASSERT_EQ(liste.size(), gebaut);
    for (const Dateimanager& dm : liste) {
        EXPECT_TRUE(dm.modul.is_absolute()) << dm.modul;
        EXPECT_EQ(dm.modul.extension(), ".so") << dm.modul;
    }
}

TEST_F(VerwaltungTest, KeinDateimanagerGefunden) {
    Verwaltung v([] { return true; }, [](bool) {},
                 {{"app.verwaltung.nautilus", "fm-gibt-es-nicht", "/nirgends", "x"}});
    EXPECT_NE(kind<QLabel>(&v, "keiner"), nullptr);
    // The extension can still be switched when no file manager was found.
    EXPECT_TRUE(v.schalter()->isChecked());
}

TEST_F(VerwaltungTest, LaufenderDateimanagerAelterAlsDasModulBrauchtEinenNeustart) {
    const fs::path fm = programm("fb-test-fm");
    QProcess prozess;
    prozess.start(QString::fromStdString(fm.string()), {QStringLiteral("30")});
    ASSERT_TRUE(prozess.waitForStarted());
    // That the process was started does not yet mean that it can be found under its name, so the
    // test waits until the lookup sees it.
    ASSERT_TRUE(warten([] { return laeuftSeit("fb-test-fm").has_value(); }));
    // Process start times have a resolution of one clock tick; install clearly later.
    QTest::qWait(1100);
    // Written more than a second after the process started, so the running process cannot have
    // loaded this file: the module is installed, but a restart is needed.
    const fs::path modul = schreiben(programme / "modul.so", "x");
    const Dateimanager dm{"app.verwaltung.nautilus", "fb-test-fm", modul, "fb-test-fm -q"};
    const ModulStand stand = untersuchen(dm);
    EXPECT_TRUE(stand.vorhanden);
    EXPECT_TRUE(stand.installiert);
    EXPECT_TRUE(stand.neustartNoetig);

    Verwaltung v([] { return true; }, [](bool) {}, {dm});
    const QLabel* neustart = kind<QLabel>(&v, "neustart");
    ASSERT_NE(neustart, nullptr);
    EXPECT_TRUE(neustart->text().contains(QStringLiteral("fb-test-fm -q")));

    prozess.kill();
    // Also collects the ended child. Otherwise it would remain in the process table and could
    // still be taken for a running file manager.
    prozess.waitForFinished();
    EXPECT_FALSE(untersuchen(dm).neustartNoetig);
}

TEST_F(Fenster, EinstellungsknopfOeffnetDieVerwaltungUndIhrSchalterGehtUeberDasWerkzeug) {
    erweiterungSetzen(true);
    auto a = ansicht();
    QTest::mouseClick(kind<QPushButton>(a.get(), "systemeinstellungen"), Qt::LeftButton);
    ereignisse();
    Verwaltung* v = a->verwaltung();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->schalter()->isChecked());

    QTest::mouseClick(v->schalter(), Qt::LeftButton);
    // The tool has run by the time the click returns. Model, dialog and main window follow with
    // the next event pass, without the one-second delay of the switch-on button.
    EXPECT_FALSE(Register::eingeschaltet(erweiterungsKennung));
    ereignisse();
    EXPECT_FALSE(a->modell().erweiterungAn());
    EXPECT_FALSE(v->schalter()->isChecked());
    EXPECT_TRUE(kind<QPushButton>(a.get(), "einschalten")->isVisible());
    v->close();
}

// A bare X server's platform names hicolor, the base theme that holds applications' own
// icons only: the window takes an installed full theme instead, as where none is named.
TEST(Symbolthema, DieHicolorBasisGiltAlsKeinDesktopThema) {
    // Theme name, search paths and fallback belong to the whole process, and the call under test
    // may change them, so all three are kept and put back at the end.
    const QString vorher = QIcon::themeName();
    const QStringList pfadeVorher = QIcon::themeSearchPaths();
    const QString ersatzVorher = QIcon::fallbackThemeName();
    for (const QString& gemeldet : {QString(), QStringLiteral("hicolor")}) {
        SCOPED_TRACE(gemeldet.toStdString());
        QIcon::setThemeName(gemeldet);
        symbolthemaEinrichten();
        // Still hicolor and no generic text icon means that there was no full theme to choose, so
        // there is nothing to check. If the icon can be found while the name is still hicolor, the
        // test goes on and fails.
        if (QIcon::themeName() == QLatin1String("hicolor") &&
            !QIcon::hasThemeIcon(QStringLiteral("text-x-generic"))) {
            GTEST_SKIP() << "no full icon theme installed";
        }
        EXPECT_NE(QIcon::themeName(), QLatin1String("hicolor"));
        EXPECT_TRUE(QIcon::hasThemeIcon(QStringLiteral("text-x-generic")));
        // Idempotent: a second call keeps the theme it picked.
        const QString gewaehlt = QIcon::themeName();
        symbolthemaEinrichten();
        EXPECT_EQ(QIcon::themeName(), gewaehlt);
    }
    QIcon::setThemeName(vorher);
    QIcon::setThemeSearchPaths(pfadeVorher);
    QIcon::setFallbackThemeName(ersatzVorher);
}

}  // namespace
}  // namespace frischblatt::fenster

int main(int argc, char** argv) {
    return testMain(argc, argv);
}
