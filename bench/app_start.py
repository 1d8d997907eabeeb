#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""Start time, reload time and memory of the companion app, against an empty Qt window.

Every run starts one program under a private X server (Xvfb) and session bus (whose only
service is the accessibility bus) in a fresh home of its own,
in the user database's view of that home (nss_wrapper, as bench/run does), and ends it
for sure afterwards: the program runs in a process group of its own, which gets SIGTERM
and then SIGKILL, and the next run waits until it is gone. The time is taken from exec to
the first mapped top-level window of the started process (frischblatt_startzeit); the
app fills its window before it maps it (a long list of own templates gets the rows past
the first screenfuls in batches right after). The resident size (VmRSS) is read two
seconds after the map, once every row is built.

Cases, run in turn (one run of each, then the next round):
- the empty window (frischblatt_leeres_fenster: one Qt 6 Widgets window of the app's size);
- the least window of templates (frischblatt_leeres_fenster --mit-liste: a dozen names with
  their types' theme icons in a list view), which tells what text, icon theme and item view
  cost on this machine before the app does any work of its own;
- the app without own templates, with 100 and with 1,000 (ten kinds of files);
- the app with one 1 GB template in ~/Templates, imported before (the same data as an own
  template, and the record of the import, which an untimed start in the same home makes);
- the app's first start after the same 1 GB template was copied by hand into the own
  templates folder: no record yet, so the app compares the pair, on a worker thread, while
  the window comes up; its target is against the app without own templates.
The reload on window activation is timed in-process (frischblatt_neuladen) with 1,000 own
templates in a fresh home on the same X server.

Usage: bench/app_start.py [--laeufe N] [BAU]
BAU is a configured build folder (default build/bench, best in Release) with these targets
built: Frischblatt frischblatt-pluginkit frischblatt_appex_resources
frischblatt_leeres_fenster frischblatt_startzeit frischblatt_neuladen.
The 1 GB cases share 2 GB written below the temporary folder (TMPDIR) once per invocation.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

QUELLE = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(QUELLE / "finder-extension" / "tests" / "support"))
from sitzung import (  # noqa: E402  (the shared session lives with the tests)
    EIGENE_VORLAGEN, EINSTELLUNGEN, aufraeumen, starte_bus, starte_x, umgebung_fuer,
    wie_nach_erstem_start)
from speicher import cmake_wert  # noqa: E402

ARTEN = ["txt", "md", "docx", "xlsx", "odt", "html", "py", "sh", "json", "csv"]
GROSS = 1_000_000_000
LISTE = "list window: 12 names, theme icons"
OHNE = "app, no own templates"
KOPIERT = "app, first start, 1 GB template copied by hand"
# Where the app keeps its own templates and its import record in a home whose XDG
# folders umgebung_fuer() sets: the script's one mention of them.


def eigene_vorlagen(heim):
    return heim / EIGENE_VORLAGEN


def importprotokoll(heim):
    return heim / EINSTELLUNGEN.parent / "importiert"


class Bau:
    def __init__(self, bau):
        self.app = bau / "Frischblatt.app"
        self.programm = self.app / "Contents/MacOS/Frischblatt"
        self.pluginkit = self.app / "Contents/MacOS/frischblatt-pluginkit"
        self.appex = self.app / "Contents/PlugIns/FrischblattFinder.appex"
        self.kennung = cmake_wert(bau, "FRISCHBLATT_ERWEITERUNGS_KENNUNG")
        self.leer = bau / "bench/frischblatt_leeres_fenster"
        self.startzeit = bau / "bench/frischblatt_startzeit"
        self.neuladen = bau / "bench/frischblatt_neuladen"
        for p in (self.programm, self.pluginkit, self.leer, self.startzeit, self.neuladen):
            if not p.exists():
                raise SystemExit(f"not built: {p}")


def nss_wrapper():
    for zeile in subprocess.run(["ldconfig", "-p"], capture_output=True, text=True,
                                check=True).stdout.splitlines():
        if "libnss_wrapper.so " in zeile:
            return zeile.rsplit(" ", 1)[-1]
    raise SystemExit("libnss_wrapper.so is missing (apt-get install libnss-wrapper)")


class Heime:
    """Fresh homes below one temporary folder, each with its user database."""

    def __init__(self, wurzel, anzeige, bus, wrapper):
        self.wurzel = wurzel
        self.anzeige = anzeige
        self.bus = bus
        self.wrapper = wrapper
        self.zahl = 0

    def neu(self):
        import grp
        import pwd
        self.zahl += 1
        ort = self.wurzel / f"lauf-{self.zahl}"
        heim = ort / "heim"
        heim.mkdir(parents=True)
        eintrag = pwd.getpwuid(os.getuid())
        (ort / "passwd").write_text(
            f"{eintrag.pw_name}:x:{os.getuid()}:{os.getgid()}:Bench:{heim}:/bin/sh\n")
        (ort / "group").write_text(f"{grp.getgrgid(os.getgid()).gr_name}:x:{os.getgid()}:\n")
        umgebung = umgebung_fuer(heim, {
            "DISPLAY": self.anzeige, "QT_QPA_PLATFORM": "xcb",
            "LD_PRELOAD": self.wrapper, "NSS_WRAPPER_PASSWD": str(ort / "passwd"),
            "NSS_WRAPPER_GROUP": str(ort / "group")}, ())
        umgebung["DBUS_SESSION_BUS_ADDRESS"] = self.bus
        return heim, umgebung


def eigene_anlegen(heim, anzahl):
    vorlagen = eigene_vorlagen(heim)
    vorlagen.mkdir(parents=True, exist_ok=True)
    for i in range(anzahl):
        (vorlagen / f"Vorlage {i:04}.{ARTEN[i % len(ARTEN)]}").write_text(f"{i}\n")
    return vorlagen


def beenden(pid):
    """Ends the started program's process group for sure and waits until it is gone."""
    for signal_, frist in ((signal.SIGTERM, 3.0), (signal.SIGKILL, 5.0)):
        try:
            os.killpg(pid, signal_)
        except ProcessLookupError:
            return
        ende = time.monotonic() + frist
        while time.monotonic() < ende:
            if not Path(f"/proc/{pid}").exists():
                return
            time.sleep(0.02)
    raise SystemExit(f"process {pid} did not end")


def rss_kb(pid):
    for zeile in Path(f"/proc/{pid}/status").read_text().splitlines():
        if zeile.startswith("VmRSS:"):
            return int(zeile.split()[1])
    return 0


def starten(bau, programm, umgebung, mit_speicher=True, argumente=(), bis=None):
    """Starts `programm`; answers (ms to the mapped window, VmRSS in kB) once it is ended.

    With `bis`, a file, the program is ended only once that file is there (at most a
    minute after the map): for what the app does after its window is up.
    """
    ausgabe = subprocess.run([str(bau.startzeit), str(programm), *argumente], env=umgebung,
                             capture_output=True, text=True, timeout=120)
    if ausgabe.returncode != 0:
        raise SystemExit(f"{programm}: {ausgabe.stderr.strip()}")
    ms, pid = ausgabe.stdout.split()
    pid = int(pid)
    try:
        if bis is not None:
            frist = time.monotonic() + 60
            while not bis.exists() and time.monotonic() < frist:
                time.sleep(0.05)
        speicher = 0
        if mit_speicher:
            time.sleep(2.0)
            speicher = rss_kb(pid)
    finally:
        beenden(pid)
    return float(ms), speicher


class Fall:
    """One case; its target is a ratio to the empty window, or to the case named `gegen`."""

    def __init__(self, name, vorbereiten, programm, argumente=(), ziel=None, gegen=None):
        self.name = name
        self.vorbereiten = vorbereiten
        self.programm = programm
        self.argumente = argumente
        self.ziel = ziel
        self.gegen = gegen
        self.zeiten = []
        self.speicher = []


def main():
    argumente = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    argumente.add_argument("--laeufe", type=int, default=5)
    argumente.add_argument("bau", nargs="?", default="build/bench")
    argumente = argumente.parse_args()
    bau = Bau(Path(argumente.bau).resolve())
    os.setpgrp()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))

    try:
        ergebnis = messen(bau, argumente.laeufe)
    finally:
        # The X server and anything left of a run: every process of this group.
        aufraeumen()
    berichten(*ergebnis, argumente.laeufe)


def messen(bau, laeufe):
    with tempfile.TemporaryDirectory(prefix="frischblatt-start-") as tmp:
        tmp = Path(tmp)
        anzeige = starte_x(dict(os.environ))
        # A session bus, as on a desktop: without one, D-Bus clients would start a bus of
        # their own through dbus-launch at every start.
        bus = starte_bus(tmp / "bus", dict(os.environ))
        heime = Heime(tmp, anzeige, bus, nss_wrapper())

        gross = tmp / "gross"
        gross.mkdir()
        original = gross / "original.bin"
        with open(original, "wb") as datei:
            block = bytes(range(256)) * 32768  # 8 MiB, not all zeros
            geschrieben = 0
            while geschrieben < GROSS:
                n = min(len(block), GROSS - geschrieben)
                datei.write(block[:n])
                geschrieben += n
        kopie = gross / "kopie.bin"
        subprocess.run(["cp", "--reflink=never", str(original), str(kopie)], check=True)

        def wie_bei_weiterem_start(heim, umgebung):
            """The registry and the app's defaults as after its first start."""
            wie_nach_erstem_start(heim, bau.pluginkit, bau.appex, bau.kennung, umgebung)
            vorgaben = heim / ".config/Frischblatt/Frischblatt.conf"
            vorgaben.parent.mkdir(parents=True, exist_ok=True)
            vorgaben.write_text("[General]\neingeschaltetEinmal=true\n")

        def app_mit(anzahl):
            def vorbereiten(heim, umgebung):
                wie_bei_weiterem_start(heim, umgebung)
                if anzahl:
                    eigene_anlegen(heim, anzahl)
            return vorbereiten

        def grosse_anlegen(heim, umgebung):
            """The 1 GB template in ~/Templates and an equal copy among the own ones."""
            wie_bei_weiterem_start(heim, umgebung)
            (heim / ".config").mkdir(exist_ok=True)
            (heim / ".config/user-dirs.dirs").write_text(
                'XDG_TEMPLATES_DIR="$HOME/Templates"\n')
            (heim / "Templates").mkdir()
            os.link(original, heim / "Templates/Gross.bin")
            os.link(kopie, eigene_anlegen(heim, 0) / "Gross.bin")

        def app_mit_grosser(heim, umgebung):
            grosse_anlegen(heim, umgebung)
            # The import's record, as the app keeps it after importing: one untimed start
            # compares the pair once and records it, on a worker thread after the window
            # is up.
            starten(bau, bau.programm, umgebung, mit_speicher=False, bis=importprotokoll(heim))
            if not importprotokoll(heim).exists():
                raise SystemExit("the app kept no record of the imported template")

        def app_mit_grosser_ohne_protokoll(heim, umgebung):
            grosse_anlegen(heim, umgebung)
            if importprotokoll(heim).exists():
                raise SystemExit("a fresh home holds an import record")

        faelle = [
            Fall("empty Qt window", lambda heim, umgebung: None, bau.leer),
            Fall(LISTE, lambda heim, umgebung: None, bau.leer, ("--mit-liste",)),
            Fall(OHNE, app_mit(0), bau.programm),
            Fall("app, 100 own templates", app_mit(100), bau.programm, ziel=1.2),
            Fall("app, 1,000 own templates", app_mit(1000), bau.programm, ziel=1.5),
            Fall("app, 1 GB imported template", app_mit_grosser, bau.programm, ziel=1.1),
            Fall(KOPIERT, app_mit_grosser_ohne_protokoll, bau.programm, ziel=1.3, gegen=OHNE),
        ]
        # One run that is not counted: the libraries into the page cache.
        for fall in faelle[:3]:
            heim, umgebung = heime.neu()
            fall.vorbereiten(heim, umgebung)
            starten(bau, fall.programm, umgebung, argumente=fall.argumente)
        for _ in range(laeufe):
            for fall in faelle:
                heim, umgebung = heime.neu()
                fall.vorbereiten(heim, umgebung)
                ms, kb = starten(bau, fall.programm, umgebung, argumente=fall.argumente)
                fall.zeiten.append(ms)
                fall.speicher.append(kb)
                shutil.rmtree(heim.parent)

        heim, umgebung = heime.neu()
        app_mit(1000)(heim, umgebung)
        neuladen = subprocess.run([str(bau.neuladen), "30"], env=umgebung, capture_output=True,
                                  text=True, timeout=300, check=True)
        reload_ms, zeilen, _, _ = neuladen.stdout.split()
    return faelle, float(reload_ms), zeilen


def berichten(faelle, reload_ms, zeilen, laeufe):
    leer = statistics.median(faelle[0].zeiten)
    print(f"{laeufe} runs per case; medians\n")
    nach_name = {fall.name: fall for fall in faelle}
    print("| case | start to mapped window | ratio to empty window | target | memory (VmRSS) |")
    print("|---|---|---|---|---|")
    for fall in faelle:
        median = statistics.median(fall.zeiten)
        ratio = median / leer
        ziel = ""
        if fall.ziel and fall.gegen:
            gegen = median / statistics.median(nach_name[fall.gegen].zeiten)
            ziel = (f"≤ {fall.ziel}× {fall.gegen}: {gegen:.2f}× "
                    f"({'met' if gegen <= fall.ziel else 'MISSED'})")
        elif fall.ziel:
            ziel = f"≤ {fall.ziel}× ({'met' if ratio <= fall.ziel else 'MISSED'})"
        print(f"| {fall.name} | {median:.0f} ms ({min(fall.zeiten):.0f}–{max(fall.zeiten):.0f}) "
              f"| {ratio:.2f}× | {ziel} | {statistics.median(fall.speicher) / 1024:.1f} MB |")
    ohne = statistics.median(nach_name[OHNE].speicher) / 1024
    tausend = statistics.median(nach_name["app, 1,000 own templates"].speicher) / 1024
    grenze = 1.5 * ohne + 10
    print(f"\nMemory with 1,000 own templates: {tausend:.1f} MB; limit 1.5 × {ohne:.1f} MB + 10 MB"
          f" = {grenze:.1f} MB ({'met' if tausend <= grenze else 'MISSED'})")
    print(f"Reload on activation with 1,000 own templates ({zeilen} rows): median "
          f"{reload_ms:.1f} ms of 30; target ≤ 30 ms "
          f"({'met' if reload_ms <= 30 else 'MISSED'})")
    # What the app's own work costs, apart from what any window of templates costs here.
    grund = statistics.median(nach_name[OHNE].zeiten)
    liste = statistics.median(nach_name[LISTE].zeiten)
    print(f"App without own templates against the list window: {grund / liste:.2f}×; "
          f"100, 1,000, the 1 GB template imported and copied by hand against the app "
          f"without own templates: "
          + ", ".join(f"{statistics.median(nach_name[n].zeiten) / grund:.2f}×" for n in (
              "app, 100 own templates", "app, 1,000 own templates",
              "app, 1 GB imported template", KOPIERT)))


if __name__ == "__main__":
    main()
