#!/usr/bin/python3
"""The module in the real Dolphin in German (de_DE.UTF-8), with the checks of
tests/support/deutsch.py: the submenu "Neu aus Vorlage" with the German template names
and the manage entry, "Unbenannt.md" then "Unbenannt 2.md", and the failure notification
in German from the background of a read-only folder, which the window opens by typing
its name and Return. Runs as ende_zu_ende.py does (root, a private mount namespace);
skipped without root or without the de_DE.UTF-8 locale.

Usage: ende_zu_ende_de.py HEIM QT_PLUGINS APPEX PLUGINKIT KENNUNG
"""

import os
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "support"))
import deutsch  # noqa: E402  (the shared session sits beside the modules)
from deutsch import (  # noqa: E402
    GESPERRT, UEBERSPRUNGEN, arbeitsordner_anlegen, deutsche_umgebung)
from sitzung import (  # noqa: E402
    Busaufzeichnung, Systemprotokoll, Zugang, ausfuehren, eigene_gruppe,
    einstellungen_setzen, fenster_bereit, im_namensraum, standardanwendung_aufzeichnen,
    starte_sitzung, warte_bis, wie_nach_erstem_start, xdotool)


def main():
    heim, qt_plugins, appex, pluginkit, kennung = map(Path, sys.argv[1:6])
    kennung = str(kennung)
    if os.geteuid() != 0:
        print("skipped: the read-only folder and the log socket need a mount namespace (root)")
        return UEBERSPRUNGEN
    eigene_gruppe(heim)
    umgebung = deutsche_umgebung(heim, {
        "QT_PLUGIN_PATH": str(qt_plugins), "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
    }, ohne=("QT_QPA_PLATFORMTHEME",))
    if umgebung is None:
        return UEBERSPRUNGEN

    ordner = arbeitsordner_anlegen(heim)
    wie_nach_erstem_start(heim, pluginkit, appex, kennung, umgebung)
    einstellungen_setzen(heim)
    geoeffnet = standardanwendung_aufzeichnen(heim, umgebung, "text/markdown")
    protokoll = heim / "dolphin.log"

    def ablauf():
        starte_sitzung(heim, umgebung)
        bus = Busaufzeichnung(heim, umgebung)
        systemprotokoll = Systemprotokoll(heim / "systemprotokoll.sock")
        subprocess.Popen(
            im_namensraum(["dolphin", "--new-window", ordner], heim,
                          nur_lesen=[ordner / GESPERRT], systemprotokoll=systemprotokoll),
            env=umgebung, stdout=open(protokoll, "w"), stderr=subprocess.STDOUT)
        fenster = fenster_bereit("dolphin", "Dolphin's window", umgebung)
        zugang = Zugang(lambda name: name == "dolphin", ("MENU_ITEM", "MENU"))
        warte_bis(zugang.anwendung, "Dolphin on the accessibility bus")
        zugang.pumpen(1.0)

        def hintergrundmenue():
            return zugang.kontextmenue(fenster, "600", "500", umgebung)

        def gesperrt_oeffnen():
            # Dolphin's view selects what the user types; Return opens it.
            zugang.pumpen(1.2)  # longer than Dolphin's pause that starts a new search
            xdotool(umgebung, "type", "--delay", "50", GESPERRT)
            warte_bis(lambda: zugang.namen("TABLE_CELL", zustand="SELECTED") == [GESPERRT],
                      f"Dolphin to show {GESPERRT} selected", frist=5)
            xdotool(umgebung, "key", "Return")
            zugang.pumpen(2.0)

        deutsch.rundgang(heim, umgebung, ordner, appex, zugang, bus, systemprotokoll,
                         geoeffnet, hintergrundmenue, "Right", gesperrt_oeffnen)
        return 0

    return ausfuehren(ablauf, protokoll)


if __name__ == "__main__":
    sys.exit(main())
