// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

// The window's few looks that the widget style has no name for: the caption and title
// fonts, the dimmed secondary text, and the status and warning colours. Colours follow
// the palette's light or dark base, and each keeps its contrast on the plates' background
// in both (text 4.5:1, the status dot 3:1).
namespace frischblatt::fenster::stil {

QFont beschriftungsSchrift(const QFont& basis);
QFont titelSchrift(const QFont& basis);
QFont kopfSchrift(const QFont& basis);

bool dunkel(const QPalette& p);
QColor gedimmtFarbe(const QPalette& p);
QColor warnRot(const QPalette& p);
QColor statusGruen(const QPalette& p);
QColor statusOrange(const QPalette& p);
// The hairline between rows, drawn over the plate's background.
QColor trennlinie(const QPalette& p);

// Gives `w` the dimmed text colour in its own palette.
void gedimmt(QWidget* w);
// Gives `w` the warning colour as its text colour.
void rot(QWidget* w);

}  // namespace frischblatt::fenster::stil
