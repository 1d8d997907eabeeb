#include <QApplication>
#include <QTimer>

#include "einzelinstanz.hpp"
#include "frischblatt/shell.hpp"

namespace frischblatt {

int programm(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Frischblatt"));
    QApplication::setApplicationName(QStringLiteral("Frischblatt"));
    QApplication::setQuitOnLastWindowClosed(AppDelegate::nachLetztemFensterBeenden());

    Einzelinstanz instanz;
    if (instanz.anmelden() == Einzelinstanz::Rolle::weitere) {
        return instanz.ersteNachVorne() ? 0 : 1;
    }

    Hauptfenster fenster;
    QObject::connect(&instanz, &Einzelinstanz::nachVorneGewuenscht, &fenster,
                     &Hauptfenster::nachVorne);
    AppDelegate delegate;
    fenster.show();
    // Runs once the event loop has started, that is once launching has finished.
    QTimer::singleShot(0, &delegate, &AppDelegate::anwendungGestartet);
    return QApplication::exec();
}

}  // namespace frischblatt
