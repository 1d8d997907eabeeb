// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// The yardstick of the start benchmarks: a Qt 6 Widgets program that shows one empty
// window at once, and nothing else. By default it has the app's size; --klein gives it the
// name prompt's size, and --mit-feld adds a label and a text field, the least a prompt for
// a name shows: that tells the cost of Qt's first text widgets apart from the prompt's own
// work. --mit-liste shows the least a window of templates shows: a list of a dozen names
// with their types' theme icons (the theme named outright, as a bare X server names none),
// which tells the cost of text, icon theme and item view apart from the app's own work.
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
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
    if (argumente.contains(QStringLiteral("--mit-liste"))) {
        QIcon::setThemeName(QStringLiteral("Adwaita"));
        auto* spalte = new QVBoxLayout(&fenster);
        auto* liste = new QListView(&fenster);
        auto* zeilen = new QStandardItemModel(liste);
        const QStringList symbole{QStringLiteral("text-x-generic"),
                                  QStringLiteral("x-office-document"),
                                  QStringLiteral("x-office-spreadsheet"),
                                  QStringLiteral("x-office-presentation"),
                                  QStringLiteral("text-html"),
                                  QStringLiteral("text-x-script"),
                                  QStringLiteral("application-x-generic"),
                                  QStringLiteral("folder")};
        for (int i = 0; i < 12; ++i) {
            zeilen->appendRow(new QStandardItem(QIcon::fromTheme(symbole.at(i % symbole.size())),
                                                QStringLiteral("Template %1").arg(i)));
        }
        liste->setModel(zeilen);
        liste->setIconSize(QSize(24, 24));
        spalte->addWidget(liste);
    }
    fenster.show();
    return QApplication::exec();
}
