// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "einzelinstanz.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <cstdio>

namespace frischblatt {
namespace {

// Decides over the session bus whether this process becomes the running instance, and carries a
// later launch's token to the one that is. anmelden() comes first: its role tells the caller to go
// on or to call ersteNachVorne(). That call arrives in the owner's nachVorne() slot, which passes
// the token on as a signal.
constexpr QLatin1String kDienst("org.frischblatt.Frischblatt");
constexpr QLatin1String kPfad("/org/frischblatt/Frischblatt");
// Must equal the interface name in the class's Q_CLASSINFO, under which Qt exports the slot; with
// another name the call in ersteNachVorne() would not reach it.
constexpr QLatin1String kSchnittstelle("org.frischblatt.Frischblatt");

}  // namespace

Einzelinstanz::Rolle Einzelinstanz::anmelden() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) {
        return Rolle::allein;
    }
    // The object is in place before the name, so a caller that sees the name finds it.
    if (!bus.registerObject(kPfad, this, QDBusConnection::ExportScriptableSlots)) {
        return Rolle::allein;
    }
    // Without queueing or replacement the answer settles the role at once: of several launches at
    // the same moment one gets ServiceRegistered, and the others learn that the name is taken.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> antwort =
        bus.interface()->registerService(kDienst, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!antwort.isValid()) {
        bus.unregisterObject(kPfad);
        return Rolle::allein;
    }
    if (antwort.value() == QDBusConnectionInterface::ServiceRegistered) {
        return Rolle::erste;
    }
    bus.unregisterObject(kPfad);
    return Rolle::weitere;
}

bool Einzelinstanz::ersteNachVorne(const QByteArray& token) {
    QDBusMessage aufruf =
        QDBusMessage::createMethodCall(kDienst, kPfad, kSchnittstelle, QStringLiteral("nachVorne"));
    aufruf << QString::fromUtf8(token);
    // Blocks until the owner's event loop answers or the call times out; a timeout arrives as an
    // error message and so gives false.
    const QDBusMessage antwort = QDBusConnection::sessionBus().call(aufruf);
    if (antwort.type() == QDBusMessage::ReplyMessage) {
        return true;
    }
    std::fprintf(stderr, "Frischblatt: the running instance did not answer: %s\n",
                 qPrintable(antwort.errorMessage()));
    return false;
}

void Einzelinstanz::nachVorne(const QString& token) {
    Q_EMIT nachVorneGewuenscht(token.toUtf8());
}

}  // namespace frischblatt
