#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""How long the name prompt takes to show its window, against an empty Qt window.

Both programs are started in turn, each run with a fresh home folder, in one throw-away
X session (tests/support/sitzung.py: private X server and session bus, English texts).
The time of a run is from the start of the process to the X server's MapNotify of its
first top-level window, read from `xev -root` as it arrives. After each run the program's
process group is ended for sure (SIGTERM, then SIGKILL), and the next run waits until its
window is gone, so no run sees an earlier run's window.

A third program, the empty window with a label and a text field, shows how much of the
difference is Qt's own first text widgets rather than the prompt's work.

The prompt is started as the extension starts it: with a target folder and the id of a
built-in template, from the build tree's extension bundle. The result is each program's
median and the ratio of the medians (prompt / empty window); the prompt meets its target
when the ratio is at most 1 within the measurement's noise (--grenze, default 1.10).

Usage: bench/namensabfrage_start.py [--laeufe N] [--grenze R] [BAU]
BAU is a built build folder (default build/rel) with the targets frischblatt-name and
frischblatt_leeres_fenster.
"""

import argparse
import os
import queue
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

QUELLE = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(QUELLE / "finder-extension" / "tests" / "support"))
from sitzung import (  # noqa: E402  (the shared session lives with the tests)
    Fehlschlag, ausfuehren, eigene_gruppe, ohne_vorladen, starte_sitzung, umgebung_fuer)

FRIST = 20.0  # seconds a window may take before the run counts as failed


class Karten:
    """MapNotify and DestroyNotify of top-level windows, as `xev -root` reports them,
    each with the moment it was read."""

    def __init__(self, umgebung):
        self.ereignisse = queue.Queue()
        # Line-buffered, so every event is read the moment the server reports it.
        self.xev = subprocess.Popen(
            ["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
            env=ohne_vorladen(umgebung), stdout=subprocess.PIPE, text=True)
        threading.Thread(target=self._lesen, daemon=True).start()

    def _lesen(self):
        for zeile in self.xev.stdout:
            art = zeile.split(" ", 1)[0]
            if art in ("MapNotify", "DestroyNotify"):
                self.ereignisse.put((time.monotonic(), art))

    def naechste(self, art, frist):
        ende = time.monotonic() + frist
        while True:
            rest = ende - time.monotonic()
            if rest <= 0:
                raise Fehlschlag(f"no {art} within {frist} s")
            try:
                zeit, gelesen = self.ereignisse.get(timeout=rest)
            except queue.Empty:
                continue
            if gelesen == art:
                return zeit

    def leeren(self):
        while not self.ereignisse.empty():
            self.ereignisse.get_nowait()


def lauf(befehl, umgebung, heim, karten):
    """Starts `befehl` with the home folder `heim`; answers the seconds to its window."""
    heim.mkdir(parents=True, exist_ok=True)  # the prompt's target folder may be in it
    umgebung = dict(umgebung, HOME=str(heim), FRISCHBLATT_TEST_HOME=str(heim),
                    XDG_CONFIG_HOME=str(heim / ".config"),
                    XDG_DATA_HOME=str(heim / ".local/share"),
                    XDG_CACHE_HOME=str(heim / ".cache"))
    karten.leeren()
    beginn = time.monotonic()
    prozess = subprocess.Popen(befehl, env=umgebung, start_new_session=True,
                               stdout=subprocess.DEVNULL, stderr=open(heim / "fehler.txt", "w"))
    try:
        sichtbar = karten.naechste("MapNotify", FRIST)
    except Fehlschlag as fehler:
        raise Fehlschlag(f"{befehl[0]}: {fehler}: {(heim / 'fehler.txt').read_text()[-2000:]}")
    finally:
        # The program's whole group, whatever it started; then its window is gone.
        for zeichen in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(prozess.pid, zeichen)
                prozess.wait(timeout=3)
                break
            except ProcessLookupError:
                break
            except subprocess.TimeoutExpired:
                continue
    try:
        karten.naechste("DestroyNotify", 5)
    except Fehlschlag:
        pass  # a window that never appeared has nothing to destroy
    return sichtbar - beginn


def main():
    argumente = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    argumente.add_argument("--laeufe", type=int, default=15)
    argumente.add_argument("--grenze", type=float, default=1.10)
    argumente.add_argument("bau", nargs="?", default="build/rel")
    a = argumente.parse_args()
    bau = Path(a.bau).resolve()
    appex = bau / "Frischblatt.app/Contents/PlugIns/FrischblattFinder.appex"
    leer = str(bau / "bench/frischblatt_leeres_fenster")
    programme = {
        "empty Qt window": [leer, "--klein"],
        "Qt window with a label and a text field": [leer, "--klein", "--mit-feld"],
        "name prompt": [str(appex / "Contents/MacOS/frischblatt-name")],
    }
    for befehl in programme.values():
        if not os.access(befehl[0], os.X_OK):
            raise SystemExit(f"not built: {befehl[0]}")

    heim = Path(tempfile.mkdtemp(prefix="namensabfrage-start-"))
    eigene_gruppe(heim)

    def ablauf():
        umgebung = umgebung_fuer(heim, {"QT_QPA_PLATFORM": "xcb"}, ohne=())
        starte_sitzung(heim, umgebung)
        karten = Karten(umgebung)
        zeiten = {name: [] for name in programme}
        for nummer in range(a.laeufe + 1):
            for programm, (name, befehl) in enumerate(programme.items()):
                lauf_heim = heim / f"lauf-{nummer}-{programm}"
                if name == "name prompt":
                    ziel = lauf_heim / "Ziel"
                    befehl = befehl + [str(ziel), "eingebaut:markdown"]
                    ziel.mkdir(parents=True)
                sekunden = lauf(befehl, umgebung, lauf_heim, karten)
                if nummer > 0:  # the first round warms the file cache
                    zeiten[name].append(sekunden)
        mitte = {name: statistics.median(werte) for name, werte in zeiten.items()}
        for name, werte in zeiten.items():
            print(f"{name}: median {mitte[name] * 1000:.1f} ms, "
                  f"min {min(werte) * 1000:.1f} ms, max {max(werte) * 1000:.1f} ms "
                  f"over {len(werte)} runs")
        verhaeltnis = mitte["name prompt"] / mitte["empty Qt window"]
        feld = mitte["name prompt"] / mitte["Qt window with a label and a text field"]
        print(f"ratio name prompt / empty Qt window: {verhaeltnis:.3f} (target <= {a.grenze})")
        print(f"ratio name prompt / Qt window with a label and a text field: {feld:.3f}")
        return 0 if verhaeltnis <= a.grenze else 1

    try:
        return ausfuehren(ablauf, heim / "fehlt.log")
    finally:
        shutil.rmtree(heim, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
