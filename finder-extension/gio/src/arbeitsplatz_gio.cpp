// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/gio/arbeitsplatz_gio.hpp"

#include <syslog.h>
#include <unistd.h>

#include <gio/gio.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frischblatt/core/plattform/fehler.hpp"
#include "frischblatt/core/plattform/zielordner.hpp"
#include "frischblatt/erweiterung/menue.hpp"
#include "frischblatt/gio/gio_ordner.hpp"

namespace frischblatt {

namespace {

constexpr const char* kAllgemeinesSymbol = "text-x-generic";
// The companion app's program inside its bundle.
constexpr const char* kAppProgramm = "Contents/MacOS/Frischblatt";
// The app's icon and launcher entry, as installed with it.
constexpr const char* kAppKennung = "org.frischblatt.Frischblatt";

struct GFreigabe {
    void operator()(gpointer p) const { g_free(p); }
};
using GText = std::unique_ptr<gchar, GFreigabe>;

struct GObjektFreigabe {
    void operator()(gpointer p) const { g_object_unref(p); }
};
template <typename T>
using GRef = std::unique_ptr<T, GObjektFreigabe>;

GText uriAus(const std::filesystem::path& pfad) {
    if (plattform::istUri(pfad)) {
        return GText(g_strdup(pfad.c_str()));
    }
    return GText(g_filename_to_uri(pfad.c_str(), nullptr, nullptr));
}

// What a worker thread carries: the work, and what follows on the main loop.
struct Nebenher {
    std::function<void()> arbeit;
    std::function<void()> danach;
};

}  // namespace

ArbeitsplatzGio::ArbeitsplatzGio(std::function<void()> piepen, bool symbole,
                                 std::function<GAppLaunchContext*()> startkontext,
                                 FernerOrdnerMacher ferneOrdner, UriOeffner uriOeffnen)
    : piepen_(std::move(piepen)),
      symbole_(symbole),
      startkontext_(std::move(startkontext)),
      ferneOrdner_(std::move(ferneOrdner)),
      uriOeffnen_(std::move(uriOeffnen)) {}

std::string ArbeitsplatzGio::dateiSymbol(const std::filesystem::path& datei) {
    if (!symbole_) {
        return {};
    }
    const auto name = datei.filename().string();
    const GText typ(g_content_type_guess(name.c_str(), nullptr, 0, nullptr));
    if (!typ) {
        return kAllgemeinesSymbol;
    }
    const GRef<GIcon> symbol(g_content_type_get_icon(typ.get()));
    if (symbol && G_IS_THEMED_ICON(symbol.get())) {
        const gchar* const* namen = g_themed_icon_get_names(G_THEMED_ICON(symbol.get()));
        if (namen && namen[0]) {
            return namen[0];
        }
    }
    const GText allgemein(g_content_type_get_generic_icon_name(typ.get()));
    return allgemein ? std::string(allgemein.get()) : kAllgemeinesSymbol;
}

void ArbeitsplatzGio::oeffnen(const std::filesystem::path& datei) {
    if (uriOeffnen_ && plattform::istUri(datei)) {
        uriOeffnen_(datei);
        return;
    }
    const auto uri = uriAus(datei);
    if (!uri) {
        return;
    }
    const GRef<GAppLaunchContext> kontext(startkontext_ ? startkontext_() : nullptr);
    GError* fehler = nullptr;
    g_app_info_launch_default_for_uri(uri.get(), kontext.get(), &fehler);
    g_clear_error(&fehler);
}

namespace {

// Sends one method call on the session bus and awaits no reply: inside the file manager
// the callee may be this very process, whose main loop is the one running us. Only
// writing is awaited, since the connection may go away with our reference, and with it
// a message still queued.
void busSenden(const char* ziel, const char* objekt, const char* schnittstelle, const char* methode,
               GVariant* parameter) {
    GError* fehler = nullptr;
    const GRef<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &fehler));
    if (!bus) {
        g_clear_error(&fehler);
        g_variant_unref(g_variant_ref_sink(parameter));
        return;
    }
    g_dbus_connection_call(bus.get(), ziel, objekt, schnittstelle, methode, parameter, nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    g_dbus_connection_flush_sync(bus.get(), nullptr, nullptr);
}

}  // namespace

void ArbeitsplatzGio::zeigen(const std::vector<std::filesystem::path>& dateien) {
    if (dateien.empty()) {
        return;
    }
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    for (const auto& datei : dateien) {
        if (const auto uri = uriAus(datei)) {
            g_variant_builder_add(&uris, "s", uri.get());
        }
    }
    busSenden("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
              "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""));
}

void ArbeitsplatzGio::melden(std::string_view titel, std::string_view text) {
    // The bus takes only valid UTF-8; a path in the text may not be.
    const std::string summary = plattform::gueltigesUtf8(titel);
    const std::string body = plattform::gueltigesUtf8(text);
    GVariantBuilder hinweise;
    g_variant_builder_init(&hinweise, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hinweise, "{sv}", "desktop-entry", g_variant_new_string(kAppKennung));
    g_variant_builder_add(&hinweise, "{sv}", "urgency", g_variant_new_byte(1));
    busSenden("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
              "org.freedesktop.Notifications", "Notify",
              g_variant_new("(susssasa{sv}i)", "Frischblatt", 0u, kAppKennung, summary.c_str(),
                            body.c_str(), nullptr, &hinweise, -1));
}

bool ArbeitsplatzGio::befehlStarten(const std::vector<std::string>& teile, const char* name) {
    // Started as a launcher entry, so that the launch context can hand the program a
    // startup id. Each part is quoted for the shell, and '%' is doubled since the entry's
    // command reads it as the start of a field code.
    std::string befehl;
    for (const auto& teil : teile) {
        if (!befehl.empty()) {
            befehl += ' ';
        }
        const GText zitiert(g_shell_quote(teil.c_str()));
        // '%' marks a field code as '_' marks a mnemonic: doubled, it stands for itself.
        befehl += ohneKuerzel(zitiert.get(), '%');
    }
    GError* fehler = nullptr;
    const GRef<GAppInfo> programm(g_app_info_create_from_commandline(
        befehl.c_str(), name, G_APP_INFO_CREATE_SUPPORTS_STARTUP_NOTIFICATION, &fehler));
    bool gestartet = false;
    if (programm) {
        // GLib starts it through an intermediate child that it reaps at once, so the
        // program is nobody's child in the host.
        const GRef<GAppLaunchContext> kontext(startkontext_ ? startkontext_() : nullptr);
        gestartet = g_app_info_launch(programm.get(), nullptr, kontext.get(), &fehler) != FALSE;
    }
    g_clear_error(&fehler);
    return gestartet;
}

void ArbeitsplatzGio::appStarten(const std::filesystem::path& app) {
    befehlStarten({(app / kAppProgramm).native()}, "Frischblatt");
}

bool ArbeitsplatzGio::programmStarten(const std::filesystem::path& programm,
                                      const std::vector<std::string>& argumente) {
    // GLib starts through an intermediate child, which does not report a failed exec:
    // a missing program is found here.
    if (::access(programm.c_str(), X_OK) != 0) {
        return false;
    }
    std::vector<std::string> teile{programm.native()};
    teile.insert(teile.end(), argumente.begin(), argumente.end());
    return befehlStarten(teile, "Frischblatt");
}

void ArbeitsplatzGio::piepen() {
    if (piepen_) {
        piepen_();
    }
}

void ArbeitsplatzGio::protokollieren(std::string_view zeile) {
    const std::string text(zeile);
    syslog(LOG_USER | LOG_NOTICE, "%s", text.c_str());
}

std::unique_ptr<plattform::Zielordner> ArbeitsplatzGio::zielordner(
    const std::filesystem::path& ort) {
    if (ferneOrdner_ && plattform::istUri(ort)) {
        return ferneOrdner_(ort);
    }
    return zielordnerFuer(ort);
}

void ArbeitsplatzGio::nebenher(std::function<void()> arbeit, std::function<void()> danach) {
    auto* auftrag = new Nebenher{std::move(arbeit), std::move(danach)};
    // The thread is not joined: it ends by itself, and a worker that waits on a server
    // long gone must not hold anything up. Its work owns all it touches.
    GThread* faden = g_thread_try_new(
        "frischblatt-neu",
        [](gpointer daten) -> gpointer {
            auto* a = static_cast<Nebenher*>(daten);
            a->arbeit();
            g_idle_add_full(
                G_PRIORITY_DEFAULT,
                [](gpointer d) -> gboolean {
                    const std::unique_ptr<Nebenher> fertig(static_cast<Nebenher*>(d));
                    fertig->danach();
                    return G_SOURCE_REMOVE;
                },
                a, nullptr);
            return nullptr;
        },
        auftrag, nullptr);
    if (faden == nullptr) {
        // No thread to be had: the work runs here rather than not at all.
        const std::unique_ptr<Nebenher> hier(auftrag);
        hier->arbeit();
        hier->danach();
        return;
    }
    g_thread_unref(faden);
}

void ArbeitsplatzGio::wiederholt(std::chrono::milliseconds takt, std::function<bool()> tun) {
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(takt.count()),
        [](gpointer d) -> gboolean {
            return (*static_cast<std::function<bool()>*>(d))() ? G_SOURCE_CONTINUE
                                                               : G_SOURCE_REMOVE;
        },
        new std::function<bool()>(std::move(tun)),
        [](gpointer d) { delete static_cast<std::function<bool()>*>(d); });
}

}  // namespace frischblatt
