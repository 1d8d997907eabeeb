/*
 * Looks up icons by theme name and falls back step by step until something can be drawn.
 * symbolthemaEinrichten() has to run first, because the other lookups ask whichever theme is set
 * at that moment. dateiSymbol() turns a file's type into a list of names for themaSymbol(), which
 * takes the first one the theme has or else an icon of the widget style.
 */
#include "frischblatt/app/symbole.hpp"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>
#include <QStandardPaths>

namespace frischblatt::fenster {

namespace {

// Themes to fall back on, most complete first; hicolor is every theme's base.
const QStringList kErsatzThemen{QStringLiteral("Adwaita"), QStringLiteral("breeze"),
                                QStringLiteral("hicolor")};

// An icon every full theme has; its absence means the current theme is unusable.
const QString kPruefSymbol = QStringLiteral("text-x-generic");

QStringList xdgSymbolOrdner() {
    QStringList ordner;
    // $XDG_DATA_HOME/icons and ~/.icons come first, as in the icon theme lookup rules.
    ordner << QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                  QStringLiteral("/icons");
    ordner << QDir::homePath() + QStringLiteral("/.icons");
    for (const QString& daten :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        ordner << daten + QStringLiteral("/icons");
    }
    ordner << QStringLiteral("/usr/share/icons");
    // Qt's standard locations repeat the user's own data folder. The first occurrence is kept, so
    // the order of precedence stays.
    ordner.removeDuplicates();
    return ordner;
}

bool themaVorhanden(const QString& name, const QStringList& ordner) {
    for (const QString& o : ordner) {
        if (QFileInfo::exists(o + QLatin1Char('/') + name + QStringLiteral("/index.theme"))) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Leaves a theme alone if it can deliver the test symbol. Otherwise it widens the search paths,
// tests again, and only then picks a replacement.
void symbolthemaEinrichten() {
    if (!QIcon::themeName().isEmpty() && QIcon::hasThemeIcon(kPruefSymbol)) {
        return;
    }
    // New folders are appended, so those already set keep precedence.
    QStringList pfade = QIcon::themeSearchPaths();
    for (const QString& o : xdgSymbolOrdner()) {
        if (!pfade.contains(o) && QFileInfo(o).isDir()) {
            pfade << o;
        }
    }
    QIcon::setThemeSearchPaths(pfade);
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
    // A theme may have been named but not found until now; the added paths can be enough to make
    // it usable.
    if (!QIcon::themeName().isEmpty() && QIcon::hasThemeIcon(kPruefSymbol)) {
        return;
    }
    for (const QString& thema : kErsatzThemen) {
        if (themaVorhanden(thema, pfade)) {
            QIcon::setThemeName(thema);
            return;
        }
    }
}

// The names run from specific to general: a PNG file gives image-png, then image-x-generic, and
// text-x-generic as the last resort.
QIcon dateiSymbol(const std::filesystem::path& datei) {
    const QString pfad = QFile::decodeName(QByteArray::fromStdString(datei.native()));
    const QMimeType typ = QMimeDatabase().mimeTypeForFile(pfad);
    QStringList namen;
    if (typ.isValid()) {
        namen << typ.iconName() << typ.genericIconName();
        if (typ.inherits(QStringLiteral("inode/directory"))) {
            namen << QStringLiteral("folder");
        }
    }
    namen << kPruefSymbol;
    return themaSymbol(namen, QStyle::SP_FileIcon);
}

QIcon themaSymbol(const QStringList& namen, QStyle::StandardPixmap ersatz) {
    for (const QString& name : namen) {
        if (!name.isEmpty() && QIcon::hasThemeIcon(name)) {
            return QIcon::fromTheme(name);
        }
    }
    return QApplication::style()->standardIcon(ersatz);
}

QPixmap eingefaerbt(const QIcon& symbol, QSize groesse, const QColor& farbe,
                    qreal pixelVerhaeltnis) {
    QPixmap bild = symbol.pixmap(groesse, pixelVerhaeltnis);
    if (bild.isNull()) {
        return bild;
    }
    QPainter maler(&bild);
    // SourceIn keeps the transparency of the picture and replaces its colours, so the shape
    // remains in a single colour.
    maler.setCompositionMode(QPainter::CompositionMode_SourceIn);
    maler.fillRect(bild.rect(), farbe);
    // The painter must let go of the pixmap before it is returned.
    maler.end();
    return bild;
}

// The theme's version wins; the SVG from the program's resources serves when the program is not
// installed in a theme.
QIcon programmSymbol() {
    const QString name = QStringLiteral("org.frischblatt.Frischblatt");
    if (QIcon::hasThemeIcon(name)) {
        return QIcon::fromTheme(name);
    }
    return QIcon(QStringLiteral(":/frischblatt/org.frischblatt.Frischblatt.svg"));
}

}  // namespace frischblatt::fenster
