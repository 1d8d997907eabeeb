#!/usr/bin/python3
"""The module in the real Dolphin: right-click a folder's background, open the
Frischblatt submenu, pick a template with the keyboard, and find the new file on disk.

Everything runs in the throw-away session of tests/support/sitzung.py, with QT_PLUGIN_PATH
pointing at the build tree's plug-in folder. The menus are found over the accessibility
bus.

Usage: ende_zu_ende.py HEIM QT_PLUGINS APPEX PLUGINKIT KENNUNG
"""

import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "support"))
from sitzung import (  # noqa: E402  (the shared session sits beside the modules)
    Fehlschlag, Zugang, ausfuehren, eigene_gruppe, fenster_bereit, starte_sitzung,
    umgebung_fuer, warte_bis, wie_nach_erstem_start, xdotool)


def main():
    heim, qt_plugins, appex, pluginkit, kennung = map(Path, sys.argv[1:6])
    kennung = str(kennung)
    eigene_gruppe(heim)
    umgebung = umgebung_fuer(heim, {
        "QT_PLUGIN_PATH": str(qt_plugins), "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
    }, ohne=("QT_QPA_PLATFORMTHEME",))

    ordner = heim / "Arbeit"
    ordner.mkdir()
    wie_nach_erstem_start(heim, pluginkit, appex, kennung, umgebung)
    protokoll = heim / "dolphin.log"

    def ablauf():
        starte_sitzung(heim, umgebung)
        subprocess.Popen(["dolphin", "--new-window", str(ordner)], env=umgebung,
                         stdout=open(protokoll, "w"), stderr=subprocess.STDOUT)
        fenster = fenster_bereit("dolphin", "Dolphin's window", umgebung)

        # Qt lists no popup menus among an application's windows.
        zugang = Zugang(lambda name: name == "dolphin", ("MENU_ITEM", "MENU"))
        warte_bis(zugang.anwendung, "Dolphin on the accessibility bus")
        # Run as root, Dolphin shows a warning banner above the view that pushes it down;
        # the lower half of the window is the folder's empty background either way.
        zugang.pumpen(1.0)
        erster = zugang.kontextmenue(fenster, "600", "500", umgebung)
        if erster != "New from Template":
            zugang.gehe_zu("New from Template", umgebung)
        erste = zugang.naechster_fokus("Right", umgebung)
        if erste is None:
            raise Fehlschlag("the submenu did not open")
        if erste != "Markdown Document":
            zugang.gehe_zu("Markdown Document", umgebung)
        # The submenu as the model has it: templates, a separator, the manage entry.
        eintraege = zugang.geschwister()
        trenner = zugang.Atspi.Role.SEPARATOR
        if eintraege[-1][1] != "Manage Templates…" or eintraege[-2][0] != trenner:
            raise Fehlschlag(f"unexpected submenu: {eintraege}")
        xdotool(umgebung, "key", "Return")

        neu = ordner / "Untitled.md"
        warte_bis(neu.exists, f"{neu}")
        print(f"created {neu}")
        return 0

    return ausfuehren(ablauf, protokoll)


if __name__ == "__main__":
    sys.exit(main())
