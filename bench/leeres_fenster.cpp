// The yardstick of the start benchmarks: a Qt 6 Widgets program that shows one empty
// window at once, and nothing else. By default it has the app's size; --klein gives it the
// name prompt's size, and --mit-feld adds a label and a text field, the least a prompt for
// a name shows: that tells the cost of Qt's first text widgets apart from the prompt's own
// work.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication anwendung(argc, argv);
    const QStringList argumente = QApplication::arguments();
    QWidget fenster;
    fenster.setWindowTitle(QStringLiteral("Frischblatt"));
    if (argumente.contains(QStringLiteral("--klein"))) {
        fenster.resize(360, 120);
    } else {
        fenster.resize(520, 720);
    }
    if (argumente.contains(QStringLiteral("--mit-feld"))) {
        auto* spalte = new QVBoxLayout(&fenster);
        spalte->addWidget(new QLabel(QStringLiteral("Name:"), &fenster));
        spalte->addWidget(new QLineEdit(QStringLiteral("Untitled.md"), &fenster));
    }
    fenster.show();
    return QApplication::exec();
}
