// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPalette>
#include <QString>

class QDBusVariant;
class QFileSystemWatcher;

namespace frischblatt::fenster {

// The desktop's colour scheme as the user chose it.
enum class Schema { keineVorgabe, dunkel, hell };

// Reads the desktop's colour scheme and reports each change while the app runs.
//
// Sources, the first that answers wins:
//  - the freedesktop settings portal (org.freedesktop.portal.Settings, namespace
//    org.freedesktop.appearance, key color-scheme: 0 no preference, 1 dark, 2 light),
//    read and watched over the session bus; every desktop on Debian 12 runs one;
//  - without a portal, GNOME's own setting (GSettings org.gnome.desktop.interface
//    color-scheme: default, prefer-dark, prefer-light), watched through GSettings;
//  - without either, KDE's colours (kdeglobals, [Colors:Window] BackgroundNormal): a dark
//    window background means the dark scheme; the file is watched.
// On KDE sessions (XDG_CURRENT_DESKTOP) KDE's file comes before GNOME's setting.
//
// Qt 6.5 reads the scheme itself (QStyleHints::colorScheme() and its change signal, through
// the platform theme) and Qt 6.8 also sets it (QStyleHints::setColorScheme): once the app
// requires Qt 6.5 this class and farbschemaAnwenden() give way to those.
class Farbschema : public QObject {
    Q_OBJECT
  public:
    explicit Farbschema(QObject* parent = nullptr);
    ~Farbschema() override;

    Schema schema() const { return schema_; }
    // Which source answered: "portal", "gnome", "kde", or empty for none.
    QString quelle() const { return quelle_; }

  Q_SIGNALS:
    void geaendert(frischblatt::fenster::Schema schema);

  private Q_SLOTS:
    void portalGeaendert(const QString& namensraum, const QString& schluessel,
                         const QDBusVariant& wert);
    // GSettings' change signal, from the GLib side.
    void gnomeSetzen(int schema);

  private:
    bool portalLesen();
    bool gnomeLesen();
    bool kdeLesen();
    void kdePruefen();
    void setzen(Schema schema);

    Schema schema_ = Schema::keineVorgabe;
    QString quelle_;
    void* gnome_ = nullptr;  // GSettings*, kept out of the header
    unsigned long gnomeVerbindung_ = 0;
    QFileSystemWatcher* kdeWaechter_ = nullptr;
    QString kdeDatei_;
};

// The palette for `schema`, starting from `plattform`, the palette the platform gave the
// app: the dark scheme turns a light platform palette dark, the light scheme a dark one
// light; otherwise the platform's palette stands, so a platform theme that follows the
// desktop itself keeps its colours.
QPalette paletteFuer(Schema schema, const QPalette& plattform);

// Gives the application the palette for `schema`; every widget gets a PaletteChange and
// redraws its own colours from the new palette.
void farbschemaAnwenden(Schema schema);

// Follows the desktop's colour scheme for the life of the application: applies it now and
// at each change.
void farbschemaFolgen();

}  // namespace frischblatt::fenster
