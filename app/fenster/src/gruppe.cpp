// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/fenster/gruppe.hpp"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "frischblatt/fenster/stil.hpp"

namespace frischblatt::fenster {

namespace {

// Building blocks for grouped lists: a rounded frame with hairlines between its rows, a section
// that puts a heading above such a frame, a coloured dot, a row that stacks its two parts when
// they no longer fit side by side, and a label that shortens its text. The widgets take their
// colours from the palette while painting, apart from the dot, which is told its colour. Row and
// label report a small minimum width, so a layout can make them narrower than their full content;
// they then adapt in their resize and paint handlers.
constexpr qreal kEckenRadius = 10.0;
constexpr int kInnenSeite = 14;
constexpr int kInnenOben = 8;
constexpr int kZeilenAbstand = 12;

}  // namespace

Gruppe::Gruppe(QWidget* parent) : QWidget(parent), zeilen_(new QVBoxLayout(this)) {
    zeilen_->setContentsMargins(kInnenSeite, kInnenOben, kInnenSeite, kInnenOben);
    zeilen_->setSpacing(kZeilenAbstand);
}

void Gruppe::paintEvent(QPaintEvent*) {
    QPainter maler(this);
    maler.setRenderHint(QPainter::Antialiasing);
    const QPalette& p = palette();

    QColor rand = p.color(QPalette::WindowText);
    rand.setAlphaF(0.12f);
    maler.setPen(QPen(rand, 1.0));
    maler.setBrush(p.color(QPalette::Base));
    // A pen one pixel wide is centred on its path. Moving the path in by half a pixel keeps the
    // whole border inside the widget and on full pixels.
    maler.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kEckenRadius,
                          kEckenRadius);

    // Hairlines halfway between rows that are shown.
    maler.setRenderHint(QPainter::Antialiasing, false);
    maler.setPen(QPen(stil::trennlinie(p), 1.0));
    const QWidget* vorige = nullptr;
    for (int i = 0; i < zeilen_->count(); ++i) {
        const QWidget* w = zeilen_->itemAt(i)->widget();
        // isHidden() is true only for rows hidden themselves, not for rows whose window is not
        // shown yet. Since vorige skips them as well, a hidden row leaves one line between its
        // neighbours, not two.
        if (w == nullptr || w->isHidden()) {
            continue;
        }
        if (vorige != nullptr) {
            // bottom() is the last pixel row inside the widget, hence the + 1. A row ending at 37
            // and the next starting at 50 give (37 + 50 + 1) / 2 = 44, the middle of the 12 pixel
            // gap.
            const int y = (vorige->geometry().bottom() + w->geometry().top() + 1) / 2;
            maler.drawLine(kInnenSeite, y, width() - kInnenSeite, y);
        }
        vorige = w;
    }
}

Abschnitt::Abschnitt(QWidget* parent)
    : QWidget(parent), kopf_(new QLabel(this)), gruppe_(new Gruppe(this)) {
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(6);
    kopf_->setObjectName(QStringLiteral("kopf"));
    kopf_->setTextFormat(Qt::PlainText);
    kopf_->setFont(stil::kopfSchrift(font()));
    kopf_->setContentsMargins(4, 0, 4, 0);
    kopf_->hide();
    spalte->addWidget(kopf_);
    spalte->addWidget(gruppe_);
}

void Abschnitt::kopfSetzen(const QString& text) {
    kopf_->setText(text);
    // A hidden label takes no room in the layout, so a section without a heading starts directly
    // with its group.
    kopf_->setHidden(text.isEmpty());
}

Punkt::Punkt(QWidget* parent) : QWidget(parent) {
    setFixedSize(8, 8);
}

void Punkt::farbeSetzen(const QColor& farbe) {
    // Setting the same colour again costs no repaint.
    if (farbe != farbe_) {
        farbe_ = farbe;
        update();
    }
}

void Punkt::paintEvent(QPaintEvent*) {
    QPainter maler(this);
    maler.setRenderHint(QPainter::Antialiasing);
    maler.setPen(Qt::NoPen);
    maler.setBrush(farbe_);
    maler.drawEllipse(QRectF(rect()));
}

Umbruchzeile::Umbruchzeile(QWidget* links, QWidget* rechts, int abstand, QWidget* parent)
    : QWidget(parent),
      links_(links),
      rechts_(rechts),
      reihe_(new QBoxLayout(QBoxLayout::LeftToRight, this)),
      abstand_(abstand) {
    reihe_->setContentsMargins(0, 0, 0, 0);
    reihe_->setSpacing(abstand_);
    // The layout would pin the minimum width to the one-line width.
    reihe_->setSizeConstraint(QLayout::SetNoConstraint);
    // The stretch of 1 gives spare width to the left part, while the right one keeps its own size
    // at the trailing edge.
    reihe_->addWidget(links_, 1);
    reihe_->addWidget(rechts_, 0, Qt::AlignRight | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

bool Umbruchzeile::einzeilig() const {
    return reihe_->direction() == QBoxLayout::LeftToRight;
}

// The width is that of the wider part, not the sum, because stacked parts need no more. Without
// this the row could not become narrow enough to wrap.
QSize Umbruchzeile::minimumSizeHint() const {
    const int breite =
        std::max(links_->minimumSizeHint().width(), rechts_->minimumSizeHint().width());
    return {breite, reihe_->minimumSize().height()};
}

QSize Umbruchzeile::sizeHint() const {
    return reihe_->sizeHint();
}

void Umbruchzeile::resizeEvent(QResizeEvent* ereignis) {
    QWidget::resizeEvent(ereignis);
    anordnen();
}

bool Umbruchzeile::event(QEvent* ereignis) {
    // A part that changes its size (a button shown or hidden, new texts) may change the fit.
    if (ereignis->type() == QEvent::LayoutRequest) {
        anordnen();
    }
    return QWidget::event(ereignis);
}

void Umbruchzeile::anordnen() {
    // Parts of 200 and 90 with a gap of 12 need 302: at 302 they stay on one line, at 301 they are
    // stacked. The sum does not depend on the current direction, so the layout request that
    // follows a switch finds nothing more to change.
    const int noetig = links_->sizeHint().width() + abstand_ + rechts_->sizeHint().width();
    const auto richtung = width() >= noetig ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (reihe_->direction() != richtung) {
        reihe_->setDirection(richtung);
    }
}

KurzText::KurzText(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // Plain text matches paintEvent(), which draws text() as it stands, without interpreting
    // markup.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize KurzText::minimumSizeHint() const {
    // A minimum width of 0 lets the layout shrink the label below its text; paintEvent() then cuts
    // out the middle, keeping the beginning and the end readable.
    return {0, QLabel::minimumSizeHint().height()};
}

void KurzText::paintEvent(QPaintEvent*) {
    QPainter maler(this);
    const QRect flaeche = contentsRect();
    const QString kurz = fontMetrics().elidedText(text(), Qt::ElideMiddle, flaeche.width());
    maler.setPen(palette().color(foregroundRole()));
    maler.drawText(flaeche, static_cast<int>(alignment()), kurz);
}

void KurzText::resizeEvent(QResizeEvent* ereignis) {
    QLabel::resizeEvent(ereignis);
    // The full text appears as a tooltip only when the label is too narrow for it.
    const bool gekuerzt = volleBreite() > contentsRect().width();
    const QString tipp = gekuerzt ? text() : QString();
    if (toolTip() != tipp) {
        setToolTip(tipp);
    }
}

int KurzText::volleBreite() const {
    // A negative width means not measured yet. After that the text is measured again only when it
    // or the font has changed, so repeated resizing stays cheap.
    if (breite_ < 0 || gemessenerText_ != text() || gemesseneSchrift_ != font()) {
        gemessenerText_ = text();
        gemesseneSchrift_ = font();
        breite_ = fontMetrics().horizontalAdvance(gemessenerText_);
    }
    return breite_;
}

}  // namespace frischblatt::fenster
