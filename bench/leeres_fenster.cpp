// The yardstick for the name prompt's start: an empty Qt Widgets window, shown at once.
// With --mit-feld it holds a label and a text field, the least a prompt for a name shows:
// that tells the cost of Qt's first text widgets apart from the prompt's own work.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication anwendung(argc, argv);
    QWidget fenster;
    fenster.setWindowTitle(QStringLiteral("leer"));
    fenster.resize(360, 120);
    if (QApplication::arguments().contains(QStringLiteral("--mit-feld"))) {
        auto* spalte = new QVBoxLayout(&fenster);
        spalte->addWidget(new QLabel(QStringLiteral("Name:"), &fenster));
        spalte->addWidget(new QLineEdit(QStringLiteral("Untitled.md"), &fenster));
    }
    fenster.show();
    return QApplication::exec();
}
