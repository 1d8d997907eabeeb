// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/fenster/schalter.hpp"

#include <QPainter>

namespace frischblatt::fenster {

namespace {

// Paints a checkable button as a sliding switch, a rounded track with a round thumb.
// QAbstractButton keeps the checked, pressed and focus state, and paintEvent reads it afresh on
// each repaint. sizeHint and paintEvent pick the same Mass from groesse_, so the two must stay in
// step or the track no longer fits the fixed-size widget.
struct Mass {
    int breite;
    int hoehe;
};

// Track sizes; the thumb is the track height minus a 2-pixel ring.
constexpr Mass kKlein{30, 18};
constexpr Mass kNormal{40, 24};
// Room around the track for the focus ring.
constexpr int kRand = 2;

}  // namespace

Schalter::Schalter(Groesse groesse, QWidget* parent) : QAbstractButton(parent), groesse_(groesse) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Schalter::sizeHint() const {
    const Mass m = groesse_ == Groesse::klein ? kKlein : kNormal;
    // The small switch asks for 30 + 4 by 18 + 4, that is 34 by 22 pixels.
    return {m.breite + 2 * kRand, m.hoehe + 2 * kRand};
}

bool Schalter::hitButton(const QPoint& punkt) const {
    return rect().contains(punkt);
}

void Schalter::paintEvent(QPaintEvent*) {
    const Mass m = groesse_ == Groesse::klein ? kKlein : kNormal;
    QPainter maler(this);
    maler.setRenderHint(QPainter::Antialiasing);

    const QRectF spur((width() - m.breite) / 2.0, (height() - m.hoehe) / 2.0, m.breite, m.hoehe);
    const qreal radius = spur.height() / 2.0;
    const QPalette& p = palette();
    const bool an = isChecked();

    QColor spurFarbe = an ? p.color(QPalette::Highlight) : p.color(QPalette::Mid);
    if (!an) {
        spurFarbe.setAlphaF(0.55f);
    }
    if (!isEnabled()) {
        // Multiplied, not set, so that off and disabled add up: 0.55 becomes 0.275.
        spurFarbe.setAlphaF(spurFarbe.alphaF() * 0.5f);
    }
    if (isDown()) {
        spurFarbe = spurFarbe.darker(112);
    }
    maler.setPen(Qt::NoPen);
    maler.setBrush(spurFarbe);
    maler.drawRoundedRect(spur, radius, radius);

    const qreal ring = 2.0;
    const qreal d = spur.height() - 2 * ring;
    // QRectF::right() is the true edge, left plus width. Small switch at its hint: the track spans
    // 2 to 32 and d is 14, so the thumb starts at 4 when off and at 16 when on.
    const qreal x = an ? spur.right() - ring - d : spur.left() + ring;
    const QRectF daumen(x, spur.top() + ring, d, d);
    // A faint edge keeps the white thumb visible on light tracks.
    maler.setPen(QPen(QColor(0, 0, 0, 40), 0.8));
    maler.setBrush(isEnabled() ? QColor(Qt::white) : QColor(245, 245, 245));
    maler.drawEllipse(daumen);

    if (hasFocus()) {
        QColor fokus = p.color(QPalette::Highlight);
        fokus.setAlphaF(0.6f);
        maler.setPen(QPen(fokus, 2));
        maler.setBrush(Qt::NoBrush);
        // The radius grows by the same 1.5 as the rectangle, which keeps the ring parallel to the
        // track.
        const QRectF aussen = spur.adjusted(-1.5, -1.5, 1.5, 1.5);
        maler.drawRoundedRect(aussen, radius + 1.5, radius + 1.5);
    }
}

}  // namespace frischblatt::fenster
