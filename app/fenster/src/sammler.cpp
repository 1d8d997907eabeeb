// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/fenster/sammler.hpp"

#include <QCoreApplication>
#include <QMimeData>
#include <QThreadPool>
#include <QUrl>

#include <atomic>
#include <memory>

namespace frischblatt::fenster {

void Sammler::dazu(std::filesystem::path ort) {
    const std::lock_guard halten(sperre);
    urls.push_back(std::move(ort));
}

std::vector<std::filesystem::path> Sammler::alle() const {
    const std::lock_guard halten(sperre);
    return urls;
}

namespace {

std::vector<QByteArray> zeilen(const QByteArray& liste) {
    std::vector<QByteArray> ergebnis;
    for (const QByteArray& roh : liste.split('\n')) {
        const QByteArray z = roh.trimmed();
        if (!z.isEmpty() && !z.startsWith('#')) {
            ergebnis.push_back(z);
        }
    }
    return ergebnis;
}

}  // namespace

std::optional<std::filesystem::path> lokaleDatei(QByteArrayView zeile) {
    const QByteArray z = zeile.trimmed().toByteArray();
    static const QByteArray kSchema = QByteArrayLiteral("file://");
    if (z.size() <= kSchema.size() || !z.left(kSchema.size()).toLower().startsWith(kSchema)) {
        return std::nullopt;
    }
    QByteArray rest = z.mid(kSchema.size());
    const qsizetype schraegstrich = rest.indexOf('/');
    if (schraegstrich < 0) {
        return std::nullopt;
    }
    const QByteArray rechner = rest.left(schraegstrich).toLower();
    if (!rechner.isEmpty() && rechner != "localhost") {
        return std::nullopt;
    }
    rest = rest.mid(schraegstrich);
    // Query and fragment are not part of a file name; a literal '#' or '?' arrives encoded.
    if (const qsizetype ende = rest.indexOf('?'); ende >= 0) {
        rest.truncate(ende);
    }
    if (const qsizetype ende = rest.indexOf('#'); ende >= 0) {
        rest.truncate(ende);
    }
    // The name's bytes, exactly: names that are not valid UTF-8 survive unchanged.
    QByteArray pfad = QByteArray::fromPercentEncoding(rest);
    if (pfad.isEmpty() || pfad.contains('\0')) {
        return std::nullopt;
    }
    // A folder may arrive as "…/name/"; its name is the last component all the same.
    while (pfad.size() > 1 && pfad.endsWith('/')) {
        pfad.chop(1);
    }
    return std::filesystem::path(pfad.toStdString());
}

bool bietetDateien(const QMimeData* daten) {
    return daten != nullptr && daten->hasFormat(QString::fromLatin1(kUriListe));
}

bool traegtDateien(const QByteArray& uriListe) {
    for (const QByteArray& z : zeilen(uriListe)) {
        if (lokaleDatei(z)) {
            return true;
        }
    }
    return false;
}

void annehmen(const QByteArray& uriListe, QPointer<QObject> kontext,
              std::function<void(std::vector<std::filesystem::path>)> abgabe) {
    struct Abwurf {
        Sammler sammler;
        // Entries still outstanding, plus one held by the handler until all are started,
        // so the hand-off cannot run before the last entry has been handed out.
        std::atomic<int> offen{1};
        QPointer<QObject> kontext;
        std::function<void(std::vector<std::filesystem::path>)> abgabe;

        void verlassen(const std::shared_ptr<Abwurf>& selbst) {
            if (offen.fetch_sub(1, std::memory_order_acq_rel) != 1) {
                return;
            }
            // The application object outlives every window; the window itself may be gone
            // by the time the hand-off runs, and is checked on the UI thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [selbst] {
                    if (selbst->kontext) {
                        selbst->abgabe(selbst->sammler.alle());
                    }
                },
                Qt::QueuedConnection);
        }
    };

    auto abwurf = std::make_shared<Abwurf>();
    abwurf->kontext = std::move(kontext);
    abwurf->abgabe = std::move(abgabe);
    for (QByteArray& z : zeilen(uriListe)) {
        abwurf->offen.fetch_add(1, std::memory_order_relaxed);
        QThreadPool::globalInstance()->start([abwurf, z = std::move(z)] {
            if (auto ort = lokaleDatei(z)) {
                abwurf->sammler.dazu(std::move(*ort));
            }
            abwurf->verlassen(abwurf);
        });
    }
    abwurf->verlassen(abwurf);
}

}  // namespace frischblatt::fenster
