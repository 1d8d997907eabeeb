// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Launches of the real program on a private session bus (the test runs inside
// dbus-run-session): one instance owns the bus name, every further launch hands over to
// it and ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QObject>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "frischblatt/registry/register.hpp"

namespace fs = std::filesystem;

namespace {

const QString kDienst = QStringLiteral("org.frischblatt.Frischblatt");

std::unique_ptr<QProcess> starten(
    const QProcessEnvironment& umgebung = QProcessEnvironment::systemEnvironment()) {
    auto prozess = std::make_unique<QProcess>();
    prozess->setProgram(QStringLiteral(FRISCHBLATT_PROGRAMM));
    prozess->setProcessEnvironment(umgebung);
    prozess->setProcessChannelMode(QProcess::ForwardedChannels);
    prozess->start();
    return prozess;
}

template <typename Bedingung>
bool warten(Bedingung bedingung, int ms = 30000) {
    const QDeadlineTimer frist(ms);
    while (!bedingung()) {
        if (frist.hasExpired()) {
            return false;
        }
        // QProcess learns of a child's end through the event loop.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

bool nameBelegt() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(kDienst).value();
}

void beenden(QProcess& prozess) {
    prozess.terminate();
    if (!prozess.waitForFinished(10000)) {
        prozess.kill();
        prozess.waitForFinished();
    }
}

// Stands in for the running instance: takes the bus name and records what further
// launches hand over.
class ErsteAttrappe : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.frischblatt.Frischblatt")

  public:
    QStringList tokens;

  public Q_SLOTS:
    Q_SCRIPTABLE void nachVorne(const QString& token) { tokens.push_back(token); }
};

class EinzelinstanzTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        ASSERT_FALSE(nameBelegt());
    }
    void TearDown() override {
        // The bus gives the name back once the owner is gone.
        EXPECT_TRUE(warten([] { return !nameBelegt(); }));
    }
};

TEST_F(EinzelinstanzTest, ZweiterStartBringtDenErstenNachVorneUndEndet) {
    auto erste = starten();
    ASSERT_TRUE(erste->waitForStarted());
    ASSERT_TRUE(warten(nameBelegt));

    for (int start = 0; start < 2; ++start) {
        auto weitere = starten();
        ASSERT_TRUE(weitere->waitForFinished(30000));
        EXPECT_EQ(weitere->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(weitere->exitCode(), 0);
        EXPECT_EQ(erste->state(), QProcess::Running);
    }
    beenden(*erste);
}

TEST_F(EinzelinstanzTest, WeitererStartReichtSeinAktivierungsTokenWeiter) {
    ErsteAttrappe erste;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString pfad = QStringLiteral("/org/frischblatt/Frischblatt");
    ASSERT_TRUE(bus.registerObject(pfad, &erste, QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(bus.registerService(kDienst));

    struct Fall {
        const char* wayland;  // XDG_ACTIVATION_TOKEN, nullptr: unset
        const char* x11;      // DESKTOP_STARTUP_ID, nullptr: unset
        const char* erwartet;
    };
    const Fall faelle[] = {
        {"wayland-token", "x11-id_TIME42", "wayland-token"},
        {nullptr, "x11-id_TIME42", "x11-id_TIME42"},
        {"", "x11-id", "x11-id"},
        {nullptr, nullptr, ""},
    };
    for (const Fall& fall : faelle) {
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
        umgebung.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
        if (fall.wayland != nullptr) {
            umgebung.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"),
                            QString::fromUtf8(fall.wayland));
        }
        if (fall.x11 != nullptr) {
            umgebung.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QString::fromUtf8(fall.x11));
        }
        erste.tokens.clear();
        auto weitere = starten(umgebung);
        // The call blocks the launch until this process answers it from its event loop.
        ASSERT_TRUE(warten([&] { return weitere->state() == QProcess::NotRunning; }));
        EXPECT_EQ(weitere->exitCode(), 0);
        EXPECT_EQ(erste.tokens, QStringList{QString::fromUtf8(fall.erwartet)});
    }
    bus.unregisterService(kDienst);
    bus.unregisterObject(pfad);
}

TEST_F(EinzelinstanzTest, GleichzeitigeStartsErgebenGenauEineInstanz) {
    std::vector<std::unique_ptr<QProcess>> prozesse;
    for (int i = 0; i < 4; ++i) {
        prozesse.push_back(starten());
    }
    ASSERT_TRUE(warten(nameBelegt));
    const auto laufende = [&] {
        return std::count_if(prozesse.begin(), prozesse.end(),
                             [](const auto& p) { return p->state() != QProcess::NotRunning; });
    };
    ASSERT_TRUE(warten([&] { return laufende() <= 1; }));
    EXPECT_EQ(laufende(), 1);
    for (auto& p : prozesse) {
        if (p->state() == QProcess::NotRunning) {
            EXPECT_EQ(p->exitCode(), 0);
        } else {
            beenden(*p);
        }
    }
}

TEST_F(EinzelinstanzTest, OhneSitzungsbusLaeuftDasProgrammAllein) {
    const char* heim = std::getenv("FRISCHBLATT_TEST_HOME");
    ASSERT_NE(heim, nullptr);
    const fs::path vorgabe = fs::path(heim) / ".config/Frischblatt/Frischblatt.conf";
    fs::remove_all(fs::path(heim) / ".config");
    // The launch sequence runs only in a bundle with a plug-ins folder, and the tool
    // registers only a bundle that is there.
    const fs::path macos = fs::path(FRISCHBLATT_PROGRAMM).parent_path();
    const fs::path erweiterung = macos.parent_path() / "PlugIns/FrischblattFinder.appex";
    fs::create_directories(erweiterung);
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                    QStringLiteral("unix:path=/nonexistent/frischblatt-bus"));
    auto allein = starten(umgebung);
    // The launch sequence has run once the user default is stored.
    ASSERT_TRUE(warten([&] { return fs::exists(vorgabe); }));
    EXPECT_EQ(allein->state(), QProcess::Running);
    EXPECT_FALSE(nameBelegt());
    beenden(*allein);

    // The first launch registered the extension bundle and enabled the extension, through
    // the registry tool that lies beside the program.
    ASSERT_TRUE(fs::exists(macos / "frischblatt-pluginkit"));
    const auto stand = frischblatt::Register::lesen();
    EXPECT_NE(std::find(stand.bundles.begin(), stand.bundles.end(), erweiterung.native()),
              stand.bundles.end());
    EXPECT_TRUE(frischblatt::Register::eingeschaltet(FRISCHBLATT_ERWEITERUNGS_KENNUNG));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "einzelinstanz_test.moc"
