// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractButton>

namespace frischblatt::fenster {

// An on/off switch: a rounded track with a round thumb that sits at the trailing end
// while the switch is on. Checkable; Space toggles it when it has the keyboard focus, and
// assistive tools read it through its accessible name and checked state.
class Schalter : public QAbstractButton {
    Q_OBJECT
  public:
    enum class Groesse { klein, normal };

    explicit Schalter(Groesse groesse = Groesse::klein, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* ereignis) override;
    bool hitButton(const QPoint& punkt) const override;

  private:
    Groesse groesse_;
};

}  // namespace frischblatt::fenster
