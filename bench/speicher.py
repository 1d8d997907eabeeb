#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""How much a real file manager grows per menu request, with and without the module.

Each run starts the file manager in a throw-away session (tests/support/sitzung.py:
private home, X server and session bus), with 100 own templates and a folder of 200
files, in the user database's view of that home (nss_wrapper, as bench/run does).

- GNOME Files asks for its menus on every selection change. It shows the folder as a
  list and the arrow keys move the selection through the files, down to the end and up
  again: first the warm-up, then the measured changes. GNOME Files loads modules only
  from its compiled-in extension folder, so it runs in a private mount namespace in
  which a folder holding a link to the built module (or nothing, for the run without
  it) is bound over that folder; this needs root. GTK's accessibility is off, so that
  nothing on the accessibility bus keeps objects per selection.
- Dolphin asks only when a menu opens: the context menu of the folder view is opened
  with a right-click and closed with Escape, as often.
- With --art aktualisierung, a step of GNOME Files is an update instead: the settings
  file is replaced, hiding one template and showing it again in turn, as the app's
  switch does, and the module tells GNOME Files, which builds the view's menus anew.
  With --art gleich the settings file is replaced by the same content: GNOME Files is
  told and builds its menus anew, and the module hands out the same items, so the growth
  is GNOME Files' own per rebuild.
  The folder shown is touched in the same step, so that GNOME Files builds its menus
  anew in the run without the module as well. Each step waits a second for that, so the
  default is fewer steps.

Between warm-up and measurement, the module's requests over 20 steps are counted (strace
attached for those steps only), to show that the module is asked at every step.

The resident size (VmRSS, and RssAnon, its anonymous part) is read from /proc after the
warm-up and every 50 steps, each time after a short rest. The growth per step is the
difference between the first and the last reading over the steps, and the slope of a
least-squares line through all readings.

Usage: bench/speicher.py [--schritte N] [--aufwaermen N] [--art auswahl|aktualisierung|gleich]
                         nautilus|dolphin [BAU]
BAU is a configured and built build folder (default build/rel) with the targets
frischblatt-nautilus or frischblatt-dolphin, frischblatt-pluginkit and the appex
resources.
"""

import argparse
import json
import os
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

QUELLE = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(QUELLE / "finder-extension" / "tests" / "support"))
from sitzung import (  # noqa: E402  (the shared session lives with the tests)
    Fehlschlag, ausfuehren, eigene_gruppe, einstellungen_setzen, fenster_bereit,
    starte_sitzung, umgebung_fuer, warte_bis, wie_nach_erstem_start, xdotool)

EIGENE_VORLAGEN = 100
DATEIEN = 200
MESSABSTAND = 50  # steps between two readings
ZAEHLSCHRITTE = 20  # steps, between warm-up and measurement, whose requests are counted


def cmake_wert(bau, name):
    for zeile in (bau / "CMakeCache.txt").read_text().splitlines():
        if zeile.startswith(name + ":"):
            return zeile.split("=", 1)[1]
    raise SystemExit(f"{bau} is not a configured build folder ({name} missing)")


class Bau:
    """Where the build folder keeps what a run needs."""

    def __init__(self, bau):
        self.bau = bau.resolve()
        self.appex = self.bau / "Frischblatt.app/Contents/PlugIns/FrischblattFinder.appex"
        self.pluginkit = self.bau / "Frischblatt.app/Contents/MacOS/frischblatt-pluginkit"
        self.nautilus_modul = self.appex / "Contents/MacOS/libfrischblatt-nautilus.so"
        self.dolphin_plugins = Path(cmake_wert(self.bau, "FRISCHBLATT_DOLPHIN_QT_PLUGINS"))
        self.kennung = cmake_wert(self.bau, "FRISCHBLATT_ERWEITERUNGS_KENNUNG")
        self.nss_wrapper = cmake_wert(self.bau, "FRISCHBLATT_NSS_WRAPPER")


def speicher(pid):
    """VmRSS and RssAnon of `pid` in kB."""
    werte = {}
    for zeile in Path(f"/proc/{pid}/status").read_text().splitlines():
        schluessel, _, rest = zeile.partition(":")
        if schluessel in ("VmRSS", "RssAnon"):
            werte[schluessel] = int(rest.split()[0])
    return werte


def hat_geladen(pid, datei):
    return datei in Path(f"/proc/{pid}/maps").read_text()


def anfragen_zaehlen(pid, schritte, schritt, heim):
    """How many menu requests the module serves over `schritte` steps: every request,
    changed or not, checks the settings file with one stat call, and nothing else of the
    process looks at it. Counted with strace attached to every thread of `pid`."""
    protokoll = heim / "strace.log"
    aufruf = ["strace", "-qq", "-f", "-s", "4096", "-e", "trace=stat,lstat,newfstatat,statx", "-e", "signal=none",
              "-o", str(protokoll)]
    for faden in Path(f"/proc/{pid}/task").iterdir():
        aufruf += ["-p", faden.name]
    strace = subprocess.Popen(aufruf, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    for n in range(schritte):
        schritt(n)
    time.sleep(1.0)
    strace.send_signal(signal.SIGINT)
    strace.wait()
    time.sleep(1.0)
    return protokoll.read_text(errors="replace").count("einstellungen.json")


def steigung(punkte):
    n = len(punkte)
    mx = sum(x for x, _ in punkte) / n
    my = sum(y for _, y in punkte) / n
    nenner = sum((x - mx) ** 2 for x, _ in punkte)
    return sum((x - mx) * (y - my) for x, y in punkte) / nenner if nenner else 0.0


def prozess_namens(name):
    """The process of our group whose command is `name`."""
    gruppe = os.getpgrp()
    for eintrag in Path("/proc").iterdir():
        if not eintrag.name.isdigit():
            continue
        try:
            stat = (eintrag / "stat").read_text()
        except OSError:
            continue
        kommando = stat[stat.find("(") + 1:stat.rfind(")")]
        felder = stat[stat.rfind(")") + 2:].split()
        if kommando == name and int(felder[2]) == gruppe:
            return int(eintrag.name)
    return None


def heim_anlegen(heim, bau, umgebung):
    """The folder of 200 files, the 100 own templates, registry and settings."""
    ordner = heim / "Dateien"
    ordner.mkdir()
    for i in range(DATEIEN):
        (ordner / f"Datei {i:03}.txt").write_text(f"{i}\n")
    wie_nach_erstem_start(heim, bau.pluginkit, bau.appex, bau.kennung, umgebung)
    vorlagen = heim / ".local/share/frischblatt/Vorlagen"
    vorlagen.mkdir(parents=True)
    for i in range(EIGENE_VORLAGEN):
        (vorlagen / f"Vorlage {i}.txt").write_text("x\n")
    return ordner


def benutzerdatenbank(heim, tmp):
    """The user database with `heim` as this user's home, for nss_wrapper."""
    import grp
    import pwd
    eintrag = pwd.getpwuid(os.getuid())
    (tmp / "passwd").write_text(
        f"{eintrag.pw_name}:x:{os.getuid()}:{os.getgid()}:Bench:{heim}:/bin/sh\n")
    (tmp / "group").write_text(f"{grp.getgrgid(os.getgid()).gr_name}:x:{os.getgid()}:\n")
    return {"NSS_WRAPPER_PASSWD": str(tmp / "passwd"),
            "NSS_WRAPPER_GROUP": str(tmp / "group")}


def messreihe(pid, schritte, schritt, pause):
    """Readings after each MESSABSTAND steps; answers (step, VmRSS, RssAnon) triples."""
    def ablesen(n):
        time.sleep(pause)
        werte = speicher(pid)
        return (n, werte["VmRSS"], werte["RssAnon"])

    reihe = [ablesen(0)]
    for n in range(1, schritte + 1):
        schritt(n)
        if n % MESSABSTAND == 0 or n == schritte:
            reihe.append(ablesen(n))
    return reihe


def auswerten(reihe, pid, modul_geladen):
    schritte = reihe[-1][0]
    return {
        "schritte": schritte,
        "modul_geladen": modul_geladen,
        "rss_anfang_kb": reihe[0][1],
        "rss_ende_kb": reihe[-1][1],
        "rss_kb_je_schritt": (reihe[-1][1] - reihe[0][1]) / schritte,
        "rss_steigung_kb": steigung([(n, r) for n, r, _ in reihe]),
        "anon_kb_je_schritt": (reihe[-1][2] - reihe[0][2]) / schritte,
        "anon_steigung_kb": steigung([(n, a) for n, _, a in reihe]),
        "reihe": reihe,
    }


def lauf_nautilus(bau, mit_modul, schritte, aufwaermen, heim, tmp, art="auswahl"):
    eigene_gruppe(heim)
    umgebung = umgebung_fuer(heim, {
        "GDK_BACKEND": "x11", "GSK_RENDERER": "cairo", "GSETTINGS_BACKEND": "memory",
        "GIO_USE_VFS": "local", "GTK_USE_PORTAL": "0",
        # No accessibility bus client: what it caches per selection is not ours.
        "GTK_A11Y": "none",
        "LD_PRELOAD": bau.nss_wrapper, **benutzerdatenbank(heim, tmp),
    }, ohne=("NO_AT_BRIDGE",))
    ordner = heim_anlegen(heim, bau, umgebung)
    erweiterungen = subprocess.run(
        ["pkg-config", "--variable=extensiondir", "libnautilus-extension-4"],
        capture_output=True, text=True, check=True).stdout.strip()
    modulordner = heim / "nautilus-erweiterungen"
    modulordner.mkdir()
    if mit_modul:
        (modulordner / bau.nautilus_modul.name).symlink_to(bau.nautilus_modul)
    protokoll = heim / "nautilus.log"
    ergebnis = {}

    def ablauf():
        starte_sitzung(heim, umgebung)
        subprocess.Popen(
            ["unshare", "--mount", "--propagation", "private", "sh", "-c",
             'mount --bind "$1" "$2" && shift 2 && exec "$@"', "sh",
             str(modulordner), erweiterungen, "nautilus", "--new-window", str(ordner)],
            env=umgebung, stdout=open(protokoll, "w"), stderr=subprocess.STDOUT)
        fenster_bereit("nautilus", "GNOME Files' window", umgebung)
        pid = warte_bis(lambda: prozess_namens("nautilus"), "GNOME Files' process")
        time.sleep(2.0)
        # The list view: one file per row, so every arrow key moves the selection.
        xdotool(umgebung, "key", "ctrl+1")
        time.sleep(1.0)
        xdotool(umgebung, "key", "Home")
        position = 0

        def auswahl(_):
            nonlocal position
            # Down to the last file, then up to the first, and again.
            runter = (position // (DATEIEN - 1)) % 2 == 0
            xdotool(umgebung, "key", "Down" if runter else "Up")
            position += 1
            time.sleep(0.1)

        def aktualisierung(n):
            # One template hidden, then shown again, as the app's switch does it. The
            # folder shown is touched as well, which makes GNOME Files build the view's
            # menus anew by itself: the run without the module pays for that rebuild too,
            # so the difference is what the module and its update add.
            wechseln = art == "aktualisierung" and n % 2
            einstellungen_setzen(heim, ausgeblendet=["eingebaut:csv"] if wechseln else [])
            os.utime(ordner)
            time.sleep(1.0)

        schritt = auswahl if art == "auswahl" else aktualisierung

        for n in range(aufwaermen):
            schritt(n)
        geladen = hat_geladen(pid, bau.nautilus_modul.name)
        if geladen != mit_modul:
            raise Fehlschlag(f"module loaded: {geladen}, wanted: {mit_modul}")
        anfragen = anfragen_zaehlen(pid, ZAEHLSCHRITTE, schritt, heim)
        ergebnis.update(auswerten(messreihe(pid, schritte, schritt, 2.0), pid, geladen))
        ergebnis["anfragen_je_schritt"] = anfragen / ZAEHLSCHRITTE
        return 0

    status = ausfuehren(ablauf, protokoll)
    return status, ergebnis


def lauf_dolphin(bau, mit_modul, schritte, aufwaermen, heim, tmp):
    eigene_gruppe(heim)
    plugins = bau.dolphin_plugins if mit_modul else tmp / "keine-plugins"
    plugins.mkdir(exist_ok=True)
    umgebung = umgebung_fuer(heim, {
        "QT_PLUGIN_PATH": str(plugins), "QT_QPA_PLATFORM": "xcb",
        "LD_PRELOAD": bau.nss_wrapper, **benutzerdatenbank(heim, tmp),
    }, ohne=("QT_QPA_PLATFORMTHEME", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY"))
    ordner = heim_anlegen(heim, bau, umgebung)
    protokoll = heim / "dolphin.log"
    ergebnis = {}

    def ablauf():
        starte_sitzung(heim, umgebung)
        prozess = subprocess.Popen(["dolphin", "--new-window", str(ordner)], env=umgebung,
                                   stdout=open(protokoll, "w"), stderr=subprocess.STDOUT)
        fenster = fenster_bereit("dolphin", "Dolphin's window", umgebung)
        time.sleep(2.0)

        def schritt(_):
            # The same place every time: the menu of one unchanged context.
            xdotool(umgebung, "mousemove", "--window", fenster, "600", "500", "click", "3")
            time.sleep(0.3)
            xdotool(umgebung, "key", "Escape")
            time.sleep(0.1)

        for n in range(aufwaermen):
            schritt(n)
        geladen = hat_geladen(prozess.pid, "frischblatt-dolphin.so")
        if geladen != mit_modul:
            raise Fehlschlag(f"plug-in loaded: {geladen}, wanted: {mit_modul}")
        anfragen = anfragen_zaehlen(prozess.pid, ZAEHLSCHRITTE, schritt, heim)
        ergebnis.update(auswerten(messreihe(prozess.pid, schritte, schritt, 2.0), prozess.pid,
                                  geladen))
        ergebnis["anfragen_je_schritt"] = anfragen / ZAEHLSCHRITTE
        return 0

    status = ausfuehren(ablauf, protokoll)
    return status, ergebnis


def ein_lauf(argumente):
    """One file manager, with or without the module, in this (child) process; prints the
    result as one JSON line."""
    bau = Bau(Path(argumente.bau))
    tmp = Path(argumente.tmp)
    if argumente.gastgeber == "nautilus":
        status, ergebnis = lauf_nautilus(bau, argumente.lauf == "mit", argumente.schritte,
                                         argumente.aufwaermen, tmp / "heim", tmp, argumente.art)
    else:
        status, ergebnis = lauf_dolphin(bau, argumente.lauf == "mit", argumente.schritte,
                                        argumente.aufwaermen, tmp / "heim", tmp)
    if status == 0:
        print("ERGEBNIS " + json.dumps(ergebnis), flush=True)
    return status


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("gastgeber", choices=("nautilus", "dolphin"))
    parser.add_argument("bau", nargs="?", default="build/rel")
    parser.add_argument("--schritte", type=int)
    parser.add_argument("--aufwaermen", type=int)
    parser.add_argument("--art", choices=("auswahl", "aktualisierung", "gleich"),
                        default="auswahl",
                        help="GNOME Files: a step is a selection change, an update, or an "
                             "update whose settings file is written anew unchanged")
    parser.add_argument("--lauf", choices=("mit", "ohne"), help=argparse.SUPPRESS)
    parser.add_argument("--tmp", help=argparse.SUPPRESS)
    argumente = parser.parse_args()
    if argumente.gastgeber != "nautilus":
        argumente.art = "auswahl"
    aktualisierung = argumente.art in ("aktualisierung", "gleich")
    if argumente.schritte is None:
        argumente.schritte = 100 if aktualisierung else 300
    if argumente.aufwaermen is None:
        argumente.aufwaermen = 20 if aktualisierung else (
            200 if argumente.gastgeber == "nautilus" else 30)
    if argumente.lauf:
        return ein_lauf(argumente)
    if argumente.gastgeber == "nautilus" and os.geteuid() != 0:
        print("binding the module over GNOME Files' extension folder needs root",
              file=sys.stderr)
        return 1

    ergebnisse = {}
    for lauf in ("ohne", "mit"):
        with tempfile.TemporaryDirectory(prefix="frischblatt-speicher-") as tmp:
            ausgabe = subprocess.run(
                [sys.executable, __file__, argumente.gastgeber, argumente.bau,
                 "--schritte", str(argumente.schritte),
                 "--aufwaermen", str(argumente.aufwaermen), "--art", argumente.art,
                 "--lauf", lauf, "--tmp", tmp],
                capture_output=True, text=True)
            sys.stderr.write(ausgabe.stderr)
            zeilen = [z for z in ausgabe.stdout.splitlines() if z.startswith("ERGEBNIS ")]
            if ausgabe.returncode != 0 or not zeilen:
                print(f"{argumente.gastgeber} {lauf} module: run failed", file=sys.stderr)
                return 1
            ergebnisse[lauf] = json.loads(zeilen[-1][len("ERGEBNIS "):])

    schritt = ("update" if aktualisierung else "selection change") \
        if argumente.gastgeber == "nautilus" else "menu opened"
    print(f"{argumente.gastgeber}: {argumente.schritte} steps ({schritt}) after "
          f"{argumente.aufwaermen} for warm-up; {EIGENE_VORLAGEN} own templates, "
          f"{DATEIEN} files")
    print(f"{'':8} {'requests/step':>13} {'RSS start':>10} {'RSS end':>10} {'kB/step':>8} "
          f"{'slope':>8} {'anon kB/step':>13} {'anon slope':>11}")
    for lauf in ("ohne", "mit"):
        e = ergebnisse[lauf]
        name = "with" if lauf == "mit" else "without"
        print(f"{name:8} {e['anfragen_je_schritt']:>13.2f} {e['rss_anfang_kb']:>10} "
              f"{e['rss_ende_kb']:>10} "
              f"{e['rss_kb_je_schritt']:>8.2f} {e['rss_steigung_kb']:>8.2f} "
              f"{e['anon_kb_je_schritt']:>13.2f} {e['anon_steigung_kb']:>11.2f}")
    print("readings (step, VmRSS kB, RssAnon kB):")
    for lauf in ("ohne", "mit"):
        print(f"  {lauf}: {ergebnisse[lauf]['reihe']}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
