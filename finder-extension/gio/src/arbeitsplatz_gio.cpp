#include "frischblatt/gio/arbeitsplatz_gio.hpp"

#include <gio/gio.h>
#include <syslog.h>

#include <memory>
#include <string>
#include <utility>

namespace frischblatt {

namespace {

constexpr const char* allgemeinesSymbol = "text-x-generic";
// The companion app's program inside its bundle.
constexpr const char* appProgramm = "Contents/MacOS/Frischblatt";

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
    return GText(g_filename_to_uri(pfad.c_str(), nullptr, nullptr));
}

}  // namespace

ArbeitsplatzGio::ArbeitsplatzGio(std::function<void()> piepen) : piepen_(std::move(piepen)) {}

std::string ArbeitsplatzGio::iconForFile(const std::filesystem::path& datei) {
    const auto name = datei.filename().string();
    const GText typ(g_content_type_guess(name.c_str(), nullptr, 0, nullptr));
    if (!typ)
        return allgemeinesSymbol;
    const GRef<GIcon> symbol(g_content_type_get_icon(typ.get()));
    if (symbol && G_IS_THEMED_ICON(symbol.get())) {
        const gchar* const* namen = g_themed_icon_get_names(G_THEMED_ICON(symbol.get()));
        if (namen && namen[0])
            return namen[0];
    }
    const GText allgemein(g_content_type_get_generic_icon_name(typ.get()));
    return allgemein ? std::string(allgemein.get()) : allgemeinesSymbol;
}

void ArbeitsplatzGio::openURL(const std::filesystem::path& datei) {
    const auto uri = uriAus(datei);
    if (!uri)
        return;
    GError* fehler = nullptr;
    g_app_info_launch_default_for_uri(uri.get(), nullptr, &fehler);
    g_clear_error(&fehler);
}

void ArbeitsplatzGio::activateFileViewerSelectingURLs(
    const std::vector<std::filesystem::path>& dateien) {
    if (dateien.empty())
        return;
    GError* fehler = nullptr;
    const GRef<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &fehler));
    if (!bus) {
        g_clear_error(&fehler);
        return;
    }
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    for (const auto& datei : dateien) {
        if (const auto uri = uriAus(datei))
            g_variant_builder_add(&uris, "s", uri.get());
    }
    // No reply is awaited: inside the file manager this call reaches the same process,
    // whose main loop is the one running us.
    g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1",
                           "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
                           "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    // Only writing is awaited: the connection may go away with our reference, and with
    // it a message still queued.
    g_dbus_connection_flush_sync(bus.get(), nullptr, nullptr);
}

void ArbeitsplatzGio::openApplicationAtURL(const std::filesystem::path& app) {
    const auto programm = (app / appProgramm).string();
    gchar* argumente[] = {const_cast<gchar*>(programm.c_str()), nullptr};
    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib starts the program through an intermediate
    // child that it reaps at once, so the app is nobody's child in the host.
    GError* fehler = nullptr;
    g_spawn_async(nullptr, argumente, nullptr, G_SPAWN_STDIN_FROM_DEV_NULL, nullptr, nullptr,
                  nullptr, &fehler);
    g_clear_error(&fehler);
}

void ArbeitsplatzGio::beep() {
    if (piepen_)
        piepen_();
}

void ArbeitsplatzGio::log(std::string_view zeile) {
    const std::string text(zeile);
    syslog(LOG_USER | LOG_NOTICE, "%s", text.c_str());
}

}  // namespace frischblatt
