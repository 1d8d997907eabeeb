// The yardstick of the app's start benchmark: a Qt 6 Widgets program that shows one
// empty window of the app's size and title, and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget fenster;
    fenster.setWindowTitle(QStringLiteral("Frischblatt"));
    fenster.resize(520, 720);
    fenster.show();
    return QApplication::exec();
}
