// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QApplication>

#include "aktivierung.hpp"
#include "einzelinstanz.hpp"
#include "frischblatt/fenster/farbschema.hpp"
#include "frischblatt/shell/shell.hpp"
#include "frischblatt/vorlauf/startvorlauf.hpp"

namespace frischblatt {

int programm(int argc, char** argv) {
    const Aktivierung aktivierung = Aktivierung::ausUmgebung();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Frischblatt"));
    QApplication::setApplicationName(QStringLiteral("Frischblatt"));
    QApplication::setQuitOnLastWindowClosed(AppDelegate::nachLetztemFensterBeenden());

    Einzelinstanz instanz;
    if (instanz.anmelden() == Einzelinstanz::Rolle::weitere) {
        const bool angekommen = instanz.ersteNachVorne(aktivierung.token);
        startmeldungBeenden(aktivierung);
        return angekommen ? 0 : 1;
    }

    // The first instance goes on to a window: the font configuration and the MIME database
    // load while the registration and the colours do their part. A further start, which
    // only hands over, never loads them.
    Startvorlauf vorlauf(Startvorlauf::Teile::mitTypen);

    // Registration runs before the window's model first reads the enabled state. Were it
    // to run after the window appeared, a first launch would show the extension as off
    // until the window was next activated, and without a window manager never.
    AppDelegate delegate;
    delegate.anwendungGestartet();

    // The desktop's light or dark scheme, now and whenever the user switches it.
    fenster::farbschemaFolgen();

    vorlauf.abwarten();
    Hauptfenster fenster;
    QObject::connect(&instanz, &Einzelinstanz::nachVorneGewuenscht, &fenster,
                     &Hauptfenster::nachVorne);
    fenster.show();
    return QApplication::exec();
}

}  // namespace frischblatt
