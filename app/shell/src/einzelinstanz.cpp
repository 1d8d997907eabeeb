#include "einzelinstanz.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <cstdio>

namespace frischblatt {
namespace {

const QString dienst = QStringLiteral("org.frischblatt.Frischblatt");
const QString pfad = QStringLiteral("/org/frischblatt/Frischblatt");
const QString schnittstelle = QStringLiteral("org.frischblatt.Frischblatt");

}  // namespace

Einzelinstanz::Rolle Einzelinstanz::anmelden() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) {
        return Rolle::allein;
    }
    // The object is in place before the name, so a caller that sees the name finds it.
    if (!bus.registerObject(pfad, this, QDBusConnection::ExportScriptableSlots)) {
        return Rolle::allein;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> antwort =
        bus.interface()->registerService(dienst, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!antwort.isValid()) {
        bus.unregisterObject(pfad);
        return Rolle::allein;
    }
    if (antwort.value() == QDBusConnectionInterface::ServiceRegistered) {
        return Rolle::erste;
    }
    bus.unregisterObject(pfad);
    return Rolle::weitere;
}

bool Einzelinstanz::ersteNachVorne(const QByteArray& token) {
    QDBusMessage aufruf =
        QDBusMessage::createMethodCall(dienst, pfad, schnittstelle, QStringLiteral("nachVorne"));
    aufruf << QString::fromUtf8(token);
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
