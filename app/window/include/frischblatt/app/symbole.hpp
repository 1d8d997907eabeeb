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
// (offscreen, minimal, bare X servers) report no theme and no search path, and then every
// theme lookup fails; this adds the XDG icon folders and picks an installed theme. Does
// nothing where the platform already found a theme that has the common icons. Idempotent.
void symbolthemaEinrichten();

// The icon the file manager shows for the file at `datei`: the icon of its MIME type, then
// the type's generic icon, then "text-x-generic". Folders get the folder icon.
QIcon dateiSymbol(const std::filesystem::path& datei);

// The first of `namen` that the icon theme has; `ersatz` from the widget style otherwise.
QIcon themaSymbol(const QStringList& namen, QStyle::StandardPixmap ersatz);

// `symbol` at `groesse`, every pixel recoloured to `farbe` with its alpha kept. For the
// single-colour (symbolic) icons, so they take the tone of the text around them.
QPixmap eingefaerbt(const QIcon& symbol, QSize groesse, const QColor& farbe,
                    qreal pixelVerhaeltnis);

// The application's own icon: the installed theme icon, else the copy built into the program.
QIcon programmSymbol();

}  // namespace frischblatt::fenster
