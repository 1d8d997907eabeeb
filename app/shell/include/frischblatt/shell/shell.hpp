// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QMainWindow>
#include <QObject>

namespace frischblatt {

// The user default that records that the first enabling of the extension was attempted.
// Stored per user with QSettings, organisation and application "Frischblatt".
inline constexpr char kEingeschaltetEinmal[] = "eingeschaltetEinmal";

// The app's delegate: what happens once launching has finished, and when the app ends.
class AppDelegate : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    // The launch sequence. Registers the extension bundle in the main bundle's plug-ins
    // folder with the registry tool ("-a" and its path) on every launch where the registry
    // does not list that path yet (the tool would change nothing); on the first
    // launch also enables it ("-e", "use", "-i", erweiterungsKennung) and then records
    // eingeschaltetEinmal whatever the tool answered. Without a plug-ins folder nothing
    // runs and nothing is recorded.
    void anwendungGestartet();

    // Closing the one window ends the app.
    static constexpr bool nachLetztemFensterBeenden() { return true; }
};

// The one main window: title L("menu.titel"), at least 480 × 560, opened at 520 × 720,
// no maximum, centred on its screen.
class Hauptfenster : public QMainWindow {
    Q_OBJECT

  public:
    explicit Hauptfenster(QWidget* parent = nullptr);

    // Brings the window forward, for a second launch of the app, with that launch's
    // activation token (Wayland) or startup id (X11); empty when it had none.
    void nachVorne(const QByteArray& token);
};

// The whole program: one running instance per session, the window, the launch sequence.
// Returns the process's exit status.
int programm(int argc, char** argv);

}  // namespace frischblatt
