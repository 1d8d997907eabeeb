#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""The module in the real Dolphin, every menu a user opens, in one start of the host, in
English or, with `--sprache de`, in German (see tests/support/sprache.py).

English: the cases of Rundgang in tests/support/sitzung.py (background, a selected
folder, a selected file, several files, a hidden template, a read-only folder,
open-after-create, the manage entry), then the name prompt: with "Ask for a name" on, a
typed name and Enter.
German (de_DE.UTF-8; skipped where that locale is not generated): the checks of
tests/support/deutsch.py: the submenu "Neu aus Vorlage" with the German template names
and the manage entry, "Unbenannt.md" then "Unbenannt 2.md", and the failure notification
in German from the background of a read-only folder, which the window opens by typing
its name and Return.

The session and Dolphin in it are started by Gastsitzung of tests/support/sitzung.py (X
server, session bus, recording stand-ins, the log socket, the window and the
accessibility bus), with QT_PLUGIN_PATH pointing at the build tree's plug-in folder.
Dolphin's mount namespace makes one folder read-only and leads /dev/log to the test's own
socket (needs root; otherwise the test is skipped). The menus are found over the
accessibility bus; items are selected by typing their names, which Dolphin's view
matches as the user types.

Usage: ende_zu_ende.py HEIM QT_PLUGINS APPEX PLUGINKIT KENNUNG [--sprache de]
"""

import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "support"))
from sitzung import (  # noqa: E402  (the shared session sits beside the modules)
    VERWALTEN, Fehlschlag, Gast, Gastsitzung, warte_bis, xdotool)
from sprache import UEBERSPRUNGEN, argumente, vorbereiten  # noqa: E402

# Also the host of ende_zu_ende_fern.py. Qt lists no popup menus among an application's
# windows: they are followed through the focus of their entries and submenus.
DOLPHIN = Gast("Dolphin", ["dolphin", "--new-window"], "dolphin", ("MENU_ITEM", "MENU"),
               ruhe=1.0, anwendung=lambda name: name == "dolphin")


def main():
    a = argumente("heim", "qt_plugins", "appex", "pluginkit", "kennung")
    if os.geteuid() != 0:
        print("skipped: the read-only folder and the log socket need a mount namespace (root)")
        return UEBERSPRUNGEN
    lauf = vorbereiten(a.sprache, a.heim, {
        "QT_PLUGIN_PATH": str(a.qt_plugins), "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
    }, ("QT_QPA_PLATFORMTHEME",), a.pluginkit, a.appex, str(a.kennung))
    if lauf is None:
        return UEBERSPRUNGEN
    heim, umgebung, ordner = lauf.heim, lauf.umgebung, lauf.ordner
    sitzung = Gastsitzung(DOLPHIN, heim, umgebung)

    def ablauf():
        sitzung.beginnen()
        fenster, zugang = sitzung.gast_starten(ordner, nur_lesen=[lauf.gesperrt])

        def hintergrundmenue():
            # Run as root, Dolphin shows a warning banner above the view that pushes it
            # down; the lower half of the window is the folder's empty background either
            # way.
            return zugang.kontextmenue(fenster, "600", "500", umgebung)

        def im_ordner(name):
            return bool(name) and (Path(ordner) / name).exists()

        def ausgewaehlt():
            # Dolphin 22.12 (Qt 5) shows the view's items as table cells, Dolphin 25.04 as
            # list items, like the places panel's: only the folder's own count.
            return sorted(zugang.namen("TABLE_CELL", im_ordner, zustand="SELECTED")
                          + zugang.namen("LIST_ITEM", im_ordner, zustand="SELECTED"))

        def auswaehlen(namen):
            # Typing a name selects the first item it begins, and only that one; shift
            # with the arrow extends the selection to the next item in sort order.
            zugang.pumpen(1.2)  # longer than Dolphin's pause that starts a new search
            xdotool(umgebung, "type", "--delay", "50", namen[0])
            for _ in namen[1:]:
                xdotool(umgebung, "key", "shift+Right")
            try:
                warte_bis(lambda: ausgewaehlt() == sorted(namen),
                          f"Dolphin to show {namen} selected", frist=5)
            except Fehlschlag as fehler:
                raise Fehlschlag(f"{fehler}; it shows {ausgewaehlt()}") from None

        def nach_app():
            xdotool(umgebung, "windowfocus", "--sync", fenster)
            zugang.pumpen(0.5)

        def gesperrt_oeffnen():
            # Selected by typing its name, as above; Return opens it.
            auswaehlen([lauf.gesperrt.name])
            xdotool(umgebung, "key", "Return")
            zugang.pumpen(2.0)

        def untermenue_pruefen():
            # The submenu as the model has it: templates, a separator, the manage entry.
            eintraege = zugang.geschwister()
            trenner = zugang.Atspi.Role.SEPARATOR
            if eintraege[-1][1] != VERWALTEN or eintraege[-2][0] != trenner:
                raise Fehlschlag(f"unexpected submenu: {eintraege}")

        # Submenus open with the right arrow.
        lauf.rundgang(sitzung, hintergrundmenue, "Right", auswaehlen=auswaehlen,
                      nach_app=nach_app, gesperrt_oeffnen=gesperrt_oeffnen,
                      untermenue_pruefen=untermenue_pruefen)
        return 0

    return sitzung.ausfuehren(ablauf)


if __name__ == "__main__":
    sys.exit(main())
