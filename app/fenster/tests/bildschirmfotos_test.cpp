// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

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

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/fenster/farbschema.hpp"
#include "frischblatt/fenster/gruppe.hpp"
#include "frischblatt/fenster/schalter.hpp"
#include "frischblatt/fenster/verwaltung.hpp"
#include "frischblatt/fenster/vorlagen_import.hpp"
#include "frischblatt/fenster/vorlagen_zeile.hpp"
#include "testhilfe.hpp"

// Writes the window in its main states as PNG files for a reader to look at, one set per
// run: in the language the run is started with (LANGUAGE), in the colour scheme it names
// (FRISCHBLATT_TEST_SCHEMA: hell or dunkel) and at its scale (QT_SCALE_FACTOR); each at the
// window's ideal size, scrolled to the part that matters, and at the full length of its
// content. At every scale and font size from 11 to 18 pt nothing overlaps or is cut, and
// the icons are drawn at the screen's pixel density.
namespace frischblatt::fenster {
namespace {

using namespace test;
namespace fs = std::filesystem;

QString sprache() {
    const char* s = std::getenv("LANGUAGE");
    return s != nullptr && *s != '\0' ? QString::fromLatin1(s).section(QLatin1Char(':'), 0, 0)
                                      : QStringLiteral("en");
}

Schema schema() {
    return qEnvironmentVariable("FRISCHBLATT_TEST_SCHEMA") == QLatin1String("dunkel")
               ? Schema::dunkel
               : Schema::hell;
}

// "-en", "-de-dunkel-200", "-en-wayland": language, then the scheme, the scale and the
// platform where they are not the default ones.
QString endung() {
    QString e = QLatin1Char('-') + sprache();
    if (schema() == Schema::dunkel) {
        e += QStringLiteral("-dunkel");
    }
    const qreal massstab = qApp->devicePixelRatio();
    if (massstab != 1.0) {
        e += QLatin1Char('-') + QString::number(qRound(massstab * 100));
    }
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        e += QLatin1Char('-') + QGuiApplication::platformName();
    }
    return e;
}

class Bildschirmfotos : public ::testing::Test {
  protected:
    void SetUp() override {
        heimLeeren();
        farbschemaAnwenden(schema());
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(FRISCHBLATT_BILDSCHIRMFOTOS)));
    }
    void TearDown() override { heimLeeren(); }

    static std::unique_ptr<Hauptansicht> ansicht() {
        auto a = std::make_unique<Hauptansicht>();
        a->resize(520, 720);
        a->show();
        ereignisse();
        angebotAbwarten(*a);
        return a;
    }

    // A compositor answers a new size of a shown window on its next configure, and one
    // still on its way with the old size undoes it: ask again until the size holds.
    static void groesseSetzen(QWidget* w, QSize groesse) {
        w->resize(groesse);
        warten(
            [&] {
                if (w->size() != groesse) {
                    w->resize(groesse);
                }
                QTest::qWait(50);
                return w->size() == groesse;
            },
            5000);
        ereignisse();
    }

    static void speichern(QWidget* w, const QString& name, QSize erwartet) {
        ereignisse();
        const QString datei = QStringLiteral(FRISCHBLATT_BILDSCHIRMFOTOS "/") + name + endung() +
                              QStringLiteral(".png");
        // A compositor's configure that arrives late may still undo the size: ask for it
        // again and grab at once, without handing the event loop another turn.
        for (int versuch = 0; versuch < 5 && w->size() != erwartet; ++versuch) {
            groesseSetzen(w, erwartet);
        }
        const QImage bild = w->grab().toImage();
        // In device pixels: twice the size at 200 %.
        EXPECT_EQ(bild.size(), erwartet * w->devicePixelRatioF());
        ASSERT_TRUE(bild.save(datei)) << datei.toStdString();
        EXPECT_GT(QFileInfo(datei).size(), 1000);
    }

    // The window at its ideal size, scrolled to `ziel` (or the top), and the whole column.
    static void fotografieren(Hauptansicht* a, const QString& name, QWidget* ziel = nullptr) {
        auto* rollen = a->findChild<QScrollArea*>();
        ereignisse();
        if (ziel != nullptr) {
            rollen->ensureWidgetVisible(ziel, 0, 20);
        } else {
            rollen->verticalScrollBar()->setValue(0);
        }
        speichern(a, name, QSize(520, 720));

        const int hoehe = rollen->widget()->sizeHint().height();
        groesseSetzen(a, QSize(520, hoehe));
        speichern(a, name + QStringLiteral("-ganz"), QSize(520, hoehe));
        groesseSetzen(a, QSize(520, 720));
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
    speichern(v, QStringLiteral("5-verwaltung"), v->size());
    v->close();
}

TEST_F(Bildschirmfotos, ImportAngebotUndDialog) {
    erweiterungSetzen(true);
    vorhandeneAnlegen();
    {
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
    d->kaestchen()[1]->setChecked(false);
    d->adjustSize();
    ereignisse();
    speichern(d, QStringLiteral("8-import-dialog"), d->size());
    d->close();
}

// "Ask for a name" switched on, and an own template whose name holds a date field with
// the example of its result under it.
TEST_F(Bildschirmfotos, NamenErfragenUndBeispiel) {
    erweiterungSetzen(true);
    schreiben(Ablage::eigeneVorlagen() / "Protokoll {date}.md", "# Protokoll\n");
    auto a = ansicht();
    QTest::mouseClick(kind<Schalter>(a.get(), "nameErfragen"), Qt::LeftButton);
    ereignisse();
    ASSERT_TRUE(a->modell().einst().nameErfragen);
    ASSERT_EQ(a->eigeneZeilen().size(), 1u);
    ASSERT_NE(a->eigeneZeilen()[0]->beispielZeile(), nullptr);
    fotografieren(a.get(), QStringLiteral("9-namen-erfragen"),
                  kind<QPushButton>(a.get(), "hinzufuegen"));
}

// Widgets that are laid out side by side or one below the other must not overlap, a text
// must get the room it needs (a wrapping label its height for its width; a button its
// size), and an icon must be drawn for the screen's pixel density.
void ueberpruefen(QWidget* w, std::vector<std::string>& fehler) {
    const auto name = [](const QWidget* x) {
        return std::string(x->metaObject()->className()) + " '" + x->objectName().toStdString() +
               "'";
    };
    std::vector<QWidget*> kinder;
    for (QObject* o : w->children()) {
        auto* k = qobject_cast<QWidget*>(o);
        if (k != nullptr && k->isVisible() && !k->isWindow()) {
            kinder.push_back(k);
        }
    }
    for (std::size_t i = 0; i < kinder.size(); ++i) {
        for (std::size_t j = i + 1; j < kinder.size(); ++j) {
            if (kinder[i]->geometry().intersects(kinder[j]->geometry())) {
                fehler.push_back(name(kinder[i]) + " overlaps " + name(kinder[j]));
            }
        }
        ueberpruefen(kinder[i], fehler);
    }
    const qreal dichte = w->devicePixelRatioF();
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (!l->pixmap().isNull() && l->pixmap().devicePixelRatio() < dichte) {
            fehler.push_back(name(l) + ": icon drawn for a lower pixel density");
        }
        // A label that shortens its text on purpose (KurzText) is left out.
        if (l->metaObject() == &QLabel::staticMetaObject && !l->text().isEmpty()) {
            if (l->wordWrap() ? l->height() < l->heightForWidth(l->width())
                              : l->width() < l->sizeHint().width()) {
                fehler.push_back(name(l) + " '" + l->text().toStdString() + "' is cut");
            }
        }
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->width() < b->sizeHint().width() || b->height() < b->sizeHint().height()) {
            fehler.push_back(name(b) + " '" + b->text().toStdString() + "' is cut: " +
                             std::to_string(b->width()) + "x" + std::to_string(b->height()) +
                             " < " + std::to_string(b->sizeHint().width()) + "x" +
                             std::to_string(b->sizeHint().height()) + " in " +
                             std::to_string(b->parentWidget()->width()) + "x" +
                             std::to_string(b->parentWidget()->height()));
        }
        if (!b->icon().isNull() &&
            b->icon().pixmap(b->iconSize(), dichte).devicePixelRatio() < dichte) {
            fehler.push_back(name(b) + ": icon drawn for a lower pixel density");
        }
    }
}

TEST_F(Bildschirmfotos, NichtsUeberlapptVon11Bis18Punkt) {
    erweiterungSetzen(false);
    vorhandeneAnlegen();
    schreiben(Ablage::eigeneVorlagen() / "Ein recht langer Name einer eigenen Vorlage.docx", "x");
    schreiben(Ablage::eigeneVorlagen() / "Notizen.md", "# x\n");
    const QFont vorher = QApplication::font();
    for (int punkte = 11; punkte <= 18; ++punkte) {
        QFont f = vorher;
        f.setPointSize(punkte);
        QApplication::setFont(f);
        auto a = std::make_unique<Hauptansicht>();
        // The main window's minimum size.
        a->resize(480, 560);
        a->show();
        angebotAbwarten(*a);
        // Rows that change between one and two lines ask for a new layout once more.
        for (int runde = 0; runde < 5; ++runde) {
            ereignisse();
        }
        auto* spalte = a->findChild<QScrollArea*>()->widget();
        std::vector<std::string> fehler;
        ueberpruefen(spalte, fehler);
        for (const std::string& meldung : fehler) {
            ADD_FAILURE() << punkte << " pt: " << meldung;
        }
        if (punkte == 18) {
            groesseSetzen(a.get(), QSize(520, 720));
            fotografieren(a.get(), QStringLiteral("9-18pt"));
        }
    }
    QApplication::setFont(vorher);
}

// A thousand own templates of ten kinds, scrolled to the middle of the list.
TEST_F(Bildschirmfotos, TausendEigeneVorlagen) {
    erweiterungSetzen(true);
    const char* arten[] = {"txt", "md", "docx", "xlsx", "odt", "html", "py", "sh", "json", "csv"};
    for (int i = 0; i < 1000; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Vorlage %04d.%s", i, arten[i % 10]);
        schreiben(Ablage::eigeneVorlagen() / name, "x");
    }
    auto a = ansicht();
    // Rows beyond the first screenfuls come in batches after the window is shown.
    ASSERT_TRUE(warten([&] { return a->eigeneZeilen().size() == 1000u; }, 120000));
    auto* rollen = a->findChild<QScrollArea*>();
    ereignisse();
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
    QProgressDialog* d = a->fortschritt();
    ASSERT_NE(d, nullptr);
    d->adjustSize();
    QCoreApplication::processEvents();
    speichern(d, QStringLiteral("10-fortschritt"), d->size());
    auto* abbrechen = d->findChild<QPushButton*>();
    ASSERT_NE(abbrechen, nullptr);
    EXPECT_EQ(abbrechen->text(), L("app.kopieren.abbrechen"));
    QTest::mouseClick(abbrechen, Qt::LeftButton);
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
