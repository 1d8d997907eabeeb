# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""The end-to-end run shared by the GTK 3 file managers (Nemo, Caja, Thunar): one start of
the real host in the throw-away session of sitzung.py covers every case.

- the cases of Rundgang in sitzung.py: the folder's background, a selected folder, a
  selected file, several files, a hidden template, a read-only folder, open-after-create
  and the manage entry, then the name prompt;
- the extension switched off with the registry tool: no entry in the next menu, without
  a view change;
- where the host checks its own switch on every request (Caja), that switch alone hides
  the entry too, which proves the name the tool writes there.

The home is set up as for an English run of the other hosts (sprache.vorbereiten: the
window's folder, the registry and settings as after the app's first start, a recording
default application); the session and the host in it are started by Gastsitzung of
sitzung.py (X server, session bus, recording stand-ins, the log socket, the window and
the accessibility bus). The host loads modules only from its compiled-in module folder,
so its mount namespace overlays that folder, or the nearest folder above it that exists,
with a layer holding a link to the built module; the same namespace makes one folder
read-only and leads /dev/log to the test's own socket (needs root; otherwise the run is
skipped). The menus are opened with the mouse and keys and read over the accessibility
bus; our submenu and its entries are clicked with the mouse where that bus places them,
as the keyboard walk through these hosts' menus reports unnamed and late focus changes on
the way. While the template submenu is open, the screen is saved to BILD.

Usage: <host script> HEIM MODUL MODULORDNER PLUGINKIT APPEX KENNUNG BILD
"""

import os
import re
import signal
import subprocess
from dataclasses import dataclass, field
from pathlib import Path

from sitzung import (TITEL, VERWALTEN, Fehlschlag, Gast, Gastsitzung, Rundgang,
                     eigene_programme, kinder, modulschicht, warte_bis, xdotool)
from sprache import UEBERSPRUNGEN, vorbereiten


@dataclass
class Gastgeber(Gast):
    """A GTK 3 host (see Gast): its menus' entries take the focus as menu, check and
    radio items, and it is on the accessibility bus under its window class."""
    rollen: tuple = ("MENU_ITEM", "MENU", "CHECK_MENU_ITEM", "RADIO_MENU_ITEM")
    ruhe: float = 1.5
    # Whether the host reads its own extension switch on every request; then the
    # registry tool's name in it is checked in the running host.
    schalter: tuple = field(default_factory=tuple)  # (schema, key, name) or ()
    trenner: bool = False  # whether the host has separator items


def main(gastgeber, argumente):
    heim, modul, modulordner, pluginkit, appex = map(Path, argumente[:5])
    kennung, bild = argumente[5], Path(argumente[6])
    if os.geteuid() != 0:
        print(f"skipped: overlaying {gastgeber.name}'s module folder needs root")
        return UEBERSPRUNGEN
    lauf = vorbereiten("en", heim, {
        # Settings in a file below the home, shared by the host and the registry tool.
        "GDK_BACKEND": "x11", "GSETTINGS_BACKEND": "keyfile", "GIO_USE_VFS": "local",
        "GTK_USE_PORTAL": "0",
    }, ("NO_AT_BRIDGE", "GTK_A11Y"), pluginkit, appex, kennung)
    umgebung, ordner = lauf.umgebung, lauf.ordner
    sitzung = Gastsitzung(gastgeber, heim, umgebung)

    def ablauf():
        sitzung.beginnen()
        fenster, zugang = sitzung.gast_starten(
            ordner, ueberlagern=[modulschicht(heim, modul, modulordner)],
            nur_lesen=[lauf.gesperrt])

        def nach_vorne():
            # No window manager runs: a window that opened since (the app's) may lie over
            # the file manager's, and keeps the keyboard.
            xdotool(umgebung, "windowraise", fenster)
            xdotool(umgebung, "windowfocus", "--sync", fenster)
            zugang.pumpen(0.5)

        def bereit():
            """Our window in front with the keyboard, whatever opened in between."""
            xdotool(umgebung, "key", "Escape")
            nach_vorne()

        def hintergrundmenue(neu_laden=False):
            """Opens the background menu; answers its first entry's name. These hosts ask
            for their menus when the view changes, not when a menu opens: `neu_laden`
            reloads the view first."""
            bereit()
            if neu_laden:
                xdotool(umgebung, "key", "ctrl+r")
                zugang.pumpen(1.5)
            return zugang.kontextmenue(fenster, "700", "550", umgebung)

        def auswaehlen(namen):
            # A click on the background clears the selection and gives the view the
            # keyboard; typing a name selects the item it begins, Escape closes the
            # search and keeps the selection; control with the arrow moves the keyboard
            # on to the next item in sort order, and with space adds it.
            bereit()
            xdotool(umgebung, "mousemove", "--window", fenster, "700", "550", "click", "1")
            zugang.pumpen(0.3)
            xdotool(umgebung, "type", "--delay", "80", namen[0])
            zugang.pumpen(1.0)
            xdotool(umgebung, "key", "Escape")
            for _ in namen[1:]:
                xdotool(umgebung, "key", "ctrl+Right", "ctrl+space")
            zugang.pumpen(0.3)
            # The status bar names one selected item in quotes and counts several:
            # "2 items selected" (Nemo, Caja), "Selection: 2 files" (Thunar).
            if len(namen) == 1:
                muster = rf'"{re.escape(namen[0])}"|“{re.escape(namen[0])}”'
            else:
                muster = rf"\b{len(namen)} (items selected|files)\b"

            def auswahl():  # the status bar's text, or a label in it
                return [n for rolle in ("STATUS_BAR", "LABEL")
                        for n in zugang.namen(rolle, lambda n: "elect" in n or '"' in n
                                              or "“" in n)]

            def erwartet(text):
                return re.search(muster, text)

            try:
                warte_bis(lambda: any(erwartet(n) for n in auswahl()),
                          f"{gastgeber.name} to show {namen} selected", frist=5)
            except Fehlschlag as fehler:
                raise Fehlschlag(f"{fehler}; it shows {auswahl()}") from None

        rundgang = None

        def untermenue_pruefen():
            # The submenu as the model has it: templates, a separator where the host has
            # separator items (a nameless entry), the manage entry last.
            eintraege = kinder(rundgang.offenes_untermenue)
            print(f"{gastgeber.name}'s submenu:",
                  " | ".join(f"{name} ({rolle.value_nick})" for rolle, name in eintraege))
            if eintraege[-1][1] != VERWALTEN or (gastgeber.trenner and eintraege[-2][1]):
                raise Fehlschlag(f"unexpected submenu: {eintraege}")

        rundgang = Rundgang(heim, umgebung, ordner, appex, zugang, sitzung.bus,
                            sitzung.systemprotokoll, lauf.geoeffnet, hintergrundmenue, auswaehlen,
                            "Right", nach_vorne, auswahltaste="shift+F10", mit_maus=True)
        rundgang.alle(bild, untermenue_pruefen=untermenue_pruefen)
        # The app's window would lie over the file manager's.
        for pid in eigene_programme("Frischblatt"):
            os.kill(pid, signal.SIGTERM)
        rundgang.namen_erfragen()

        def angezeigt(neu_laden):
            hintergrundmenue(neu_laden)
            return [name for _, name in zugang.geschwister()]

        # Switched off with the registry tool: no entry in the next menu, without a restart
        # or a view change.
        subprocess.run([str(pluginkit), "-e", "ignore", "-i", kennung], env=umgebung,
                       check=True)
        zugang.pumpen(1.0)
        namen = angezeigt(neu_laden=False)
        if TITEL in namen:
            raise Fehlschlag(f"'{TITEL}' still shown while switched off: {namen}")
        print("switched off: no entry")

        if gastgeber.schalter:
            # Switched on again, then off in the host's own switch alone.
            schema, schluessel, name = gastgeber.schalter
            subprocess.run([str(pluginkit), "-e", "use", "-i", kennung], env=umgebung,
                           check=True)
            zugang.pumpen(1.0)
            if TITEL not in angezeigt(neu_laden=False):
                raise Fehlschlag(f"no '{TITEL}' after switching on again")
            subprocess.run(["gsettings", "set", schema, schluessel, f"['{name}']"],
                           env=umgebung, check=True)
            # The host's own switch is not watched: the view is reloaded.
            zugang.pumpen(1.0)
            namen = angezeigt(neu_laden=True)
            if TITEL in namen:
                raise Fehlschlag(f"{gastgeber.name} does not know its switch '{name}'")
            print(f"{gastgeber.name}'s own switch hides '{name}'")
        xdotool(umgebung, "key", "Escape")
        return 0

    return sitzung.ausfuehren(ablauf)
