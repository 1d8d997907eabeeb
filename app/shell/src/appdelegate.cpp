// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QSettings>

#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/pluginkit/pluginkit.hpp"
#include "frischblatt/shell/shell.hpp"

namespace frischblatt {

void AppDelegate::anwendungGestartet() {
    const auto haupt = plattform::Bundle::haupt();
    if (!haupt) {
        return;
    }
    const auto erweiterung = haupt->erweiterungURL();
    if (!erweiterung) {
        return;
    }
    // Registered on every launch, so that a moved or updated bundle is found again; the
    // tool runs only when the registry does not list this very path yet.
    erweiterungRegistrieren(*erweiterung);

    QSettings vorgaben(QStringLiteral("Frischblatt"), QStringLiteral("Frischblatt"));
    if (vorgaben.value(QLatin1String(kEingeschaltetEinmal), false).toBool()) {
        return;
    }
    // Enabled once only: a user who switches the extension off later keeps it off. The
    // flag is recorded whatever the tool answered; the window's enable button remains.
    erweiterungSchalten(true);
    vorgaben.setValue(QLatin1String(kEingeschaltetEinmal), true);
    vorgaben.sync();
}

}  // namespace frischblatt
