#!/usr/bin/python3
"""The module in the real GNOME Files in German (de_DE.UTF-8): the submenu "Neu aus
Vorlage" with the German template names and the manage entry, the new files
"Unbenannt.md" and then "Unbenannt 2.md", and the failure notification in German.

It runs the shared session and the background-menu case of tests/support/sitzung.py with
the German texts; the failure comes from the background menu of a read-only folder,
which the window opens by type-ahead and Return. Needs root (see ende_zu_ende.py) and the
de_DE.UTF-8 locale (tools/test-all generates it); otherwise the test is skipped.

Usage: ende_zu_ende_de.py HEIM MODUL ERWEITERUNGSORDNER PLUGINKIT APPEX KENNUNG
"""

import locale
import os
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "support"))
import sitzung  # noqa: E402  (the shared session sits beside the modules)
from sitzung import (  # noqa: E402
    Busaufzeichnung, Fehlschlag, Rundgang, Systemprotokoll, Zugang, ausfuehren,
    eigene_gruppe, einstellungen_setzen, fenster_bereit, im_namensraum,
    standardanwendung_aufzeichnen, starte_sitzung, umgebung_fuer, warte_bis,
    wie_nach_erstem_start, xdotool)

UEBERSPRUNGEN = 77
GEBIET = "de_DE.UTF-8"
# The German texts of the extension's string table.
sitzung.TITEL = "Neu aus Vorlage"
sitzung.VERWALTEN = "Vorlagen verwalten …"
VORLAGE = "Markdown-Dokument"
DEUTSCHE_VORLAGEN = {"Leere Datei", "Textdokument", "Markdown-Dokument"}
HINWEIS = "In „{}“ konnte keine neue Datei angelegt werden"


class DeutscherRundgang(Rundgang):
    """New files are "Unbenannt.md", "Unbenannt 2.md", … in German."""

    def __init__(self, *argumente, **benannt):
        super().__init__(*argumente, **benannt)
        self.naechste_nummer = 1
        self.unsere = {VORLAGE, sitzung.VERWALTEN}

    def _frei(self):
        nummer = self.naechste_nummer
        self.naechste_nummer += 1
        return self.ordner / ("Unbenannt.md" if nummer == 1 else f"Unbenannt {nummer}.md")


def main():
    heim, modul, erweiterungen, pluginkit, appex = map(Path, sys.argv[1:6])
    kennung = sys.argv[6]
    if os.geteuid() != 0:
        print("skipped: binding the module over GNOME Files' extension folder needs root")
        return UEBERSPRUNGEN
    try:
        locale.setlocale(locale.LC_ALL, GEBIET)
    except locale.Error:
        print(f"skipped: the locale {GEBIET} is not generated (tools/test-all does it)")
        return UEBERSPRUNGEN
    eigene_gruppe(heim)
    umgebung = umgebung_fuer(heim, {
        "GDK_BACKEND": "x11", "GSK_RENDERER": "cairo", "GSETTINGS_BACKEND": "memory",
        "GIO_USE_VFS": "local", "GTK_USE_PORTAL": "0",
        "LANG": GEBIET, "LC_ALL": GEBIET, "LANGUAGE": "de",
    }, ohne=("NO_AT_BRIDGE", "GTK_A11Y"))

    ordner = heim / "Arbeit"
    ordner.mkdir()
    gesperrt = ordner / "Gesperrt"
    gesperrt.mkdir()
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
                          binden=[(modulordner, erweiterungen)], nur_lesen=[gesperrt],
                          systemprotokoll=systemprotokoll),
            env=umgebung, stdout=open(protokoll, "w"), stderr=subprocess.STDOUT)
        fenster = fenster_bereit("nautilus", "GNOME Files' window", umgebung)
        zugang = Zugang(lambda name: "nautilus" in name,
                        ("MENU_ITEM", "MENU", "CHECK_MENU_ITEM", "PUSH_BUTTON"))
        warte_bis(zugang.anwendung, "GNOME Files on the accessibility bus")
        zugang.pumpen(1.5)

        def hintergrundmenue():
            return zugang.kontextmenue(fenster, "700", "550", umgebung)

        def nicht_gebraucht(_namen):
            raise Fehlschlag("this run selects nothing")

        rundgang = DeutscherRundgang(heim, umgebung, ordner, appex, zugang, bus,
                                     systemprotokoll, geoeffnet, hintergrundmenue,
                                     nicht_gebraucht, "Return", lambda: None)
        bild = heim.parent / "untermenue.png"

        # The submenu, walked to its end: the German names and the manage entry.
        vorher, erwartet = rundgang._bestand(), rundgang._frei()
        hauptmenue, untermenue = rundgang.waehlen(
            hintergrundmenue(), VORLAGE, lambda: sitzung.bildschirmfoto(umgebung, bild))
        print("background menu, entries passed:", " > ".join(map(str, hauptmenue)))
        print("submenu:", " | ".join(untermenue))
        if sitzung.TITEL not in hauptmenue:
            raise Fehlschlag(f"no '{sitzung.TITEL}' in {hauptmenue}")
        fehlend = DEUTSCHE_VORLAGEN - set(untermenue)
        if fehlend or sitzung.VERWALTEN not in untermenue:
            raise Fehlschlag(f"German names missing from the submenu: "
                             f"{sorted(fehlend | ({sitzung.VERWALTEN} - set(untermenue)))}")
        rundgang._angelegt(erwartet, vorher, "first new file")
        if erwartet.name != "Unbenannt.md":
            raise Fehlschlag(f"the first new file is {erwartet.name}")

        # The second one takes the next free German name.
        vorher, erwartet = rundgang._bestand(), rundgang._frei()
        rundgang.waehlen(hintergrundmenue(), VORLAGE)
        rundgang._angelegt(erwartet, vorher, "second new file")

        # A folder that refuses writing: the notification speaks German.
        xdotool(umgebung, "mousemove", "--window", fenster, "700", "550", "click", "1")
        zugang.pumpen(0.5)
        xdotool(umgebung, "type", "--delay", "50", gesperrt.name)
        zugang.pumpen(1.0)
        xdotool(umgebung, "key", "Return")
        warte_bis(lambda: zugang.namen("LABEL", lambda n: n == gesperrt.name),
                  f"GNOME Files to show {gesperrt.name}", frist=10)
        zugang.pumpen(1.0)
        rundgang.waehlen(hintergrundmenue(), VORLAGE)
        text = HINWEIS.format(gesperrt)
        hinweise = lambda: [a for a in bus.aufrufe("Notify")  # noqa: E731
                            if a[0] == "Frischblatt" and text in " ".join(map(str, a[3:5]))]
        hinweis = warte_bis(hinweise, f"the notification '{text}'")[0]
        time.sleep(0.5)
        if any(gesperrt.iterdir()) or len(list(ordner.iterdir())) != 3:
            raise Fehlschlag(f"a file was created: {sorted(p.name for p in ordner.rglob('*'))}")
        print(f"failure notification: {hinweis[3]!r} / {hinweis[4]!r}")
        print("cases passed: submenu and manage entry in German; Unbenannt.md, then "
              "Unbenannt 2.md; the failure notification in German")
        return 0

    return ausfuehren(ablauf, protokoll)


if __name__ == "__main__":
    sys.exit(main())
