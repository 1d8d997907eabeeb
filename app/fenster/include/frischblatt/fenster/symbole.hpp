// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <QStyle>

#include <filesystem>

// Icons for the app window, taken from the desktop's freedesktop icon theme.
namespace frischblatt::fenster {

// Makes the desktop's icon theme reachable. Platform plug-ins without a desktop theme
// (offscreen, minimal, bare X servers) report no theme and no search path, or only the
// hicolor base theme, and then every lookup of a common icon fails; this adds the XDG
// icon folders and picks an installed theme. Does nothing where the platform already
// found a theme that has the common icons. Idempotent.
void symbolthemaEinrichten();

// The icon the file manager shows for the file at `datei`: the icon of its MIME type, then
// the type's generic icon, then "text-x-generic". Folders get the folder icon. Opens only
// regular files, and never blocks; the theme is asked once per type.
QIcon dateiSymbol(const std::filesystem::path& datei);

// dateiSymbol() as a picture of `seite` × `seite`, looked up once per type, size and scale:
// rows of the same type share one picture.
QPixmap dateiBild(const std::filesystem::path& datei, int seite, qreal pixelVerhaeltnis);

// The first of `namen` that the icon theme has; `ersatz` from the widget style otherwise.
QIcon themaSymbol(const QStringList& namen, QStyle::StandardPixmap ersatz);

// `symbol` at `groesse`, every pixel recoloured to `farbe` with its alpha kept. For the
// single-colour (symbolic) icons, so they take the tone of the text around them.
QPixmap eingefaerbt(const QIcon& symbol, QSize groesse, const QColor& farbe,
                    qreal pixelVerhaeltnis);

// The same for the first of `namen` the theme has (themaSymbol()), looked up and
// recoloured once per theme, size, colour and scale.
QPixmap eingefaerbt(const QStringList& namen, QStyle::StandardPixmap ersatz, QSize groesse,
                    const QColor& farbe, qreal pixelVerhaeltnis);

// The application's own icon: the installed theme icon, else the copy built into the program.
QIcon programmSymbol();

}  // namespace frischblatt::fenster
