// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gio/gio.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace frischblatt::test {

// A session bus of the test's own: no service folder, so nothing on the machine is
// started by a call, and no desktop is reached. Becomes the process's session bus.
class PrivaterBus {
  public:
    // Returns only after the daemon has reported its address, so clients can connect at once;
    // failing to start it or to get an address throws.
    explicit PrivaterBus(const std::filesystem::path& ordner) {
        std::filesystem::create_directories(ordner);
        const auto konfiguration = ordner / "bus.conf";
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the daemon reads the file. The listen entry names just a folder, in which the daemon
        // picks its own socket name, so the address must be read back from it.
        std::ofstream(konfiguration)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
               "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir="
            << ordner.string()
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy></busconfig>\n";
        // Kept in a named variable because the argument array points into it until the spawn is
        // done.
        const std::string config = "--config-file=" + konfiguration.string();
        // --nofork keeps `pid_` the daemon's own process id, and --print-address=1 sends the
        // address to standard output, which is the pipe read below.
        gchar* argumente[] = {const_cast<gchar*>("dbus-daemon"), const_cast<gchar*>("--nofork"),
                              const_cast<gchar*>("--print-address=1"),
                              const_cast<gchar*>(config.c_str()), nullptr};
        gint ausgabe = -1;
        GError* fehler = nullptr;
        // G_SPAWN_DO_NOT_REAP_CHILD keeps the daemon a direct child; the destructor's waitpid()
        // and the parent-death signal both depend on that.
        if (!g_spawn_async_with_pipes(
                nullptr, argumente, nullptr,
                static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                         G_SPAWN_STDERR_TO_DEV_NULL),
                &PrivaterBus::mitDemTestEnden, nullptr, &pid_, nullptr, &ausgabe, nullptr,
                &fehler)) {
            // Copied first, since the message belongs to the error freed on the next line.
            const std::string text = fehler->message;
            g_error_free(fehler);
            throw std::runtime_error("dbus-daemon: " + text);
        }
        std::string adresse;
        char zeichen = 0;
        // Blocks until the daemon has written its address line. If it exits early, read() returns
        // 0 and the loop ends as well; the newline is not kept.
        while (read(ausgabe, &zeichen, 1) == 1 && zeichen != '\n') {
            adresse += zeichen;
        }
        close(ausgabe);
        // The daemon's error output is discarded, so a rejected configuration shows up only as
        // this missing address.
        if (adresse.empty()) {
            throw std::runtime_error("dbus-daemon gave no address");
        }
        // Replaces an inherited address. Construct the bus before the first g_bus_get() of the
        // process, because GLib goes on sharing a session connection that is already open. The
        // variable stays set after the destructor.
        setenv("DBUS_SESSION_BUS_ADDRESS", adresse.c_str(), 1);
        adresse_ = adresse;
    }
    ~PrivaterBus() {
        // Waiting after the signal leaves no zombie and ensures the daemon is gone on return.
        // Connections from g_bus_get() exit on close by default, so one still open here can end
        // the test process.
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    // A copy would signal and wait for the same process a second time.
    PrivaterBus(const PrivaterBus&) = delete;
    PrivaterBus& operator=(const PrivaterBus&) = delete;

    const std::string& adresse() const { return adresse_; }

  private:
    // The bus ends with the test process, even when that one ends without cleaning up.
    static void mitDemTestEnden(gpointer) { prctl(PR_SET_PDEATHSIG, SIGTERM); }

    GPid pid_ = 0;
    std::string adresse_;
};

// A service on the private bus: owns `name`, serves one interface at `pfad` and hands
// each call to aufnehmen(), which answers it.
class DienstAttrappe {
  public:
    DienstAttrappe(const std::string& adresse, const char* name, const char* pfad,
                   const char* xml) {
        verbindung_ = g_dbus_connection_new_for_address_sync(
            adresse.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (!verbindung_) {
            throw std::runtime_error("no connection to the private bus");
        }
        // Only the first interface in the XML is served, so it must declare at least one.
        knoten_ = g_dbus_node_info_new_for_xml(xml, nullptr);
        static const GDBusInterfaceVTable kTabelle = {
            &DienstAttrappe::aufruf, nullptr, nullptr, {}};
        // The object is registered before the name is requested, so a client that sees the name
        // also finds the object. `this` is passed on before the derived class is built; that works
        // because calls are dispatched only when the main context runs.
        g_dbus_connection_register_object(verbindung_, pfad, knoten_->interfaces[0], &kTabelle,
                                          this, nullptr, nullptr);
        // Synchronous, so the bus has handled the request before the constructor returns.
        GVariant* antwort = g_dbus_connection_call_sync(
            verbindung_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", name, 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
            nullptr, nullptr);
        if (antwort) {
            g_variant_unref(antwort);
        }
    }
    virtual ~DienstAttrappe() {
        g_dbus_connection_close_sync(verbindung_, nullptr, nullptr);
        g_object_unref(verbindung_);
        g_dbus_node_info_unref(knoten_);
    }
    DienstAttrappe(const DienstAttrappe&) = delete;
    DienstAttrappe& operator=(const DienstAttrappe&) = delete;

    // Runs the default main context until a call arrived or five seconds passed.
    bool warteAufAufruf() {
        // The count is never reset: once a call has been recorded, later waits return true at
        // once. Iterating without blocking, with 1 ms pauses, lets the deadline be checked even if
        // no event ever arrives.
        const gint64 ende = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
        while (anzahl_ == 0 && g_get_monotonic_time() < ende) {
            g_main_context_iteration(nullptr, FALSE);
            g_usleep(1000);
        }
        return anzahl_ != 0;
    }

  protected:
    // Records one call; returns the reply's value (nullptr for none).
    virtual GVariant* aufnehmen(const gchar* methode, GVariant* parameter) = 0;
    // Takes the new total, not an increment. An aufnehmen() that records without calling this
    // leaves warteAufAufruf() to run into its timeout.
    void gezaehlt(std::size_t anzahl) { anzahl_ = anzahl; }

  private:
    static void aufruf(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                       const gchar* methode, GVariant* parameter, GDBusMethodInvocation* aufruf,
                       gpointer daten) {
        auto* selbst = static_cast<DienstAttrappe*>(daten);
        // The call is recorded before the reply goes out. This function takes over the invocation
        // and a floating result; nullptr sends an empty reply, which fits only methods without
        // output arguments.
        g_dbus_method_invocation_return_value(aufruf, selbst->aufnehmen(methode, parameter));
    }

    GDBusConnection* verbindung_ = nullptr;
    GDBusNodeInfo* knoten_ = nullptr;
    std::size_t anzahl_ = 0;
};

// Stands in for the file manager on the bus: owns org.freedesktop.FileManager1 and
// records the ShowItems calls it receives.
class DateimanagerAttrappe final : public DienstAttrappe {
  public:
    // GDBus checks incoming arguments against this XML, so its types must match the format string
    // in aufnehmen().
    explicit DateimanagerAttrappe(const std::string& adresse)
        : DienstAttrappe(adresse, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "<node><interface name='org.freedesktop.FileManager1'>"
                         "<method name='ShowItems'><arg type='as' direction='in'/>"
                         "<arg type='s' direction='in'/></method></interface></node>") {}

    struct Aufruf {
        std::vector<std::string> uris;
        std::string startId;
    };
    std::vector<Aufruf> aufrufe;

  private:
    GVariant* aufnehmen(const gchar* methode, GVariant* parameter) override {
        if (g_strcmp0(methode, "ShowItems") == 0) {
            GVariantIter* iter = nullptr;
            const gchar* start = nullptr;
            // The iterator is newly allocated and freed below, while the & strings point into
            // `parameter` and are therefore copied into the record.
            g_variant_get(parameter, "(as&s)", &iter, &start);
            Aufruf a;
            const gchar* uri = nullptr;
            while (g_variant_iter_next(iter, "&s", &uri)) {
                a.uris.emplace_back(uri);
            }
            g_variant_iter_free(iter);
            a.startId = start;
            aufrufe.push_back(std::move(a));
            // Counts calls, not URIs: a first call with two URIs gives one entry and a count of 1.
            gezaehlt(aufrufe.size());
        }
        return nullptr;
    }
};

// Stands in for the desktop's notification server: records the notifications it gets.
class BenachrichtigungAttrappe final : public DienstAttrappe {
  public:
    explicit BenachrichtigungAttrappe(const std::string& adresse)
        : DienstAttrappe(adresse, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                         "<node><interface name='org.freedesktop.Notifications'>"
                         "<method name='Notify'><arg type='s' direction='in'/>"
                         "<arg type='u' direction='in'/><arg type='s' direction='in'/>"
                         "<arg type='s' direction='in'/><arg type='s' direction='in'/>"
                         "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/>"
                         "<arg type='i' direction='in'/><arg type='u' direction='out'/>"
                         "</method></interface></node>") {}

    struct Meldung {
        std::string app, symbol, titel, text;
    };
    std::vector<Meldung> meldungen;

  private:
    GVariant* aufnehmen(const gchar* methode, GVariant* parameter) override {
        if (g_strcmp0(methode, "Notify") != 0) {
            return nullptr;
        }
        const gchar *app = nullptr, *symbol = nullptr, *titel = nullptr, *text = nullptr;
        // The null pointers skip the replaced id, the actions, the hints and the timeout. A
        // notification meant to replace an earlier one is thus added as a further entry.
        g_variant_get(parameter, "(&su&s&s&sasa{sv}i)", &app, nullptr, &symbol, &titel, &text,
                      nullptr, nullptr, nullptr);
        meldungen.push_back({app, symbol, titel, text});
        gezaehlt(meldungen.size());
        // The new total serves as the notification id: 1 for the first, 2 for the second. Adding
        // the entry beforehand keeps the id from being 0.
        return g_variant_new("(u)", static_cast<guint32>(meldungen.size()));
    }
};

}  // namespace frischblatt::test
