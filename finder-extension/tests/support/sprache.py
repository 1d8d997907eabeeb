# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""The language of a real host's end-to-end run, chosen on the host script's command line
with `--sprache`: English ("en", the default) runs every case of Rundgang in sitzung.py
and then the name prompt; German ("de") runs the checks of deutsch.py in de_DE.UTF-8.

A host script reads its command line with `argumente()`, sets up the session's home with
`vorbereiten()`, starts the session and its host on the window's folder the answer names
(sitzung.Gastsitzung), and hands that session and the ways its host opens menus, selects
items and opens a folder to `Lauf.rundgang()`. Only the environment's language, the
window's folder, the settings and the checks differ between the languages; the host's
set-up is the same in both."""

import argparse
from dataclasses import dataclass
from pathlib import Path

from sitzung import (SCHREIBGESCHUETZT, VERSTECKT, VORLAGE_TYP, Rundgang,
                     arbeitsordner_anlegen, eigene_gruppe, einstellungen_setzen,
                     standardanwendung_aufzeichnen, umgebung_fuer, wie_nach_erstem_start)

UEBERSPRUNGEN = 77  # the exit status the tests' SKIP_RETURN_CODE names


def argumente(*namen):
    """The host script's command line: the positional arguments `namen`, each as a path,
    then `--sprache en|de`."""
    parser = argparse.ArgumentParser()
    for name in namen:
        parser.add_argument(name, type=Path)
    parser.add_argument("--sprache", choices=("en", "de"), default="en")
    return parser.parse_args()


@dataclass
class Lauf:
    """A session's home set up for one run; see `vorbereiten()`."""
    sprache: str
    heim: Path
    umgebung: dict
    ordner: Path     # the folder the host's window shows
    gesperrt: Path   # the folder in it that the host's namespace makes read-only
    appex: Path
    geoeffnet: Path  # what the recording default application was asked to open

    def rundgang(self, sitzung, hintergrundmenue, untermenue_taste, *, auswaehlen, nach_app,
                 gesperrt_oeffnen, **alle):
        """Runs the language's checks in the host's running window, in the Gastsitzung
        `sitzung` that started it. The host gives both languages' hooks: those of Rundgang
        (`hintergrundmenue`, `untermenue_taste`, `auswaehlen`, `nach_app`) and
        `gesperrt_oeffnen()`, which shows the read-only folder `gesperrt` in its window.
        English: every case of Rundgang, with `alle` passed on to Rundgang.alle, then the
        name prompt. German: deutsch.rundgang, which selects nothing and starts no app."""
        gemeinsam = (self.heim, self.umgebung, self.ordner, self.appex, sitzung.zugang,
                     sitzung.bus, sitzung.systemprotokoll, self.geoeffnet, hintergrundmenue)
        if self.sprache == "de":
            import deutsch  # already imported by vorbereiten()
            deutsch.rundgang(*gemeinsam, untermenue_taste, gesperrt_oeffnen)
            return
        rundgang = Rundgang(*gemeinsam, auswaehlen, untermenue_taste, nach_app)
        rundgang.alle(self.heim.parent / "untermenue.png", **alle)
        rundgang.namen_erfragen()


def vorbereiten(sprache, heim, zusaetze, ohne, pluginkit, appex, kennung):
    """Makes this process the leader of its own group and `heim` a fresh home for a run in
    `sprache`: the session's environment in that language with `zusaetze` and without the
    keys in `ohne` (see sitzung.umgebung_fuer), the window's folder, the registry and the
    settings as after the app's first start, and a recording default application for new
    files. Answers the Lauf, or None (after saying why) when the run is to be skipped."""
    eigene_gruppe(heim)
    if sprache == "de":
        # Importing deutsch switches the names Rundgang finds our submenu and the manage
        # entry by to German, so only a German run imports it.
        import deutsch
        umgebung = deutsch.deutsche_umgebung(heim, zusaetze, ohne)
        if umgebung is None:
            return None
        ordner = deutsch.arbeitsordner_anlegen(heim)
        gesperrt, ausgeblendet = ordner / deutsch.GESPERRT, []
    else:
        umgebung = umgebung_fuer(heim, zusaetze, ohne)
        ordner = arbeitsordner_anlegen(heim)
        # One template hidden in the settings, which the background case checks.
        gesperrt, ausgeblendet = ordner / SCHREIBGESCHUETZT, [VERSTECKT[0]]
    wie_nach_erstem_start(heim, pluginkit, appex, kennung, umgebung)
    einstellungen_setzen(heim, ausgeblendet=ausgeblendet)
    geoeffnet = standardanwendung_aufzeichnen(heim, umgebung, VORLAGE_TYP)
    return Lauf(sprache, heim, umgebung, ordner, gesperrt, appex, geoeffnet)
