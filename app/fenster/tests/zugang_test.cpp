// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// The window through Qt's accessibility interface, as screen readers see it, and with the
// keyboard alone: names, roles and descriptions of the controls, the Tab chain in reading
// order both ways, Space on a switch, and the error section announced as an alert.
//
// The template rows may be widgets or the items of a list view: the checks ask the
// accessibility tree and the model, never the rows' widgets.
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/fenster/gruppe.hpp"
#include "frischblatt/fenster/schalter.hpp"
#include "testhilfe.hpp"

namespace frischblatt::fenster {
namespace {

using namespace test;
namespace fs = std::filesystem;

struct Knoten {
    QAccessible::Role rolle;
    QString name;
    QString beschreibung;
    QAccessible::State zustand;
    QObject* objekt;
};

void sammeln(QAccessibleInterface* iface, std::vector<Knoten>& knoten, int tiefe = 0) {
    if (iface == nullptr || tiefe > 40) {
        return;
    }
    knoten.push_back({iface->role(), iface->text(QAccessible::Name),
                      iface->text(QAccessible::Description), iface->state(), iface->object()});
    for (int i = 0; i < iface->childCount(); ++i) {
        sammeln(iface->child(i), knoten, tiefe + 1);
    }
}

std::vector<Knoten> baum(QWidget* fenster) {
    std::vector<Knoten> knoten;
    sammeln(QAccessible::queryAccessibleInterface(fenster), knoten);
    return knoten;
}

const Knoten* zu(const std::vector<Knoten>& knoten, const QObject* objekt) {
    for (const Knoten& k : knoten) {
        if (k.objekt == objekt) {
            return &k;
        }
    }
    return nullptr;
}

bool bedienbar(QAccessible::Role rolle) {
    switch (rolle) {
        case QAccessible::Button:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::Link:
        case QAccessible::ListItem:
        case QAccessible::Cell:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
            return true;
        default:
            return false;
    }
}

// Events the app sends to assistive tools.
std::vector<std::pair<QAccessible::Event, QObject*>> gemeldet;

class Zugang : public ::testing::Test {
  protected:
    void SetUp() override {
        heimLeeren();
        gemeldet.clear();
        // As when a screen reader runs (the platform's switch; the offscreen platform has
        // no bridge that would flip it); the events come here instead of to the bridge.
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
        QAccessible::installUpdateHandler(
            [](QAccessibleEvent* e) { gemeldet.emplace_back(e->type(), e->object()); });
    }
    void TearDown() override {
        QAccessible::installUpdateHandler(nullptr);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        heimLeeren();
    }

    // Extension off (enable button shown), the import offer, two own templates.
    static std::unique_ptr<Hauptansicht> volleAnsicht() {
        erweiterungSetzen(false);
        vorhandeneAnlegen();
        schreiben(Ablage::eigeneVorlagen() / "Angebot.docx", "x");
        schreiben(Ablage::eigeneVorlagen() / "Notizen.md", "# x\n");
        auto a = std::make_unique<Hauptansicht>();
        a->resize(520, 720);
        a->show();
        a->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(a.get()));
        ereignisse();
        angebotAbwarten(*a);
        return a;
    }
};

TEST_F(Zugang, JedesBedienelementHatEinenNamenUndDieSchalterNennenIhreVorlage) {
    auto a = volleAnsicht();
    const std::vector<Knoten> knoten = baum(a.get());

    int bedienelemente = 0;
    for (const Knoten& k : knoten) {
        if (k.zustand.invisible || !(bedienbar(k.rolle) || k.zustand.checkable)) {
            continue;
        }
        ++bedienelemente;
        EXPECT_FALSE(k.name.trimmed().isEmpty())
            << "role " << k.rolle << ", object "
            << (k.objekt ? k.objekt->objectName().toStdString() : std::string("-"));
    }
    EXPECT_GE(bedienelemente, 8);

    // Each template's switch: checkable, named by the template, in the state the model has.
    const auto schalterNamens = [&](const QString& name) -> const Knoten* {
        for (const Knoten& k : knoten) {
            if (k.zustand.checkable && !k.zustand.invisible && k.name.contains(name)) {
                return &k;
            }
        }
        return nullptr;
    };
    std::vector<Vorlage> alle = a->modell().eingebaut();
    for (const Vorlage& v : a->modell().eigene()) {
        alle.push_back(v);
    }
    ASSERT_GE(alle.size(), 3u);
    for (const Vorlage& v : alle) {
        const Knoten* k = schalterNamens(QString::fromStdString(v.name));
        ASSERT_NE(k, nullptr) << v.name;
        EXPECT_TRUE(k->zustand.checked) << v.name;
    }

    // The controls outside the rows: role, name, and where it helps a description.
    struct Erwartet {
        const char* objekt;
        QAccessible::Role rolle;
        QString name;
        QString beschreibung;  // empty: not checked
    };
    const QString ordner = QString::fromStdString(Ablage::eigeneVorlagen().string());
    const Erwartet erwartet[] = {
        {"einschalten", QAccessible::Button, L("app.einschalten"), L("app.erweiterung.aus")},
        {"systemeinstellungen", QAccessible::Button, L("app.systemeinstellungen"), {}},
        // A checkable button shows as a check box, with its state.
        {"oeffnen", QAccessible::CheckBox, L("app.oeffnen"), {}},
        {"importieren", QAccessible::Button, L("app.import.knopf"), L("app.import.angebot")},
        {"hinzufuegen", QAccessible::Button, L("app.hinzufuegen"),
         L("app.hinzufuegen.beschreibung")},
        {"ordner", QAccessible::Button, L("app.ordner"), ordner},
        {"programmSymbol", QAccessible::Graphic, L("menu.titel"), {}},
        {"statusPunkt", QAccessible::Client, L("app.erweiterung.aus"), {}},
    };
    for (const Erwartet& e : erwartet) {
        const QObject* objekt = a->findChild<QObject*>(QString::fromLatin1(e.objekt));
        ASSERT_NE(objekt, nullptr) << e.objekt;
        const Knoten* k = zu(knoten, objekt);
        ASSERT_NE(k, nullptr) << e.objekt << " is not in the accessibility tree";
        EXPECT_EQ(k->rolle, e.rolle) << e.objekt;
        EXPECT_EQ(k->name, e.name) << e.objekt;
        if (!e.beschreibung.isEmpty()) {
            EXPECT_EQ(k->beschreibung, e.beschreibung) << e.objekt;
        }
    }
    const Knoten* oeffnen = zu(knoten, kind<Schalter>(a.get(), "oeffnen"));
    ASSERT_NE(oeffnen, nullptr);
    EXPECT_TRUE(oeffnen->zustand.checkable);
}

// Where `w` sits in the scrolled column.
QRect lage(QWidget* w, QWidget* spalte) {
    return QRect(w->mapTo(spalte, QPoint(0, 0)), w->size());
}

TEST_F(Zugang, TabErreichtJedesBedienelementInLeserichtungUndShiftTabZurueck) {
    auto a = volleAnsicht();
    QWidget* spalte = a->findChild<QScrollArea*>()->widget();
    auto* erstes = kind<QPushButton>(a.get(), "einschalten");
    ASSERT_TRUE(erstes->isVisible());
    erstes->setFocus(Qt::TabFocusReason);
    ereignisse();
    ASSERT_EQ(QApplication::focusWidget(), erstes);

    // Forward until the chain leaves the column or comes back to the first.
    std::vector<QWidget*> vor{erstes};
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* f = QApplication::focusWidget();
        if (f == erstes || f == nullptr || !spalte->isAncestorOf(f)) {
            break;
        }
        vor.push_back(f);
    }

    // Every control in the column that takes Tab is reached, once.
    std::set<QWidget*> erreicht(vor.begin(), vor.end());
    EXPECT_EQ(erreicht.size(), vor.size()) << "a control is reached twice";
    for (QWidget* w : spalte->findChildren<QWidget*>()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(a.get()) && w->isEnabled()) {
            EXPECT_TRUE(erreicht.count(w)) << "not reached: " << w->metaObject()->className() << " "
                                           << w->objectName().toStdString();
        }
    }

    // Reading order: each next control is to the right in the same row, or further down.
    for (std::size_t i = 1; i < vor.size(); ++i) {
        const QRect davor = lage(vor[i - 1], spalte);
        const QRect jetzt = lage(vor[i], spalte);
        const bool darunter = jetzt.center().y() > davor.bottom();
        const bool rechtsDaneben = jetzt.center().y() >= davor.top() && jetzt.left() > davor.left();
        EXPECT_TRUE(darunter || rechtsDaneben)
            << i << ": " << vor[i - 1]->objectName().toStdString() << " -> "
            << vor[i]->objectName().toStdString();
    }

    // The named controls in their sections' order; the rows' controls between them.
    const auto stelle = [&](const char* name) {
        const auto it =
            std::find(vor.begin(), vor.end(), a->findChild<QWidget*>(QString::fromLatin1(name)));
        return it == vor.end() ? -1 : static_cast<int>(it - vor.begin());
    };
    const auto imAbschnitt = [&](const char* abschnitt) {
        std::vector<int> stellen;
        const auto* ab = a->findChild<QWidget*>(QString::fromLatin1(abschnitt));
        for (std::size_t i = 0; i < vor.size(); ++i) {
            if (ab->isAncestorOf(vor[i])) {
                stellen.push_back(static_cast<int>(i));
            }
        }
        return stellen;
    };
    const std::vector<int> eingebaut = imAbschnitt("abschnittEingebaut");
    ASSERT_FALSE(eingebaut.empty());
    EXPECT_EQ(stelle("einschalten"), 0);
    EXPECT_EQ(stelle("systemeinstellungen"), 1);
    EXPECT_EQ(stelle("oeffnen"), 2);
    EXPECT_EQ(stelle("nameErfragen"), 3);
    EXPECT_EQ(eingebaut.front(), 4);
    EXPECT_EQ(stelle("importieren"), eingebaut.back() + 1);
    EXPECT_LT(stelle("importieren"), stelle("hinzufuegen"));
    EXPECT_EQ(stelle("ordner"), stelle("hinzufuegen") + 1);
    // The own rows between the offer and the add button.
    for (const int i : imAbschnitt("abschnittEigene")) {
        EXPECT_GE(i, stelle("importieren"));
        EXPECT_LE(i, stelle("ordner"));
    }
    EXPECT_GT(stelle("hinzufuegen") - stelle("importieren"), 1) << "own rows not reached";

    // Shift+Tab walks the same chain backwards.
    std::vector<QWidget*> zurueck{vor.back()};
    vor.back()->setFocus(Qt::BacktabFocusReason);
    for (std::size_t i = 1; i < vor.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        zurueck.push_back(QApplication::focusWidget());
    }
    std::reverse(zurueck.begin(), zurueck.end());
    EXPECT_EQ(zurueck, vor);
}

TEST_F(Zugang, LeertasteSchaltetEinenSchalter) {
    auto a = volleAnsicht();
    auto* oeffnen = kind<Schalter>(a.get(), "oeffnen");
    const bool vorher = a->modell().einst().oeffnen;
    oeffnen->setFocus(Qt::TabFocusReason);
    QTest::keyClick(oeffnen, Qt::Key_Space);
    ereignisse();
    EXPECT_EQ(a->modell().einst().oeffnen, !vorher);
    EXPECT_EQ(oeffnen->isChecked(), !vorher);

    // The first control after the settings switches is the first built-in template's switch (or the
    // list with that template current): Space hides the template from the menu.
    auto* nameErfragen = kind<Schalter>(a.get(), "nameErfragen");
    nameErfragen->setFocus(Qt::TabFocusReason);
    QTest::keyClick(nameErfragen, Qt::Key_Tab);
    QWidget* liste = QApplication::focusWidget();
    ASSERT_TRUE(a->findChild<QWidget*>(QStringLiteral("abschnittEingebaut"))->isAncestorOf(liste));
    ASSERT_TRUE(a->modell().einst().ausgeblendet.empty());
    QTest::keyClick(liste, Qt::Key_Space);
    ereignisse();
    EXPECT_EQ(a->modell().einst().ausgeblendet.size(), 1u);
}

TEST_F(Zugang, FehlerabschnittWirdAlsMeldungAngesagt) {
    auto a = volleAnsicht();
    auto* abschnitt = a->findChild<QWidget*>(QStringLiteral("abschnittFehler"));
    ASSERT_TRUE(abschnitt->isHidden());
    const auto alarme = [&] {
        return std::count_if(gemeldet.begin(), gemeldet.end(), [&](const auto& e) {
            return e.first == QAccessible::Alert && e.second == abschnitt;
        });
    };
    EXPECT_EQ(alarme(), 0);

    // A template that vanished behind the app's back cannot go to the trash.
    const std::vector<Vorlage> eigene = a->modell().eigene();
    ASSERT_FALSE(eigene.empty());
    fs::remove(eigene.front().quelle);
    a->modell().entfernen(eigene.front());
    ASSERT_TRUE(warten([&] { return abschnitt->isVisible(); }));
    EXPECT_EQ(alarme(), 1);

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(abschnitt);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::AlertMessage);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), *a->modell().fehler());
    EXPECT_FALSE(iface->state().invisible);

    // A redraw with the same error says nothing again.
    a->aktualisieren();
    ereignisse();
    EXPECT_EQ(alarme(), 1);
}

}  // namespace
}  // namespace frischblatt::fenster

int main(int argc, char** argv) {
    return testMain(argc, argv);
}
