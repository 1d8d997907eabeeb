// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/fenster/symbole.hpp"

#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QMimeType>
#include <QPainter>
#include <QStandardPaths>

#include <array>

namespace frischblatt::fenster {

namespace {

// Every theme's base.
constexpr QLatin1String kBasisThema("hicolor");

// Themes to fall back on, most complete first.
constexpr std::array kErsatzThemen{QLatin1String("Adwaita"), QLatin1String("breeze"), kBasisThema};

// An icon every full theme has; its absence means the current theme is unusable.
constexpr QLatin1String kPruefSymbol("text-x-generic");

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

void symbolthemaEinrichten() {
    // hicolor is the base that every theme inherits and holds the applications' own icons
    // only: a platform that names it (a bare X server) has no desktop theme either. Asking
    // it for the common icons would read its index, thousands of lines, to learn nothing.
    const QString gemeldet = QIcon::themeName();
    const bool desktopThema = !gemeldet.isEmpty() && gemeldet != kBasisThema;
    if (desktopThema && QIcon::hasThemeIcon(kPruefSymbol)) {
        return;
    }
    QStringList pfade = QIcon::themeSearchPaths();
    for (const QString& o : xdgSymbolOrdner()) {
        if (!pfade.contains(o) && QFileInfo(o).isDir()) {
            pfade << o;
        }
    }
    QIcon::setThemeSearchPaths(pfade);
    QIcon::setFallbackThemeName(kBasisThema);
    if (desktopThema && QIcon::hasThemeIcon(kPruefSymbol)) {
        return;
    }
    for (const QString thema : kErsatzThemen) {
        if (themaVorhanden(thema, pfade)) {
            QIcon::setThemeName(thema);
            return;
        }
    }
}

namespace {

// The MIME type the file manager would give the entry, told without blocking: only a
// regular file is opened (for a look at its first bytes, when its name alone says
// nothing); a folder is a folder, anything else (FIFO, socket, device, dangling link) is
// named by its name alone, never opened.
QMimeType dateiTyp(const std::filesystem::path& datei) {
    const QString pfad = QFile::decodeName(QByteArray::fromStdString(datei.native()));
    const QMimeDatabase typen;
    struct stat st = {};
    if (::stat(datei.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            return typen.mimeTypeForName(QStringLiteral("inode/directory"));
        }
        if (S_ISREG(st.st_mode)) {
            return typen.mimeTypeForFile(pfad, QMimeDatabase::MatchDefault);
        }
    }
    return typen.mimeTypeForFile(pfad, QMimeDatabase::MatchExtension);
}

// Theme lookups probe the theme's folders file by file; each name is asked once per
// theme and process.
QIcon themaSymbolGemerkt(const QStringList& namen, QStyle::StandardPixmap ersatz) {
    static QHash<QString, QIcon> gemerkt;
    const QString schluessel = QIcon::themeName() + QLatin1Char('\n') +
                               namen.join(QLatin1Char('\n')) + QLatin1Char('\n') +
                               QString::number(ersatz);
    const auto it = gemerkt.constFind(schluessel);
    if (it != gemerkt.cend()) {
        return *it;
    }
    QIcon symbol = themaSymbol(namen, ersatz);
    gemerkt.insert(schluessel, symbol);
    return symbol;
}

}  // namespace

QIcon dateiSymbol(const std::filesystem::path& datei) {
    const QMimeType typ = dateiTyp(datei);
    QStringList namen;
    if (typ.isValid()) {
        namen << typ.iconName() << typ.genericIconName();
        if (typ.inherits(QStringLiteral("inode/directory"))) {
            namen << QStringLiteral("folder");
        }
    }
    namen << kPruefSymbol;
    return themaSymbolGemerkt(namen, QStyle::SP_FileIcon);
}

QPixmap dateiBild(const std::filesystem::path& datei, int seite, qreal pixelVerhaeltnis) {
    // One picture per type, size and scale: rows of the same type share it.
    static QHash<QString, QPixmap> gemerkt;
    const QMimeType typ = dateiTyp(datei);
    const QString schluessel = QIcon::themeName() + QLatin1Char('\n') + typ.name() +
                               QLatin1Char('\n') + QString::number(seite) + QLatin1Char('\n') +
                               QString::number(pixelVerhaeltnis);
    const auto it = gemerkt.constFind(schluessel);
    if (it != gemerkt.cend()) {
        return *it;
    }
    QPixmap bild = dateiSymbol(datei).pixmap(QSize(seite, seite), pixelVerhaeltnis);
    gemerkt.insert(schluessel, bild);
    return bild;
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
    maler.setCompositionMode(QPainter::CompositionMode_SourceIn);
    maler.fillRect(bild.rect(), farbe);
    maler.end();
    return bild;
}

QPixmap eingefaerbt(const QStringList& namen, QStyle::StandardPixmap ersatz, QSize groesse,
                    const QColor& farbe, qreal pixelVerhaeltnis) {
    static QHash<QString, QPixmap> gemerkt;
    const QString schluessel =
        QIcon::themeName() + QLatin1Char('\n') + namen.join(QLatin1Char('\n')) + QLatin1Char('\n') +
        QString::number(groesse.width()) + QLatin1Char('x') + QString::number(groesse.height()) +
        QLatin1Char('\n') + farbe.name(QColor::HexArgb) + QLatin1Char('\n') +
        QString::number(pixelVerhaeltnis);
    const auto it = gemerkt.constFind(schluessel);
    if (it != gemerkt.cend()) {
        return *it;
    }
    QPixmap bild = eingefaerbt(themaSymbolGemerkt(namen, ersatz), groesse, farbe, pixelVerhaeltnis);
    gemerkt.insert(schluessel, bild);
    return bild;
}

QIcon programmSymbol() {
    const QString name = QStringLiteral("org.frischblatt.Frischblatt");
    if (QIcon::hasThemeIcon(name)) {
        return QIcon::fromTheme(name);
    }
    return QIcon(QStringLiteral(":/frischblatt/org.frischblatt.Frischblatt.svg"));
}

}  // namespace frischblatt::fenster
