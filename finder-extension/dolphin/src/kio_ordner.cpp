// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/dolphin/kio_ordner.hpp"

#include <KDirNotify>
#include <KIO/FileCopyJob>
#include <KIO/ListJob>
#include <KIO/MkdirJob>
#include <KIO/SimpleJob>
#include <KIO/StatJob>
#include <KIO/UDSEntry>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "frischblatt/core/plattform/fehler.hpp"

namespace frischblatt::dolphin {

namespace fs = std::filesystem;
using Uhr = std::chrono::steady_clock;

namespace {

constexpr std::string_view kAnlegen = "fehler.anlegen";
constexpr std::string_view kKopieren = "fehler.kopieren";

// What one call learns of its job: written on the main thread, read by the waiting
// worker, both under the folder's lock.
struct Ausgang {
    bool fertig = false;
    // The worker stopped waiting: nothing it handed over may be touched any more.
    bool verlassen = false;
    int fehler = 0;
};

bool aufHauptfaden() {
    const auto* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace

struct KioOrdner::Zustand {
    std::mutex sperre;
    std::condition_variable wecker;
    // Both under `sperre`.
    bool abgebrochen = false;
    Uhr::time_point abbruch;
    // The jobs of the running calls that a cancel ends; only the main thread touches them.
    std::vector<QPointer<KJob>> laufend;

    // Ends every such job with its result (ERR_USER_CANCELED). Main thread only.
    void beenden() {
        const auto jobs = std::exchange(laufend, {});
        for (const auto& job : jobs) {
            if (job) {
                job->kill(KJob::EmitResult);
            }
        }
    }
};

KioOrdner::KioOrdner(fs::path uri, std::chrono::milliseconds frist)
    : uri_(std::move(uri)),
      ordner_(QString::fromStdString(uri_.native())),
      frist_(frist),
      zustand_(std::make_shared<Zustand>()) {}

KioOrdner::~KioOrdner() = default;

int KioOrdner::fehlernummer(int kioFehler) noexcept {
    switch (kioFehler) {
        case 0:
            return 0;
        case KIO::ERR_FILE_ALREADY_EXIST:
        case KIO::ERR_DIR_ALREADY_EXIST:
            return EEXIST;
        case KIO::ERR_DOES_NOT_EXIST:
            return ENOENT;
        case KIO::ERR_ACCESS_DENIED:
        case KIO::ERR_WRITE_ACCESS_DENIED:
        case KIO::ERR_CANNOT_LOGIN:
        case KIO::ERR_CANNOT_AUTHENTICATE:
        // The sftp worker reports every refused mkdir but an existing name so; the usual
        // reason on a server is a folder the login may not write to.
        case KIO::ERR_CANNOT_MKDIR:
            return EACCES;
        case KIO::ERR_IS_DIRECTORY:
            return EISDIR;
        case KIO::ERR_IS_FILE:
            return ENOTDIR;
        case KIO::ERR_CYCLIC_LINK:
            return ELOOP;
        case KIO::ERR_DISK_FULL:
            return ENOSPC;
        case KIO::ERR_MALFORMED_URL:
            return EINVAL;
        case KIO::ERR_USER_CANCELED:
        case KIO::ERR_ABORTED:
            return ECANCELED;
        case KIO::ERR_SERVER_TIMEOUT:
            return ETIMEDOUT;
        case KIO::ERR_UNKNOWN_HOST:
            return EHOSTUNREACH;
        case KIO::ERR_CANNOT_CONNECT:
            return ECONNREFUSED;
        case KIO::ERR_CONNECTION_BROKEN:
        case KIO::ERR_WORKER_DIED:
            return ECONNRESET;
        case KIO::ERR_UNSUPPORTED_ACTION:
        case KIO::ERR_UNSUPPORTED_PROTOCOL:
        case KIO::ERR_SYMLINKS_NOT_SUPPORTED:
            return EOPNOTSUPP;
        default:
            return EIO;
    }
}

int KioOrdner::ausfuehren(std::function<KJob*()> starten, Art art,
                          plattform::Kopierlauf* lauf) noexcept {
    try {
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr) {
            return KIO::ERR_INTERNAL;
        }
        auto ausgang = std::make_shared<Ausgang>();
        const auto melden = [zustand = zustand_, ausgang](int fehler) {
            {
                const std::lock_guard<std::mutex> halt(zustand->sperre);
                ausgang->fertig = true;
                ausgang->fehler = fehler;
            }
            zustand->wecker.notify_all();
        };
        // Runs on the main thread. What it captures is shared, so it may run after the
        // worker stopped waiting, and after this object is gone.
        auto beginnen = [zustand = zustand_, ausgang, melden, starten = std::move(starten), art,
                         lauf]() {
            bool abgebrochen = false;
            {
                const std::lock_guard<std::mutex> halt(zustand->sperre);
                abgebrochen = zustand->abgebrochen;
            }
            if (art == Art::abbrechbar && abgebrochen) {
                melden(KIO::ERR_USER_CANCELED);
                return;
            }
            KJob* job = starten();
            if (art == Art::abbrechbar) {
                auto& laufend = zustand->laufend;
                laufend.erase(std::remove_if(laufend.begin(), laufend.end(),
                                             [](const QPointer<KJob>& j) { return j.isNull(); }),
                              laufend.end());
                laufend.emplace_back(job);
            }
            if (lauf != nullptr) {
                QObject::connect(job, &KJob::processedAmountChanged, job,
                                 [zustand, ausgang, lauf, bisher = qulonglong{0}](
                                     KJob* j, KJob::Unit einheit, qulonglong menge) mutable {
                                     if (einheit != KJob::Bytes) {
                                         return;
                                     }
                                     std::unique_lock<std::mutex> halt(zustand->sperre);
                                     if (ausgang->verlassen) {
                                         return;
                                     }
                                     if (menge > bisher) {
                                         lauf->kopiert += menge - bisher;
                                         bisher = menge;
                                     }
                                     const bool ende = lauf->abbrechen.load();
                                     halt.unlock();
                                     if (ende) {
                                         j->kill(KJob::EmitResult);
                                     }
                                 });
            }
            QObject::connect(job, &KJob::result, job, [melden](KJob* j) { melden(j->error()); });
        };

        const auto fertig = [&] {
            const std::lock_guard<std::mutex> halt(zustand_->sperre);
            return ausgang->fertig;
        };
        if (aufHauptfaden()) {
            // No worker thread to be had: the job runs in a loop of its own, here.
            beginnen();
            QEventLoop schleife;
            while (!fertig()) {
                schleife.processEvents(QEventLoop::WaitForMoreEvents);
            }
            return ausgang->fehler;
        }
        if (!QMetaObject::invokeMethod(app, std::move(beginnen), Qt::QueuedConnection)) {
            return KIO::ERR_INTERNAL;
        }
        std::unique_lock<std::mutex> halt(zustand_->sperre);
        zustand_->wecker.wait(halt, [&] { return ausgang->fertig || zustand_->abgebrochen; });
        // Once cancelled, a job still gets until `frist_` past the cancel: an ended job
        // reports at once, a clean-up on a server that stopped answering never does.
        zustand_->wecker.wait_until(halt, zustand_->abbruch + frist_,
                                    [&] { return ausgang->fertig; });
        if (!ausgang->fertig) {
            ausgang->verlassen = true;
            return KIO::ERR_USER_CANCELED;
        }
        return ausgang->fehler;
    } catch (...) {
        return KIO::ERR_INTERNAL;
    }
}

void KioOrdner::abbrechen() noexcept {
    try {
        {
            const std::lock_guard<std::mutex> halt(zustand_->sperre);
            if (!zustand_->abgebrochen) {
                zustand_->abgebrochen = true;
                zustand_->abbruch = Uhr::now();
            }
        }
        zustand_->wecker.notify_all();
        if (aufHauptfaden()) {
            zustand_->beenden();
        } else if (QCoreApplication* app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                app, [zustand = zustand_] { zustand->beenden(); }, Qt::QueuedConnection);
        }
    } catch (...) {
        // The flag is set: every later call fails at once all the same.
    }
}

void KioOrdner::angelegt(const std::string& /*name*/) noexcept {
    try {
        // Sent from the main thread, as every other request of this folder.
        const auto melden = [ordner = ordner_] { org::kde::KDirNotify::emitFilesAdded(ordner); };
        if (aufHauptfaden()) {
            melden();
        } else if (QCoreApplication* app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(app, melden, Qt::QueuedConnection);
        }
    } catch (...) {
        // Without the notice the file is made all the same; a reload shows it.
    }
}

QUrl KioOrdner::url(const std::string& weg) const {
    QUrl kind = ordner_;
    QString pfad = ordner_.path(QUrl::FullyDecoded);
    if (!pfad.endsWith(QLatin1Char('/'))) {
        pfad += QLatin1Char('/');
    }
    kind.setPath(pfad + QFile::decodeName(weg.c_str()), QUrl::DecodedMode);
    return kind;
}

void KioOrdner::werfen(int kioFehler, const std::string& weg, std::string_view vorgang) const {
    fs::path eintrag = uri_ / "";
    eintrag += weg;
    throw plattform::DateiFehler::aus(fehlernummer(kioFehler), vorgang, eintrag);
}

plattform::Belegung KioOrdner::belegung(const std::string& name) {
    const int fehler = ausfuehren(
        [ziel = url(name)]() -> KJob* {
#if FRISCHBLATT_KF >= 6
            return KIO::stat(ziel, KIO::StatJob::DestinationSide, KIO::StatBasic,
                             KIO::HideProgressInfo);
#else
            return KIO::statDetails(ziel, KIO::StatJob::DestinationSide, KIO::StatBasic,
                                    KIO::HideProgressInfo);
#endif
        },
        Art::abbrechbar);
    if (fehler == 0) {
        return plattform::Belegung::belegt;
    }
    return fehler == KIO::ERR_DOES_NOT_EXIST ? plattform::Belegung::frei
                                             : plattform::Belegung::unklar;
}

std::optional<std::vector<std::string>> KioOrdner::namen() {
    // Filled on the main thread until the job's result; read here only after it.
    auto namen = std::make_shared<std::vector<std::string>>();
    const int fehler = ausfuehren(
        [ordner = ordner_, namen]() -> KJob* {
#if FRISCHBLATT_KF >= 6
            KIO::ListJob* job =
                KIO::listDir(ordner, KIO::HideProgressInfo, KIO::ListJob::ListFlag::IncludeHidden);
#else
            KIO::ListJob* job = KIO::listDir(ordner, KIO::HideProgressInfo, true);
#endif
            QObject::connect(
                job, &KIO::ListJob::entries, job,
                [namen](KIO::Job*, const KIO::UDSEntryList& liste) {
                    for (const KIO::UDSEntry& eintrag : liste) {
                        const QString name = eintrag.stringValue(KIO::UDSEntry::UDS_NAME);
                        if (name != QLatin1String(".") && name != QLatin1String("..")) {
                            namen->push_back(QFile::encodeName(name).toStdString());
                        }
                    }
                });
            return job;
        },
        Art::abbrechbar);
    if (fehler != 0) {
        // A listing cut short would call a taken name free: the caller looks name by
        // name instead.
        return std::nullopt;
    }
    return std::move(*namen);
}

bool KioOrdner::attributeSetzen(const std::string& name, std::chrono::system_clock::time_point zeit,
                                std::optional<mode_t> rechte) noexcept {
    try {
        const QUrl ziel = url(name);
        const auto milli =
            std::chrono::duration_cast<std::chrono::milliseconds>(zeit.time_since_epoch()).count();
        const QDateTime wann = QDateTime::fromMSecsSinceEpoch(milli);
        bool alles = ausfuehren([ziel, wann] { return KIO::setModificationTime(ziel, wann); },
                                Art::abbrechbar) == 0;
        if (rechte) {
            const int bits = static_cast<int>(*rechte);
            alles =
                ausfuehren([ziel, bits] { return KIO::chmod(ziel, bits); }, Art::abbrechbar) == 0 &&
                alles;
        }
        return alles;
    } catch (...) {
        return false;
    }
}

void KioOrdner::ordnerAnlegen(const std::string& weg) {
    const int fehler = ausfuehren([ziel = url(weg)] { return KIO::mkdir(ziel); }, Art::abbrechbar);
    if (fehler != 0) {
        werfen(fehler, weg, kAnlegen);
    }
}

std::unique_ptr<plattform::FernerOrdner::Schreiber> KioOrdner::dateiAnlegen(
    const std::string& weg) {
    // Every file comes from a local one, and dateiKopieren() lets KIO copy it.
    werfen(KIO::ERR_UNSUPPORTED_ACTION, weg, kAnlegen);
}

void KioOrdner::dateiKopieren(const std::string& weg, const fs::path& von, int /*fd*/,
                              plattform::Kopierlauf* lauf) {
    // KIO opens `von` by its path again: it is the file the walk opened and checked a
    // moment ago, in the template store, which only its owner changes.
    const std::string teil = weg + ".part";
    // A worker that writes to "<name>.part" first may leave it behind; only one that was
    // not there before is this copy's to remove.
    const bool teilFrei = belegung(teil) == plattform::Belegung::frei;
    const QUrl quelle = QUrl::fromLocalFile(QFile::decodeName(von.c_str()));
    const int fehler = ausfuehren(
        [quelle, ziel = url(weg)]() -> KJob* {
            // Without KIO::Overwrite: a taken name fails with ERR_FILE_ALREADY_EXIST.
            return KIO::file_copy(quelle, ziel, -1, KIO::HideProgressInfo);
        },
        Art::abbrechbar, lauf);
    if (fehler == 0) {
        return;
    }
    if (fehler != KIO::ERR_FILE_ALREADY_EXIST && fehler != KIO::ERR_DIR_ALREADY_EXIST) {
        // The name was free, so what is there now is what this copy left.
        entfernen(weg);
        if (teilFrei) {
            entfernen(teil);
        }
    }
    werfen(fehler, weg, kKopieren);
}

void KioOrdner::verweisAnlegen(const std::string& weg, const std::string& ziel) {
    const int fehler = ausfuehren(
        [text = QFile::decodeName(ziel.c_str()), eintrag = url(weg)] {
            return KIO::symlink(text, eintrag, KIO::HideProgressInfo);
        },
        Art::abbrechbar);
    if (fehler != 0) {
        werfen(fehler, weg, kAnlegen);
    }
}

void KioOrdner::entfernen(const std::string& weg) noexcept {
    try {
        const QUrl eintrag = url(weg);
        const int fehler =
            ausfuehren([eintrag] { return KIO::file_delete(eintrag, KIO::HideProgressInfo); },
                       Art::aufraeumen);
        // Not a file: a folder, empty by now. A clean-up call ends this way only when
        // it was given up on, and then the server is not asked again.
        if (fehler != 0 && fehler != KIO::ERR_USER_CANCELED) {
            ausfuehren([eintrag] { return KIO::rmdir(eintrag); }, Art::aufraeumen);
        }
    } catch (...) {
        // Clean-up is best effort.
    }
}

void KioOrdner::rechteSetzen(const std::string& weg, mode_t rechte) noexcept {
    try {
        ausfuehren(
            [ziel = url(weg), bits = static_cast<int>(rechte)] { return KIO::chmod(ziel, bits); },
            Art::abbrechbar);
    } catch (...) {
        // Bits are kept where the layer keeps them; nothing fails for want of them.
    }
}

}  // namespace frischblatt::dolphin
