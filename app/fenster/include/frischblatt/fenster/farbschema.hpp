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

// Qt's own answer: the scheme its platform theme tells (QStyleHints::colorScheme(), Qt 6.5
// and later) and a signal at each change. keineVorgabe where Qt does not know: Qt 6.4,
// which has no such answer, and a platform theme that tells none (Qt's offscreen and
// generic themes, a theme plug-in that is not installed).
class QtSchema : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    virtual Schema schema() const = 0;

  Q_SIGNALS:
    void geaendert(frischblatt::fenster::Schema schema);
};

// The application's style hints as a QtSchema.
QtSchema* stilhinweise(QObject* parent);

// Reads the desktop's colour scheme and reports each change while the app runs.
//
// Sources, the first that answers wins, and is followed for the life of the object:
//  - Qt itself (QtSchema), where it knows the scheme: on Debian 13 (Qt 6.8) with the
//    GTK, portal or KDE platform theme;
//  - the freedesktop settings portal (org.freedesktop.portal.Settings, namespace
//    org.freedesktop.appearance, key color-scheme: 0 no preference, 1 dark, 2 light),
//    read and watched over the session bus; every desktop on Debian 12 and 13 runs one;
//  - without a portal, GNOME's own setting (GSettings org.gnome.desktop.interface
//    color-scheme: default, prefer-dark, prefer-light), watched through GSettings;
//  - without either, KDE's colours (kdeglobals, [Colors:Window] BackgroundNormal): a dark
//    window background means the dark scheme; the file is watched.
// On KDE sessions (XDG_CURRENT_DESKTOP) KDE's file comes before GNOME's setting. On Debian
// 12 (Qt 6.4) the own readers always answer.
class Farbschema : public QObject {
    Q_OBJECT
  public:
    // `qt`: Qt's answer; nullptr asks the application's style hints.
    explicit Farbschema(QObject* parent = nullptr, QtSchema* qt = nullptr);
    ~Farbschema() override;

    Schema schema() const { return schema_; }
    // Which source answered: "qt", "portal", "gnome", "kde", or empty for none.
    QString quelle() const { return quelle_; }

  Q_SIGNALS:
    void geaendert(frischblatt::fenster::Schema schema);

  private Q_SLOTS:
    void portalGeaendert(const QString& namensraum, const QString& schluessel,
                         const QDBusVariant& wert);
    // GSettings' change signal, from the GLib side.
    void gnomeSetzen(int schema);

  private:
    bool qtLesen(QtSchema* qt);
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
