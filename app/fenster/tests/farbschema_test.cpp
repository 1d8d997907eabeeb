// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// The desktop's colour scheme: read and followed live from a stand-in settings portal on
// the private session bus the test runs in (dbus-run-session), from GNOME's setting
// (GSettings, memory back end) and from KDE's colour file; and the app's own colours stay
// readable in both schemes.
#include "frischblatt/fenster/farbschema.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <memory>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/fenster/abschnitte.hpp"
#include "frischblatt/fenster/gruppe.hpp"
#include "frischblatt/fenster/stil.hpp"
#include "testhilfe.hpp"

namespace frischblatt::fenster {
namespace {

using namespace test;

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");

bool portalDa() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(kPortal).value();
}

// The stand-in portal in a process of its own, as the real one runs.
class PortalAttrappe {
  public:
    explicit PortalAttrappe(const char* wert) {
        prozess_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        prozess_.start(QStringLiteral(FRISCHBLATT_PYTHON),
                       {QStringLiteral(FRISCHBLATT_PORTAL_ATTRAPPE), QString::fromLatin1(wert)});
        EXPECT_TRUE(prozess_.waitForStarted());
        EXPECT_TRUE(zeile("bereit"));
    }
    ~PortalAttrappe() {
        prozess_.closeWriteChannel();
        if (!prozess_.waitForFinished(5000)) {
            prozess_.kill();
            prozess_.waitForFinished();
        }
        warten([] { return !portalDa(); });
    }
    // The user switches the scheme: the portal announces the new value.
    void umschalten(int wert) {
        prozess_.write(QByteArray::number(wert) + '\n');
        EXPECT_TRUE(zeile("gesendet"));
    }

  private:
    bool zeile(const char* erwartet) {
        if (!warten([&] { return prozess_.canReadLine(); }, 10000)) {
            return false;
        }
        return prozess_.readLine().trimmed() == erwartet;
    }
    QProcess prozess_;
};

// Contrast ratio of two colours as the accessibility guidelines define it (1 to 21).
double kontrast(const QColor& a, const QColor& b) {
    const auto leuchtdichte = [](const QColor& c) {
        const auto kanal = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * kanal(c.redF()) + 0.7152 * kanal(c.greenF()) + 0.0722 * kanal(c.blueF());
    };
    const double la = leuchtdichte(a);
    const double lb = leuchtdichte(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ueber(QColor oben, const QColor& unten) {
    const float a = oben.alphaF();
    return QColor::fromRgbF(oben.redF() * a + unten.redF() * (1 - a),
                            oben.greenF() * a + unten.greenF() * (1 - a),
                            oben.blueF() * a + unten.blueF() * (1 - a));
}

class FarbschemaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        ASSERT_FALSE(portalDa());
        heimLeeren();
        qunsetenv("XDG_CURRENT_DESKTOP");
        farbschemaAnwenden(Schema::keineVorgabe);
    }
    void TearDown() override {
        farbschemaAnwenden(Schema::keineVorgabe);
        heimLeeren();
    }
};

TEST_F(FarbschemaTest, PortalGibtDasSchemaUndDieAnsichtFolgtDemWechselLive) {
    PortalAttrappe portal("1");
    Farbschema schema;
    EXPECT_EQ(schema.quelle(), QStringLiteral("portal"));
    ASSERT_EQ(schema.schema(), Schema::dunkel);
    QObject::connect(&schema, &Farbschema::geaendert, &farbschemaAnwenden);
    farbschemaAnwenden(schema.schema());

    erweiterungSetzen(true);
    auto a = std::make_unique<Hauptansicht>();
    a->resize(520, 720);
    a->show();
    ereignisse();
    const auto* fehler = kind<QLabel>(a.get(), "fehlerText");
    const auto* punkt = kind<Punkt>(a.get(), "statusPunkt");
    ASSERT_NE(fehler, nullptr);
    ASSERT_NE(punkt, nullptr);
    EXPECT_TRUE(stil::dunkel(a->palette()));
    EXPECT_EQ(fehler->palette().color(QPalette::WindowText), stil::warnRot(a->palette()));
    EXPECT_EQ(punkt->farbe(), stil::statusGruen(a->palette()));

    // Light, then dark again, then "no preference": the platform's (light) palette.
    struct Schritt {
        int wert;
        Schema erwartet;
        bool dunkel;
    };
    for (const Schritt s : {Schritt{2, Schema::hell, false}, Schritt{1, Schema::dunkel, true},
                            Schritt{0, Schema::keineVorgabe, false}}) {
        QSignalSpy gemeldet(&schema, &Farbschema::geaendert);
        portal.umschalten(s.wert);
        ASSERT_TRUE(warten([&] { return !gemeldet.isEmpty(); })) << s.wert;
        EXPECT_EQ(schema.schema(), s.erwartet);
        ereignisse();
        EXPECT_EQ(stil::dunkel(a->palette()), s.dunkel) << s.wert;
        // The window's own colours follow without a redraw of the model's state.
        EXPECT_EQ(fehler->palette().color(QPalette::WindowText), stil::warnRot(a->palette()));
        EXPECT_EQ(punkt->farbe(), stil::statusGruen(a->palette()));
    }
}

TEST_F(FarbschemaTest, OhnePortalAntwortGiltGnomesEinstellungLive) {
    for (const bool portalOhneErscheinung : {false, true}) {
        std::unique_ptr<PortalAttrappe> portal;
        if (portalOhneErscheinung) {
            portal = std::make_unique<PortalAttrappe>("ohne");
        }
        GSettings* gnome = g_settings_new("org.gnome.desktop.interface");
        g_settings_set_string(gnome, "color-scheme", "prefer-dark");
        Farbschema schema;
        EXPECT_EQ(schema.quelle(), QStringLiteral("gnome")) << portalOhneErscheinung;
        EXPECT_EQ(schema.schema(), Schema::dunkel);
        QSignalSpy gemeldet(&schema, &Farbschema::geaendert);
        g_settings_set_string(gnome, "color-scheme", "prefer-light");
        EXPECT_TRUE(warten([&] { return !gemeldet.isEmpty(); }));
        EXPECT_EQ(schema.schema(), Schema::hell);
        g_settings_set_string(gnome, "color-scheme", "default");
        EXPECT_TRUE(warten([&] { return schema.schema() == Schema::keineVorgabe; }));
        g_object_unref(gnome);
    }
}

TEST_F(FarbschemaTest, InKdeSitzungenGiltKdesFarbdateiLive) {
    const QString konfig = QString::fromStdString((testHeim() / ".config").native());
    ASSERT_TRUE(QDir().mkpath(konfig));
    qputenv("XDG_CONFIG_HOME", konfig.toUtf8());
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    const QString datei = konfig + QStringLiteral("/kdeglobals");
    // KDE writes the file anew and renames it into place.
    const auto schreiben = [&](const char* grund) {
        QFile neu(datei + QStringLiteral(".neu"));
        ASSERT_TRUE(neu.open(QIODevice::WriteOnly));
        neu.write(QByteArray("[General]\nBackgroundNormal=1,2,3\n\n[Colors:Window]\n"
                             "BackgroundAlternate=0,0,0\nBackgroundNormal=") +
                  grund + "\n");
        neu.close();
        ASSERT_TRUE(std::rename(qPrintable(neu.fileName()), qPrintable(datei)) == 0);
    };
    schreiben("49,54,59");
    {
        Farbschema schema;
        EXPECT_EQ(schema.quelle(), QStringLiteral("kde"));
        EXPECT_EQ(schema.schema(), Schema::dunkel);
        schreiben("239,240,241");
        EXPECT_TRUE(warten([&] { return schema.schema() == Schema::hell; }));
        schreiben("kaputt");
        EXPECT_TRUE(warten([&] { return schema.schema() == Schema::keineVorgabe; }));
    }
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("XDG_CONFIG_HOME");
}

// What Qt's platform theme says stands in for the platform here: Qt's offscreen platform
// tells no scheme of its own.
class QtAttrappe final : public QtSchema {
  public:
    explicit QtAttrappe(Schema schema) : schema_(schema) {}
    Schema schema() const override { return schema_; }
    void umschalten(Schema schema) {
        schema_ = schema;
        Q_EMIT geaendert(schema);
    }

  private:
    Schema schema_;
};

// Where Qt knows the scheme, its answer wins over the portal's, and its changes are
// followed; where it does not, the portal answers and Qt's later word is not taken.
TEST_F(FarbschemaTest, QtsAntwortGehtDemPortalVorWennQtSieKennt) {
    PortalAttrappe portal("2");
    {
        QtAttrappe qt(Schema::dunkel);
        Farbschema schema(nullptr, &qt);
        EXPECT_EQ(schema.quelle(), QStringLiteral("qt"));
        EXPECT_EQ(schema.schema(), Schema::dunkel);
        QSignalSpy gemeldet(&schema, &Farbschema::geaendert);
        qt.umschalten(Schema::hell);
        ASSERT_EQ(gemeldet.size(), 1);
        EXPECT_EQ(schema.schema(), Schema::hell);
        // The portal's change is the desktop's, which Qt passes on itself.
        portal.umschalten(1);
        ereignisse();
        EXPECT_EQ(schema.schema(), Schema::hell);
        qt.umschalten(Schema::keineVorgabe);
        EXPECT_EQ(schema.schema(), Schema::keineVorgabe);
    }
    {
        QtAttrappe qt(Schema::keineVorgabe);
        Farbschema schema(nullptr, &qt);
        EXPECT_EQ(schema.quelle(), QStringLiteral("portal"));
        EXPECT_EQ(schema.schema(), Schema::dunkel);
        qt.umschalten(Schema::hell);
        ereignisse();
        EXPECT_EQ(schema.schema(), Schema::dunkel);
    }
    // On Qt's offscreen platform the application's style hints know no scheme.
    Farbschema schema;
    EXPECT_EQ(schema.quelle(), QStringLiteral("portal"));
}

// Text on the plates (the error text, the folder link, the dimmed texts) needs a contrast of
// 4.5, the status dot as a graphic 3; the row separators must show at all.
TEST_F(FarbschemaTest, EigeneFarbenBleibenInBeidenSchemataLesbar) {
    for (const Schema s : {Schema::hell, Schema::dunkel}) {
        farbschemaAnwenden(s);
        const QPalette p = QApplication::palette();
        ASSERT_EQ(stil::dunkel(p), s == Schema::dunkel);
        const QColor platte = p.color(QPalette::Base);
        const QColor fenster = p.color(QPalette::Window);
        SCOPED_TRACE(s == Schema::dunkel ? "dark" : "light");
        EXPECT_GE(kontrast(stil::warnRot(p), platte), 4.5);
        EXPECT_GE(kontrast(p.color(QPalette::Link), platte), 4.5);
        EXPECT_GE(kontrast(stil::gedimmtFarbe(p), platte), 4.5);
        EXPECT_GE(kontrast(p.color(QPalette::Text), platte), 7.0);
        EXPECT_GE(kontrast(p.color(QPalette::WindowText), fenster), 7.0);
        EXPECT_GE(kontrast(stil::statusGruen(p), platte), 3.0);
        EXPECT_GE(kontrast(stil::statusOrange(p), platte), 3.0);
        EXPECT_GE(kontrast(ueber(stil::trennlinie(p), platte), platte), 1.15);
    }
}

}  // namespace
}  // namespace frischblatt::fenster

int main(int argc, char** argv) {
    // GNOME's setting in memory, so the test never touches the user's.
    qputenv("GSETTINGS_BACKEND", "memory");
    return testMain(argc, argv);
}
