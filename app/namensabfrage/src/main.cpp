// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// The name prompt: started by the file-manager extension with a target folder and a
// template id when "Ask for a name" is on. It asks for the name, creates the file, then
// opens or reveals it as the settings say, exactly as the extension does without it.
// GLib's headers first: Qt's keyword macros would rewrite them.
#include <QApplication>

#include <string>
#include <vector>

#include "frischblatt/core/einstellungen.hpp"
#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/core/vorlagen.hpp"
#include "frischblatt/erweiterung/namensabfrage.hpp"
#include "frischblatt/gio/arbeitsplatz_gio.hpp"
#include "frischblatt/gio/gio_ordner.hpp"
#include "frischblatt/namensabfrage/namensdialog.hpp"
#include "frischblatt/vorlauf/startvorlauf.hpp"

int main(int argc, char** argv) {
    using namespace frischblatt;
    // The font configuration loads while the display connection opens and the template
    // is looked up; the dialog is the first to lay out text.
    Startvorlauf vorlauf(Startvorlauf::Teile::schriften);
    // Taken before Qt removes the options it knows from the command line.
    const std::vector<std::string> argumente(argv + 1, argv + argc);
    QApplication anwendung(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.frischblatt.Frischblatt"));
    ArbeitsplatzGio arbeitsplatz({}, false);

    const auto auftrag = Namensabfrage::lesen(argumente);
    if (!auftrag) {
        arbeitsplatz.protokollieren("Frischblatt: Namensabfrage mit unbrauchbaren Argumenten");
        return 2;
    }
    // The template as it is on offer now, found by the id the menu entry carried.
    const auto bundle = plattform::Bundle::haupt();
    const auto vorlage = Vorlagen::finden(bundle ? &*bundle : nullptr, auftrag->id);
    if (!vorlage) {
        arbeitsplatz.protokollieren("Frischblatt: Namensabfrage ohne Vorlage " + auftrag->id);
        return 1;
    }

    vorlauf.abwarten();
    // A folder without a local path is reached through GIO, as the GTK hosts reach it.
    Namensdialog dialog(*vorlage, zielordnerFuer(auftrag->ziel));
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    if (dialog.exec() != QDialog::Accepted || !dialog.angelegt()) {
        return 0;
    }
    if (Einstellungen::laden().oeffnen) {
        arbeitsplatz.oeffnen(*dialog.angelegt());
    } else {
        arbeitsplatz.zeigen({*dialog.angelegt()});
    }
    return 0;
}
