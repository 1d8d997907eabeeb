// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/vorlauf/startvorlauf.hpp"

#include <fontconfig/fontconfig.h>

#include <QMimeDatabase>
#include <QString>

#include <exception>

namespace frischblatt {

Startvorlauf::Startvorlauf(Teile teile) noexcept {
    try {
        faden_ = std::thread([teile] {
            // FcInit() loads the configuration once per process; a later call, Qt's own
            // included, returns at once. Its result is Qt's business: on failure Qt tries
            // again and reports it.
            static_cast<void>(FcInit());
            if (teile == Teile::mitTypen) {
                try {
                    // The first question loads the database; the answer does not matter.
                    static_cast<void>(
                        QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")));
                } catch (const std::exception&) {
                    // Out of memory here fails again where the type is needed, and is
                    // handled there.
                }
            }
        });
    } catch (const std::exception&) {
        // No thread: each library loads when it is first needed.
    }
}

Startvorlauf::~Startvorlauf() {
    abwarten();
}

void Startvorlauf::abwarten() noexcept {
    if (faden_.joinable()) {
        try {
            faden_.join();
        } catch (const std::exception&) {
            // join() fails only for a thread that is not joinable or is this one.
        }
    }
}

}  // namespace frischblatt
