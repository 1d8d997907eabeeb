#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""The module in the real GNOME Files, every menu a user opens, in one start of the host,
in English or, with `--sprache de`, in German (see tests/support/sprache.py).

English: the cases of Rundgang in tests/support/sitzung.py (background, a selected
folder, a selected file, several files, a hidden template, a read-only folder,
open-after-create, the manage entry), the user's filled templates folder, whose "New
Document" submenu of GNOME Files' own must stand apart from ours, and last the name
prompt: with "Ask for a name" on, a typed name and Enter.
German (de_DE.UTF-8; skipped where that locale is not generated): the checks of
tests/support/deutsch.py: the submenu "Neu aus Vorlage" with the German template names
and the manage entry, "Unbenannt.md" then "Unbenannt 2.md", and the failure notification
in German from the background of a read-only folder, which the window opens by
type-ahead and Return.

The session and GNOME Files in it are started by Gastsitzung of tests/support/sitzung.py
(X server, session bus, recording stand-ins, the log socket, the window and the
accessibility bus). GNOME Files loads modules only from its compiled-in extension folder,
so its mount namespace binds a folder holding a link to the built module over that folder
(needs root; otherwise the test is skipped); the same namespace makes one folder
read-only and leads /dev/log to the test's own socket. GTK 4.8 reports wrong screen
positions for popover items, so the menus are walked with keys, and the focused entry is
read by name over the accessibility bus. Items are selected with the keyboard in the list
view, where the new files ("Untitled …") sort before the lowercase names of the items.

Usage: ende_zu_ende.py HEIM MODUL ERWEITERUNGSORDNER PLUGINKIT APPEX KENNUNG [--sprache de]
"""

import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "support"))
from sitzung import (  # noqa: E402  (the shared session sits beside the modules)
    DATEI_A, DATEI_B, INNEN, SCHREIBGESCHUETZT, Fehlschlag, Gast, Gastsitzung, modulbindung,
    warte_bis, xdotool)
from sprache import UEBERSPRUNGEN, argumente, vorbereiten  # noqa: E402

# Also the host of ende_zu_ende_fern.py.
GNOME_FILES = Gast("GNOME Files", ["nautilus", "--new-window"], "nautilus",
                   ("MENU_ITEM", "MENU", "CHECK_MENU_ITEM", "PUSH_BUTTON"), ruhe=1.5)


def main():
    a = argumente("heim", "modul", "erweiterungen", "pluginkit", "appex", "kennung")
    if os.geteuid() != 0:
        print("skipped: binding the module over GNOME Files' extension folder needs root")
        return UEBERSPRUNGEN
    lauf = vorbereiten(a.sprache, a.heim, {
        "GDK_BACKEND": "x11", "GSK_RENDERER": "cairo", "GSETTINGS_BACKEND": "memory",
        "GIO_USE_VFS": "local", "GTK_USE_PORTAL": "0",
    }, ("NO_AT_BRIDGE", "GTK_A11Y"), a.pluginkit, a.appex, str(a.kennung))
    if lauf is None:
        return UEBERSPRUNGEN
    heim, umgebung, ordner = lauf.heim, lauf.umgebung, lauf.ordner

    if a.sprache == "en":
        # The user's templates folder holds a file, so GNOME Files shows its own submenu.
        vorlagenordner = heim / "Vorlagen"
        vorlagenordner.mkdir()
        (vorlagenordner / "Notiz.txt").write_text("eigene Vorlage\n")
        (heim / ".config").mkdir(exist_ok=True)
        (heim / ".config/user-dirs.dirs").write_text('XDG_TEMPLATES_DIR="$HOME/Vorlagen"\n')

    modul = modulbindung(heim, a.modul, a.erweiterungen)
    sitzung = Gastsitzung(GNOME_FILES, heim, umgebung)

    def ablauf():
        sitzung.beginnen()
        fenster, zugang = sitzung.gast_starten(ordner, binden=[modul], nur_lesen=[lauf.gesperrt])

        def hintergrundmenue():
            # The lower part of the window is the folder's empty background.
            return zugang.kontextmenue(fenster, "700", "550", umgebung)

        def ansicht_nehmen():
            # A click on the view's background gives it the keyboard.
            xdotool(umgebung, "mousemove", "--window", fenster, "700", "550", "click", "1")
            zugang.pumpen(0.5)

        listenansicht = []

        def auswaehlen(namen):
            if not listenansicht:
                # The list view has one item a row, so Up and Down walk the sorted names.
                xdotool(umgebung, "key", "ctrl+1")
                warte_bis(lambda: zugang.namen("TABLE_ROW"), "GNOME Files' list view", frist=10)
                ansicht_nehmen()
                listenansicht.append(True)
            # The items to select are the last ones; shift extends the selection upwards.
            tasten = {
                (SCHREIBGESCHUETZT,): ["End"],
                (INNEN,): ["End", "Up"],
                (DATEI_B,): ["End", "Up", "Up"],
                (DATEI_A, DATEI_B): ["End", "Up", "Up", "shift+Up"],
            }[tuple(namen)]
            erwartet = (f"“{namen[0]}” selected" if len(namen) == 1
                        else f"{len(namen)} items selected")
            xdotool(umgebung, "key", *tasten)
            auswahl = lambda: zugang.namen("LABEL", lambda n: n.endswith(" selected"))  # noqa: E731
            try:
                warte_bis(lambda: erwartet in auswahl(), f"GNOME Files to show {erwartet}", frist=5)
            except Fehlschlag as fehler:
                raise Fehlschlag(f"{fehler}; it shows {auswahl()}") from None

        def nach_app():
            xdotool(umgebung, "windowfocus", "--sync", fenster)
            zugang.pumpen(0.5)

        def gesperrt_oeffnen():
            # Typing selects the folder (type-ahead); Return opens it.
            ansicht_nehmen()
            xdotool(umgebung, "type", "--delay", "50", lauf.gesperrt.name)
            zugang.pumpen(1.0)
            xdotool(umgebung, "key", "Return")
            zugang.pumpen(2.0)

        # Submenus open with Return.
        lauf.rundgang(sitzung, hintergrundmenue, "Return", auswaehlen=auswaehlen,
                      nach_app=nach_app, gesperrt_oeffnen=gesperrt_oeffnen,
                      hauptmenue_auch=("New Document",))
        return 0

    return sitzung.ausfuehren(ablauf)


if __name__ == "__main__":
    sys.exit(main())
