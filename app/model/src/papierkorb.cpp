// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Kept apart from the Qt code: GLib's headers use the name `signals`, which Qt defines.
#include "papierkorb.hpp"

#include <gio/gio.h>

#include <cerrno>

namespace frischblatt {

namespace {

// The error number for the GIO failures that have one, so that the app words them from its
// own string tables; 0 for the rest.
int fehlernummerVon(const GError* fehler) {
    if (fehler == nullptr || fehler->domain != G_IO_ERROR) {
        return 0;
    }
    switch (fehler->code) {
        case G_IO_ERROR_NOT_FOUND:
            return ENOENT;
        case G_IO_ERROR_EXISTS:
            return EEXIST;
        case G_IO_ERROR_IS_DIRECTORY:
            return EISDIR;
        case G_IO_ERROR_NOT_DIRECTORY:
            return ENOTDIR;
        case G_IO_ERROR_FILENAME_TOO_LONG:
            return ENAMETOOLONG;
        case G_IO_ERROR_TOO_MANY_LINKS:
            return ELOOP;
        case G_IO_ERROR_NO_SPACE:
            return ENOSPC;
        case G_IO_ERROR_INVALID_ARGUMENT:
            return EINVAL;
        case G_IO_ERROR_PERMISSION_DENIED:
            return EACCES;
        case G_IO_ERROR_NOT_SUPPORTED:
            return ENOTSUP;
        case G_IO_ERROR_READ_ONLY:
            return EROFS;
        default:
            return 0;
    }
}

}  // namespace

std::optional<Papierkorbfehler> inDenPapierkorb(const std::filesystem::path& pfad) {
    // A relative location would be taken against the working folder and could send an
    // unrelated file to the trash.
    if (!pfad.is_absolute()) {
        return Papierkorbfehler{EINVAL, {}};
    }
    GFile* datei = g_file_new_for_path(pfad.c_str());
    GError* fehler = nullptr;
    std::optional<Papierkorbfehler> ergebnis;
    if (!g_file_trash(datei, nullptr, &fehler)) {
        ergebnis = Papierkorbfehler{fehlernummerVon(fehler), {}};
        if (fehler != nullptr) {
            ergebnis->meldung = fehler->message;
        } else if (ergebnis->fehlernummer == 0) {
            ergebnis->fehlernummer = EIO;
        }
        g_clear_error(&fehler);
    }
    g_object_unref(datei);
    return ergebnis;
}

}  // namespace frischblatt
