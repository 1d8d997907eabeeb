// The yardstick for the name prompt's start: an empty Qt Widgets window, shown at once.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication anwendung(argc, argv);
    QWidget fenster;
    fenster.setWindowTitle(QStringLiteral("leer"));
    fenster.resize(360, 120);
    fenster.show();
    return QApplication::exec();
}
