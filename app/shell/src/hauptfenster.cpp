// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QRect>
#include <QScreen>
#include <QSize>
#include <QStyle>
#include <QWidget>

#include "aktivierung.hpp"
#include "frischblatt/core/text.hpp"
#include "frischblatt/fenster/hauptansicht.hpp"
#include "frischblatt/shell/shell.hpp"

namespace frischblatt {
namespace {

constexpr QSize kMinimum(480, 560);
constexpr QSize kIdeal(520, 720);

// The window's whole content.
QWidget* inhaltErzeugen(QWidget* fenster) {
    return new fenster::Hauptansicht(fenster);
}

}  // namespace

Hauptfenster::Hauptfenster(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("haupt"));
    setWindowTitle(QString::fromStdString(L("menu.titel")));
    setCentralWidget(inhaltErzeugen(this));
    setMinimumSize(kMinimum);
    resize(kIdeal);
    if (const QScreen* bildschirm = screen()) {
        // On a screen smaller than the ideal size the window takes what the screen offers
        // (never less than the minimum), so that its title bar stays reachable.
        const QRect frei = bildschirm->availableGeometry();
        resize(kIdeal.boundedTo(frei.size()).expandedTo(kMinimum));
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), frei));
    }
}

void Hauptfenster::nachVorne(const QByteArray& token) {
    aktivierungUebernehmen(*this, token);
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
    fokusOhneFensterverwaltung(*this, token);
}

}  // namespace frischblatt
