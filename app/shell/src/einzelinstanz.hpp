// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

namespace frischblatt {

// One running app per session: the first instance owns a well-known name on the session
// bus; a later one asks it to come forward and ends. The bus releases the name when the
// owner exits or crashes.
class Einzelinstanz : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.frischblatt.Frischblatt")

  public:
    enum class Rolle {
        erste,    // owns the name
        weitere,  // another process owns it
        allein,   // no session bus, or it refused: run without the guarantee
    };

    using QObject::QObject;

    // Publishes this object, then asks for the name.
    Rolle anmelden();
    // For a further instance: asks the owner of the name to show its window, handing over
    // this launch's activation token (empty when it has none). True when the owner answered.
    bool ersteNachVorne(const QByteArray& token);

  public Q_SLOTS:
    Q_SCRIPTABLE void nachVorne(const QString& token);

  Q_SIGNALS:
    void nachVorneGewuenscht(const QByteArray& token);
};

}  // namespace frischblatt
