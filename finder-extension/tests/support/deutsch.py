# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""The German real-host runs: the tour's menu walk of sitzung.py with the extension's
German texts, and what they check in every host.

A host script's `--sprache de` (sprache.py) sets up the session with `deutsche_umgebung()`
and the window's folder with `arbeitsordner_anlegen()`, and after the host started, calls
`rundgang()`. Importing this module switches the names Rundgang finds our submenu and the
manage entry by to German."""

import locale
import time

import sitzung
from sitzung import Fehlschlag, Rundgang, warte_bis

GEBIET = "de_DE.UTF-8"
# The German texts of the extension's string table. Rundgang names our submenu and the
# manage entry through these two.
sitzung.TITEL = "Neu aus Vorlage"
sitzung.VERWALTEN = "Vorlagen verwalten …"
VORLAGE = "Markdown-Dokument"
DEUTSCHE_VORLAGEN = {"Leere Datei", "Textdokument", "Markdown-Dokument"}
HINWEIS = "In „{}“ konnte keine neue Datei angelegt werden"
GESPERRT = "Gesperrt"


def deutsche_umgebung(heim, zusaetze, ohne):
    """The session's environment in German, or None (after saying why) when the locale
    is not generated."""
    try:
        locale.setlocale(locale.LC_ALL, GEBIET)
    except locale.Error:
        print(f"skipped: the locale {GEBIET} is not generated (tools/test-all does it)")
        return None
    return sitzung.umgebung_fuer(heim, {
        **zusaetze, "LANG": GEBIET, "LC_ALL": GEBIET, "LANGUAGE": "de",
    }, ohne=ohne)


def arbeitsordner_anlegen(heim):
    """The window's folder, empty but for a folder that refuses writing (bound read-only
    in the host's namespace)."""
    ordner = heim / "Arbeit"
    ordner.mkdir()
    (ordner / GESPERRT).mkdir()
    (ordner / GESPERRT).chmod(0o555)
    return ordner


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

    def pruefen(self, bildschirmfoto_pfad, gesperrt_oeffnen):
        """The submenu with its German names and the manage entry; "Unbenannt.md", then
        "Unbenannt 2.md"; then, after `gesperrt_oeffnen()` showed the read-only folder in
        the window, the failure notification in German."""
        vorher, erwartet = self._bestand(), self._frei()
        hauptmenue, untermenue = self.waehlen(
            self.hintergrundmenue(), VORLAGE,
            lambda: sitzung.bildschirmfoto(self.umgebung, bildschirmfoto_pfad))
        print("background menu, entries passed:", " > ".join(map(str, hauptmenue)))
        print("submenu:", " | ".join(map(str, untermenue)))
        if sitzung.TITEL not in hauptmenue:
            raise Fehlschlag(f"no '{sitzung.TITEL}' in {hauptmenue}")
        fehlend = (DEUTSCHE_VORLAGEN | {sitzung.VERWALTEN}) - set(untermenue)
        if fehlend:
            raise Fehlschlag(f"missing from the submenu: {sorted(fehlend)}")
        self._angelegt(erwartet, vorher, "first new file")

        vorher, erwartet = self._bestand(), self._frei()
        self.waehlen(self.hintergrundmenue(), VORLAGE)
        self._angelegt(erwartet, vorher, "second new file")

        gesperrt = self.ordner / GESPERRT
        gesperrt_oeffnen()
        vorher = self._bestand()
        self.waehlen(self.hintergrundmenue(), VORLAGE)
        text = HINWEIS.format(gesperrt)
        hinweise = lambda: [a for a in self.bus.aufrufe("Notify")  # noqa: E731
                            if a[0] == "Frischblatt" and text in a[3]]
        hinweis = warte_bis(hinweise, f"the notification '{text}'")[0]
        time.sleep(0.5)
        if self._bestand() != vorher:
            raise Fehlschlag(f"a file was created: {sorted(map(str, self._bestand() - vorher))}")
        print(f"failure notification: {hinweis[3]!r} / {hinweis[4]!r}")
        print("cases passed: submenu and manage entry in German; Unbenannt.md, then "
              "Unbenannt 2.md; the failure notification in German")


def rundgang(heim, umgebung, ordner, appex, zugang, bus, systemprotokoll, geoeffnet,
             hintergrundmenue, untermenue_taste, gesperrt_oeffnen):
    """Runs the German checks in the host's window; the host gives how its background
    menu opens, the key that opens a submenu, and how its window opens the read-only
    folder. Nothing is selected and the app is not started, so Rundgang's hooks for that
    stay unused."""
    def nicht_gebraucht(*_):
        raise Fehlschlag("the German run selects nothing and starts no app")

    DeutscherRundgang(heim, umgebung, ordner, appex, zugang, bus, systemprotokoll, geoeffnet,
                      hintergrundmenue, nicht_gebraucht, untermenue_taste,
                      nicht_gebraucht).pruefen(heim.parent / "untermenue.png",
                                               gesperrt_oeffnen)
