// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

class QWidget;

namespace frischblatt {

// What the launcher handed this process to show that the launch came from the user: a
// Wayland activation token (XDG_ACTIVATION_TOKEN) or an X11 startup id (DESKTOP_STARTUP_ID).
struct Aktivierung {
    QByteArray token;
    bool startId = false;  // the token is an X11 startup id

    // Reads the environment. Must run before the application object exists: the platform
    // plug-ins take these variables out of the environment as they start.
    static Aktivierung ausUmgebung();
};

// For a further launch that hands over to the running instance: ends the launch feedback
// (the busy cursor or the launching entry) that the desktop shows for an X11 startup id,
// since this process never shows a window of its own. Nothing on other platforms, where
// using the token ends it.
void startmeldungBeenden(const Aktivierung& aktivierung);

// For the running instance, before it raises `fenster`: on Wayland, Qt's plug-in activates
// the next window with the token from the environment; on X11 the window gets the launch's
// startup id and asks the window manager for activation with the launch's time stamp, which
// focus-stealing prevention accepts. An empty token changes nothing.
void aktivierungUebernehmen(QWidget& fenster, const QByteArray& token);

// For the running instance, after it raised `fenster`: on X11 without a window manager
// nobody answers the activation request, and Qt sets the focus itself with the time of the
// last event this process saw, which the server ignores when the focus moved since. The
// window takes the focus with the launch's time stamp instead (the user's click), or with
// the current time when the token has none. Nothing elsewhere.
void fokusOhneFensterverwaltung(QWidget& fenster, const QByteArray& token);

}  // namespace frischblatt
