// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

class QBoxLayout;
class QVBoxLayout;

namespace frischblatt::fenster {

// One visually grouped block of a settings form: its rows on a rounded plate in the
// palette's base colour, with a hairline between neighbouring rows.
class Gruppe : public QWidget {
    Q_OBJECT
  public:
    explicit Gruppe(QWidget* parent = nullptr);
    QVBoxLayout* zeilen() const { return zeilen_; }

  protected:
    void paintEvent(QPaintEvent* ereignis) override;

  private:
    QVBoxLayout* zeilen_;
};

// A section of the form: an optional header line above its Gruppe. Hiding the section
// removes header and block together.
class Abschnitt : public QWidget {
    Q_OBJECT
  public:
    explicit Abschnitt(QWidget* parent = nullptr);
    Gruppe* gruppe() const { return gruppe_; }
    // An empty text removes the header line.
    void kopfSetzen(const QString& text);
    QLabel* kopf() const { return kopf_; }

  private:
    QLabel* kopf_;
    Gruppe* gruppe_;
};

// A filled circle in an 8 × 8 frame.
class Punkt : public QWidget {
    Q_OBJECT
  public:
    explicit Punkt(QWidget* parent = nullptr);
    void farbeSetzen(const QColor& farbe);
    QColor farbe() const { return farbe_; }
    QSize sizeHint() const override { return {8, 8}; }

  protected:
    void paintEvent(QPaintEvent* ereignis) override;

  private:
    QColor farbe_;
};

// A row of two parts, `links` and `rechts`, side by side while the width allows it; in a
// narrow window (or a language with long texts) `rechts` moves below `links`, aligned to the
// trailing edge, instead of pushing the row wider than the window.
class Umbruchzeile : public QWidget {
    Q_OBJECT
  public:
    Umbruchzeile(QWidget* links, QWidget* rechts, int abstand, QWidget* parent = nullptr);
    bool einzeilig() const;
    // As narrow as the wider part alone: the row can always fall back to two lines.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* ereignis) override;
    bool event(QEvent* ereignis) override;

  private:
    void anordnen();

    QWidget* links_;
    QWidget* rechts_;
    QBoxLayout* reihe_;
    int abstand_;
};

// A one-line label that shortens its text with an ellipsis instead of widening its row.
// text() stays the full text; the tooltip shows it while it is shortened.
class KurzText : public QLabel {
    Q_OBJECT
  public:
    explicit KurzText(const QString& text, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* ereignis) override;
    void resizeEvent(QResizeEvent* ereignis) override;

  private:
    // The full text's width in the current font. Laying text out is the costly part of a
    // resize, and a long list resizes its rows several times while it is built; the width
    // is measured again only when the text or the font has changed.
    int volleBreite() const;

    mutable QString gemessenerText_;
    mutable QFont gemesseneSchrift_;
    mutable int breite_ = -1;
};

}  // namespace frischblatt::fenster
