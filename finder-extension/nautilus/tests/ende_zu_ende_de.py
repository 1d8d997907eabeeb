#!/usr/bin/python3
"""The module in the real GNOME Files in German (de_DE.UTF-8), with the checks of
tests/support/deutsch.py: the submenu "Neu aus Vorlage" with the German template names
and the manage entry, "Unbenannt.md" then "Unbenannt 2.md", and the failure notification
in German from the background of a read-only folder, which the window opens by
type-ahead and Return. Runs as ende_zu_ende.py does (root, a private mount namespace);
skipped without root or without the de_DE.UTF-8 locale.

Usage: ende_zu_ende_de.py HEIM MODUL ERWEITERUNGSORDNER PLUGINKIT APPEX KENNUNG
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
    heim, modul, erweiterungen, pluginkit, appex = map(Path, sys.argv[1:6])
    kennung = sys.argv[6]
    if os.geteuid() != 0:
        print("skipped: binding the module over GNOME Files' extension folder needs root")
        return UEBERSPRUNGEN
    eigene_gruppe(heim)
    umgebung = deutsche_umgebung(heim, {
        "GDK_BACKEND": "x11", "GSK_RENDERER": "cairo", "GSETTINGS_BACKEND": "memory",
        "GIO_USE_VFS": "local", "GTK_USE_PORTAL": "0",
    }, ohne=("NO_AT_BRIDGE", "GTK_A11Y"))
    if umgebung is None:
        return UEBERSPRUNGEN

    ordner = arbeitsordner_anlegen(heim)
    wie_nach_erstem_start(heim, pluginkit, appex, kennung, umgebung)
    einstellungen_setzen(heim)
    geoeffnet = standardanwendung_aufzeichnen(heim, umgebung, "text/markdown")
    modulordner = heim / "nautilus-erweiterungen"
    modulordner.mkdir()
    (modulordner / modul.name).symlink_to(modul)
    protokoll = heim / "nautilus.log"

    def ablauf():
        starte_sitzung(heim, umgebung)
        bus = Busaufzeichnung(heim, umgebung)
        systemprotokoll = Systemprotokoll(heim / "systemprotokoll.sock")
        subprocess.Popen(
            im_namensraum(["nautilus", "--new-window", ordner], heim,
                          binden=[(modulordner, erweiterungen)],
                          nur_lesen=[ordner / GESPERRT], systemprotokoll=systemprotokoll),
            env=umgebung, stdout=open(protokoll, "w"), stderr=subprocess.STDOUT)
        fenster = fenster_bereit("nautilus", "GNOME Files' window", umgebung)
        zugang = Zugang(lambda name: "nautilus" in name,
                        ("MENU_ITEM", "MENU", "CHECK_MENU_ITEM", "PUSH_BUTTON"))
        warte_bis(zugang.anwendung, "GNOME Files on the accessibility bus")
        zugang.pumpen(1.5)

        def hintergrundmenue():
            return zugang.kontextmenue(fenster, "700", "550", umgebung)

        def gesperrt_oeffnen():
            # A click gives the view the keyboard; typing selects the folder; Return
            # opens it.
            xdotool(umgebung, "mousemove", "--window", fenster, "700", "550", "click", "1")
            zugang.pumpen(0.5)
            xdotool(umgebung, "type", "--delay", "50", GESPERRT)
            zugang.pumpen(1.0)
            xdotool(umgebung, "key", "Return")
            zugang.pumpen(2.0)

        deutsch.rundgang(heim, umgebung, ordner, appex, zugang, bus, systemprotokoll,
                         geoeffnet, hintergrundmenue, "Return", gesperrt_oeffnen)
        return 0

    return ausfuehren(ablauf, protokoll)


if __name__ == "__main__":
    sys.exit(main())
