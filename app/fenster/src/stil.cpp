// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/fenster/stil.hpp"

#include <QWidget>

namespace frischblatt::fenster::stil {

namespace {

// Derives fonts and text colours from the font or palette passed in, so that they follow the
// user's theme. Most functions only compute a value; gedimmt and rot also write it into a widget
// through textFarbe. Such a colour is a fixed copy, so callers must apply it again after a palette
// change.
QColor mischung(const QColor& a, const QColor& b, float anteilA) {
    const float anteilB = 1.0f - anteilA;
    // Black text on white with a share of 0.55 gives 0 * 0.55 + 1 * 0.45 = 0.45, a mid grey. Alpha
    // is not mixed; the result is opaque.
    return QColor::fromRgbF(a.redF() * anteilA + b.redF() * anteilB,
                            a.greenF() * anteilA + b.greenF() * anteilB,
                            a.blueF() * anteilA + b.blueF() * anteilB);
}

void textFarbe(QWidget* w, const QColor& farbe) {
    QPalette p = w->palette();
    // The Disabled group is left out, so a disabled widget keeps its own look.
    for (const auto rolle : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Active, rolle, farbe);
        p.setColor(QPalette::Inactive, rolle, farbe);
    }
    w->setPalette(p);
}

}  // namespace

QFont beschriftungsSchrift(const QFont& basis) {
    QFont f = basis;
    f.setPointSizeF(basis.pointSizeF() * 0.85);
    return f;
}

QFont titelSchrift(const QFont& basis) {
    QFont f = basis;
    f.setPointSizeF(basis.pointSizeF() * 1.55);
    f.setBold(true);
    return f;
}

QFont kopfSchrift(const QFont& basis) {
    QFont f = basis;
    f.setBold(true);
    return f;
}

bool dunkel(const QPalette& p) {
    return p.color(QPalette::Window).lightnessF() < 0.5f;
}

QColor gedimmtFarbe(const QPalette& p) {
    return mischung(p.color(QPalette::WindowText), p.color(QPalette::Window), 0.55f);
}

QColor warnRot(const QPalette& p) {
    return dunkel(p) ? QColor(0xff, 0x7b, 0x63) : QColor(0xc0, 0x1c, 0x28);
}

QColor statusGruen(const QPalette& p) {
    return dunkel(p) ? QColor(0x57, 0xe3, 0x89) : QColor(0x26, 0xa2, 0x69);
}

QColor statusOrange(const QPalette& p) {
    return dunkel(p) ? QColor(0xff, 0xa3, 0x48) : QColor(0xe6, 0x61, 0x00);
}

QColor trennlinie(const QPalette& p) {
    QColor linie = p.color(QPalette::WindowText);
    linie.setAlphaF(0.10f);
    return linie;
}

void gedimmt(QWidget* w) {
    // The parent's palette is the source because the widget's own text may be dimmed already:
    // mixing 0.45 grey with white again would give about 0.70, paler with every call.
    textFarbe(w, gedimmtFarbe(w->parentWidget() ? w->parentWidget()->palette() : w->palette()));
}

void rot(QWidget* w) {
    // The widget's own palette will do here: warnRot looks at the Window colour only, which
    // textFarbe leaves alone.
    textFarbe(w, warnRot(w->palette()));
}

}  // namespace frischblatt::fenster::stil
