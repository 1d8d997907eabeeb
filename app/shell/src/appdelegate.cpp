#include <QSettings>

#include "frischblatt/app/pluginkit.hpp"
#include "frischblatt/app/shell.hpp"
#include "frischblatt/core/platform/bundle.hpp"

namespace frischblatt {

void AppDelegate::anwendungGestartet() {
    const auto haupt = plattform::Bundle::haupt();
    if (!haupt) {
        return;
    }
    const auto plugIns = haupt->builtInPlugInsURL();
    if (!plugIns) {
        return;
    }
    // Registered on every launch, so that a moved or updated bundle is found again.
    erweiterungRegistrieren(*plugIns / "FrischblattFinder.appex");

    QSettings vorgaben(QStringLiteral("Frischblatt"), QStringLiteral("Frischblatt"));
    if (vorgaben.value(QLatin1String(eingeschaltetEinmal), false).toBool()) {
        return;
    }
    // Enabled once only: a user who switches the extension off later keeps it off. The
    // flag is recorded whatever the tool answered; the window's enable button remains.
    erweiterungSchalten(true);
    vorgaben.setValue(QLatin1String(eingeschaltetEinmal), true);
    vorgaben.sync();
}

}  // namespace frischblatt
