#!/usr/bin/python3
"""The module in the real GNOME Files: right-click a folder's background, open the
Frischblatt submenu, pick a template with the keyboard, and find the new file on disk
under its free name.

GNOME Files loads modules only from its compiled-in extension folder, so it runs in a
private mount namespace in which a folder holding a link to the built module is bound
over that folder (needs root; otherwise the test is skipped). Everything else runs in the
throw-away session of tests/support/sitzung.py. GTK 4.8 reports wrong screen positions for
popover items, so the menus are walked with keys, and the focused entry is read by name
over the accessibility bus.

Usage: ende_zu_ende.py HEIM MODUL ERWEITERUNGSORDNER PLUGINKIT APPEX KENNUNG
"""

import os
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "support"))
from sitzung import (  # noqa: E402  (the shared session sits beside the modules)
    Fehlschlag, Zugang, ausfuehren, eigene_gruppe, fenster_bereit, starte_sitzung,
    umgebung_fuer, warte_bis, wie_nach_erstem_start, xdotool)

UEBERSPRUNGEN = 77


def main():
    heim, modul, erweiterungen, pluginkit, appex = map(Path, sys.argv[1:6])
    kennung = sys.argv[6]
    if os.geteuid() != 0:
        print("skipped: binding the module over GNOME Files' extension folder needs root")
        return UEBERSPRUNGEN
    eigene_gruppe(heim)
    umgebung = umgebung_fuer(heim, {
        "GDK_BACKEND": "x11", "GSK_RENDERER": "cairo", "GSETTINGS_BACKEND": "memory",
        "GIO_USE_VFS": "local", "GTK_USE_PORTAL": "0",
    }, ohne=("NO_AT_BRIDGE", "GTK_A11Y"))

    ordner = heim / "Arbeit"
    ordner.mkdir()
    # A file named as the first candidate, so the new one must take the next free name.
    (ordner / "Untitled.md").write_text("schon da\n")
    wie_nach_erstem_start(heim, pluginkit, appex, kennung, umgebung)

    # The folder bound over the extension folder holds only a link to the built module.
    modulordner = heim / "nautilus-erweiterungen"
    modulordner.mkdir()
    (modulordner / modul.name).symlink_to(modul)
    protokoll = heim / "nautilus.log"

    def ablauf():
        starte_sitzung(heim, umgebung)
        subprocess.Popen(
            ["unshare", "--mount", "--propagation", "private", "sh", "-c",
             'mount --bind "$1" "$2" && shift 2 && exec "$@"', "sh",
             str(modulordner), str(erweiterungen), "nautilus", "--new-window", str(ordner)],
            env=umgebung, stdout=open(protokoll, "w"), stderr=subprocess.STDOUT)
        fenster = fenster_bereit("nautilus", "GNOME Files' window", umgebung)

        zugang = Zugang(lambda name: "nautilus" in name,
                        ("MENU_ITEM", "MENU", "CHECK_MENU_ITEM", "PUSH_BUTTON"))
        warte_bis(zugang.anwendung, "GNOME Files on the accessibility bus")
        zugang.pumpen(1.5)
        # The lower part of the window is the folder's empty background.
        erster = zugang.kontextmenue(fenster, "700", "550", umgebung)
        weg = [erster]
        if erster != "New from Template":
            weg += zugang.gehe_zu("New from Template", umgebung) + ["New from Template"]
        # The submenu slides in; its first entry may be the way back.
        erste = zugang.naechster_fokus("Return", umgebung)
        if erste is None:
            raise Fehlschlag("the submenu did not open")
        weg.append(erste)
        if erste != "Markdown Document":
            gesehen = zugang.gehe_zu("Markdown Document", umgebung)
            if "Manage Templates…" in gesehen:
                raise Fehlschlag(f"templates out of order: {gesehen}")
            weg += gesehen + ["Markdown Document"]
        print("focus went through:", " > ".join(str(n) for n in weg))
        xdotool(umgebung, "key", "Return")

        neu = ordner / "Untitled 2.md"
        warte_bis(neu.exists, f"{neu}")
        vorlage = appex / "Contents/Resources/Vorlagen/markdown.md"
        if neu.read_bytes() != vorlage.read_bytes():
            raise Fehlschlag(f"{neu} does not hold the Markdown template")
        if (ordner / "Untitled.md").read_text() != "schon da\n":
            raise Fehlschlag("the existing file was changed")
        print(f"created {neu}")
        return 0

    return ausfuehren(ablauf, protokoll)


if __name__ == "__main__":
    sys.exit(main())
