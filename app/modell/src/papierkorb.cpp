// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// The freedesktop trash through GIO, in GLib's terms only.
#include "papierkorb.hpp"

#include <gio/gio.h>

#include <cerrno>

#include "frischblatt/core/plattform/gio_fehler.hpp"

namespace frischblatt {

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
        ergebnis = Papierkorbfehler{plattform::fehlernummerVon(fehler), {}};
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
