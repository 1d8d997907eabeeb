#!/usr/bin/python3
"""The module in the real Dolphin, every menu a user opens, in one start of the host: the
cases of Rundgang in tests/support/sitzung.py (background, a selected folder, a selected
file, several files, a hidden template, a read-only folder, open-after-create, the manage
entry), then the name prompt: with "Ask for a name" on, a typed name and Enter.

Everything runs in the throw-away session of tests/support/sitzung.py, with QT_PLUGIN_PATH
pointing at the build tree's plug-in folder. Dolphin runs in a private mount namespace
that makes one folder read-only and leads /dev/log to the test's own socket (needs root;
otherwise the test is skipped). The menus are found over the accessibility bus; items
are selected by typing their names, which Dolphin's view matches as the user types.

Usage: ende_zu_ende.py HEIM QT_PLUGINS APPEX PLUGINKIT KENNUNG
"""

import os
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "support"))
from sitzung import (  # noqa: E402  (the shared session sits beside the modules)
    SCHREIBGESCHUETZT, VERSTECKT, VERWALTEN, VORLAGE_TYP, Busaufzeichnung, Fehlschlag,
    Rundgang, Systemprotokoll, Zugang, arbeitsordner_anlegen, ausfuehren, eigene_gruppe,
    einstellungen_setzen, fenster_bereit, im_namensraum, standardanwendung_aufzeichnen,
    starte_sitzung, umgebung_fuer, warte_bis, wie_nach_erstem_start, xdotool)

UEBERSPRUNGEN = 77


def main():
    heim, qt_plugins, appex, pluginkit, kennung = map(Path, sys.argv[1:6])
    kennung = str(kennung)
    if os.geteuid() != 0:
        print("skipped: the read-only folder and the log socket need a mount namespace (root)")
        return UEBERSPRUNGEN
    eigene_gruppe(heim)
    umgebung = umgebung_fuer(heim, {
        "QT_PLUGIN_PATH": str(qt_plugins), "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
    }, ohne=("QT_QPA_PLATFORMTHEME",))

    ordner = arbeitsordner_anlegen(heim)
    wie_nach_erstem_start(heim, pluginkit, appex, kennung, umgebung)
    einstellungen_setzen(heim, ausgeblendet=[VERSTECKT[0]])
    geoeffnet = standardanwendung_aufzeichnen(heim, umgebung, VORLAGE_TYP)
    protokoll = heim / "dolphin.log"

    def ablauf():
        starte_sitzung(heim, umgebung)
        bus = Busaufzeichnung(heim, umgebung)
        systemprotokoll = Systemprotokoll(heim / "systemprotokoll.sock")
        subprocess.Popen(
            im_namensraum(["dolphin", "--new-window", ordner], heim,
                          nur_lesen=[ordner / SCHREIBGESCHUETZT],
                          systemprotokoll=systemprotokoll),
            env=umgebung, stdout=open(protokoll, "w"), stderr=subprocess.STDOUT)
        fenster = fenster_bereit("dolphin", "Dolphin's window", umgebung)

        # Qt lists no popup menus among an application's windows.
        zugang = Zugang(lambda name: name == "dolphin", ("MENU_ITEM", "MENU"))
        warte_bis(zugang.anwendung, "Dolphin on the accessibility bus")
        zugang.pumpen(1.0)

        def hintergrundmenue():
            # Run as root, Dolphin shows a warning banner above the view that pushes it
            # down; the lower half of the window is the folder's empty background either
            # way.
            return zugang.kontextmenue(fenster, "600", "500", umgebung)

        def auswaehlen(namen):
            # Typing a name selects the first item it begins, and only that one; shift
            # with the arrow extends the selection to the next item in sort order.
            zugang.pumpen(1.2)  # longer than Dolphin's pause that starts a new search
            xdotool(umgebung, "type", "--delay", "50", namen[0])
            for _ in namen[1:]:
                xdotool(umgebung, "key", "shift+Right")
            ausgewaehlt = lambda: sorted(  # noqa: E731
                zugang.namen("TABLE_CELL", zustand="SELECTED"))
            try:
                warte_bis(lambda: ausgewaehlt() == sorted(namen),
                          f"Dolphin to show {namen} selected", frist=5)
            except Fehlschlag as fehler:
                raise Fehlschlag(f"{fehler}; it shows {ausgewaehlt()}") from None

        def nach_app():
            xdotool(umgebung, "windowfocus", "--sync", fenster)
            zugang.pumpen(0.5)

        def untermenue_pruefen():
            # The submenu as the model has it: templates, a separator, the manage entry.
            eintraege = zugang.geschwister()
            trenner = zugang.Atspi.Role.SEPARATOR
            if eintraege[-1][1] != VERWALTEN or eintraege[-2][0] != trenner:
                raise Fehlschlag(f"unexpected submenu: {eintraege}")

        rundgang = Rundgang(heim, umgebung, ordner, appex, zugang, bus, systemprotokoll,
                            geoeffnet, hintergrundmenue, auswaehlen, "Right", nach_app)
        rundgang.alle(heim.parent / "untermenue.png",
                      untermenue_pruefen=untermenue_pruefen)
        rundgang.namen_erfragen()
        return 0

    return ausfuehren(ablauf, protokoll)


if __name__ == "__main__":
    sys.exit(main())
