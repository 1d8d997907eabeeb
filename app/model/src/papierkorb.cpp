// Kept apart from the Qt code: GLib's headers use the name `signals`, which Qt defines.
#include "papierkorb.hpp"

#include <gio/gio.h>

#include <cerrno>

#include "frischblatt/core/platform/fehler.hpp"

namespace frischblatt {

std::optional<std::string> inDenPapierkorb(const std::filesystem::path& pfad) {
    // A relative location would be taken against the working folder and could send an
    // unrelated file to the trash.
    if (!pfad.is_absolute()) {
        return plattform::DateiFehler::aus(EINVAL, "Could not move to the trash", pfad).what();
    }
    GFile* datei = g_file_new_for_path(pfad.c_str());
    GError* fehler = nullptr;
    std::optional<std::string> meldung;
    if (!g_file_trash(datei, nullptr, &fehler)) {
        meldung =
            fehler != nullptr
                ? std::string(fehler->message)
                : plattform::DateiFehler::aus(EIO, "Could not move to the trash", pfad).what();
        g_clear_error(&fehler);
    }
    g_object_unref(datei);
    return meldung;
}

}  // namespace frischblatt
