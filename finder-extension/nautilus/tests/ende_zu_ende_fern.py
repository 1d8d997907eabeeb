#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""The module in the real GNOME Files, in a folder on an SFTP server that has no local
path: what a user sees when making new files there.

The server is tests/support/sftp_dienst.py's sshd on 127.0.0.1. The session is the
Gastsitzung of tests/support/sitzung.py, with a session bus that starts gvfsd; gvfs runs
without its FUSE bridge (GVFS_DISABLE_FUSE), so GIO gives the folder no local path and the
module works on its URI. Between the session's start and GNOME Files', the server's root
is mounted with `gio mount`; GNOME Files then opens the served folder by its sftp URL,
and its window must show that folder before the run goes on. The cases, in one start of
GNOME Files:

1. the folder's background: our submenu is there; "Markdown Document" makes
   "Untitled.md" on the server's disk, chosen again "Untitled 2.md", each revealed: a
   ShowItems call with its sftp URI, which GNOME Files itself takes (it owns the reveal
   service in this session), and the file shows selected in its window. GNOME Files 48
   lists a new file in a folder that sends no change notices only once it loads the
   folder again, and selects only what it lists: there the run reloads the window
   (ctrl+R), sees the file listed, and says so in a note;
2. "Shell Script" makes "Untitled.sh" with the mode 0755;
3. in a served folder the server may not write to, opened by type-ahead and Return: a
   failure notification names the folder, and nothing is created;
4. the server stops answering (its processes get SIGSTOP) and "Markdown Document" is
   chosen: GNOME Files still opens its context menu and answers over the accessibility
   bus while the creation hangs, and within 25 s the stall limit of the module (20 s)
   brings a failure notification. The server is then continued, and what it made of the
   request that hung is reported; a file chosen then is made under the next free name.

GNOME Files (the host of ende_zu_ende.py) runs in a mount namespace in which the built
module is bound over its extension folder (needs root; otherwise the test is skipped), as
in ende_zu_ende.py.
Skipped too (exit status 77) without an sshd (tools/lib.sh's fb_sshd_holen), nss_wrapper
or gvfs's sftp backend.

Usage: ende_zu_ende_fern.py HEIM MODUL ERWEITERUNGSORDNER PLUGINKIT APPEX KENNUNG
"""

import os
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "support"))
sys.path.insert(1, str(Path(__file__).resolve().parent))  # the local run's ende_zu_ende.py
import sftp_dienst  # noqa: E402
from ende_zu_ende import GNOME_FILES  # noqa: E402
from sitzung import (  # noqa: E402  (the shared session sits beside the modules)
    TITEL, VORLAGE, Fehlschlag, Gastsitzung, Rundgang, bildschirmfoto, eigene_gruppe,
    einstellungen_setzen, modulbindung, sichtbare_fenster, umgebung_fuer, warte_bis,
    wie_nach_erstem_start, xdotool)
from sprache import UEBERSPRUNGEN, argumente  # noqa: E402

SKRIPT = "Shell Script"
GESPERRT = "gesperrt"
GVFS = [Path("/usr/libexec/gvfsd"), Path("/usr/libexec/gvfsd-sftp")]
# The module gives up on a layer that made no progress for 20 s; the test allows a little
# more for the notification to reach the bus.
STILLSTAND_FRIST = 25.0
# How long GNOME Files may take to answer while a creation hangs.
ANTWORT_FRIST = 5.0
HINWEIS = "Could not create a new file in “{}”"


def gio_ort(umgebung, url):
    """What GIO in the session makes of `url`: (exists, local path or None)."""
    programm = ("import sys, gi\n"
                "gi.require_version('Gio', '2.0')\n"
                "from gi.repository import Gio\n"
                "f = Gio.File.new_for_uri(sys.argv[1])\n"
                "print(f.query_exists(None)); print(f.get_path())\n")
    aus = subprocess.run(["/usr/bin/python3", "-c", programm, url], env=umgebung,
                         capture_output=True, text=True, timeout=30)
    zeilen = aus.stdout.split()
    if aus.returncode != 0 or len(zeilen) != 2:
        raise Fehlschlag(f"GIO could not look at {url}: {aus.stderr.strip()}")
    return zeilen[0] == "True", None if zeilen[1] == "None" else zeilen[1]


def main():
    a = argumente("heim", "modul", "erweiterungen", "pluginkit", "appex", "kennung")
    if os.geteuid() != 0:
        print("skipped: binding the module over GNOME Files' extension folder needs root")
        return UEBERSPRUNGEN
    fehlt = [str(p) for p in GVFS if not os.access(p, os.X_OK)]
    if fehlt:
        print(f"skipped: gvfs is missing {', '.join(fehlt)} (gvfs-daemons, gvfs-backends)")
        return UEBERSPRUNGEN
    try:
        sftp_dienst.sshd_finden()
        if sftp_dienst.nss_wrapper() is None:
            raise sftp_dienst.SftpFehler("libnss_wrapper.so is missing (libnss-wrapper)")
    except sftp_dienst.SftpFehler as fehler:
        print(f"skipped: {fehler}")
        return UEBERSPRUNGEN

    # The package's version ("43.2-1"); its major version decides how a reveal shows (see
    # angelegt). `nautilus --version` wants a display.
    version = int(subprocess.run(["dpkg-query", "-W", "-f=${Version}", "nautilus"],
                                 capture_output=True, text=True,
                                 check=True).stdout.split(".")[0].split(":")[-1])
    heim = a.heim
    eigene_gruppe(heim)
    # gvfs on (no GIO_USE_VFS=local), without its FUSE bridge; no SSH agent of the caller.
    umgebung = sftp_dienst.ohne_agent(umgebung_fuer(heim, {
        "GDK_BACKEND": "x11", "GSK_RENDERER": "cairo", "GSETTINGS_BACKEND": "memory",
        "GTK_USE_PORTAL": "0", "GVFS_DISABLE_FUSE": "1",
    }, ("NO_AT_BRIDGE", "GTK_A11Y", "GIO_USE_VFS")))
    wie_nach_erstem_start(heim, a.pluginkit, a.appex, str(a.kennung), umgebung)
    einstellungen_setzen(heim)  # every template offered; a new file is revealed
    modul = modulbindung(heim, a.modul, a.erweiterungen)
    sitzung = Gastsitzung(GNOME_FILES, heim, umgebung)
    vorlagen = a.appex / "Contents/Resources/Vorlagen"

    def ablauf():
        with sftp_dienst.SftpDienst() as dienst:
            try:
                return tour(dienst)
            except Fehlschlag:
                bildschirmfoto(umgebung, heim.parent / "fehlschlag_fern.png", pflicht=False)
                fenster = [(f, xdotool(umgebung, "getwindowname", f).strip())
                           for f in sichtbare_fenster(umgebung, "--class", "nautilus")]
                print(f"GNOME Files' windows: {fenster}", file=sys.stderr)
                print("--- sshd log (tail)\n" + dienst.fehlerbericht()[-3000:], file=sys.stderr)
                raise

    def tour(dienst):
        dienst.heim_einrichten(heim)
        ziel = dienst.ordner("ziel")
        gesperrt = ziel / GESPERRT
        gesperrt.mkdir()
        dienst.schreibschutz(gesperrt)
        url = dienst.url(ziel)
        print(f"sshd {dienst.sshd} on port {dienst.port}; GNOME Files opens {url}")

        # GNOME Files reveals the new files itself, as on a desktop; the calls are recorded.
        sitzung.beginnen(gvfs=True, dateimanager_zeigt=True)
        bus, systemprotokoll = sitzung.bus, sitzung.systemprotokoll

        # a. The server's root mounted in the session, without a prompt; no local path.
        wurzel = f"sftp://{sftp_dienst.HOST}:{dienst.port}/"
        try:
            einhaengen = subprocess.run(["gio", "mount", wurzel], env=umgebung,
                                        stdin=subprocess.DEVNULL, capture_output=True,
                                        text=True, timeout=60)
        except subprocess.TimeoutExpired:
            raise Fehlschlag(f"gio mount {wurzel} did not end within 60 s") from None
        if einhaengen.returncode != 0:
            raise Fehlschlag(f"gio mount {wurzel}: {einhaengen.stdout}{einhaengen.stderr}")
        existiert, pfad = gio_ort(umgebung, url)
        if not existiert or pfad is not None:
            raise Fehlschlag(f"GIO on {url}: exists {existiert}, local path {pfad}; "
                             "expected a folder reached through gvfs without a local path")
        print(f"mounted {wurzel}; GIO reaches {url} and gives it no local path")

        titel = lambda: xdotool(umgebung, "getwindowname", sitzung.fenster).strip()  # noqa: E731
        fenster, zugang = sitzung.gast_starten(
            url, binden=[modul],
            nach_dem_fenster=lambda _: warte_bis(lambda: titel() == ziel.name,
                                                 f"GNOME Files to show '{ziel.name}'"))

        def hintergrundmenue():
            # The lower part of the window is the folder's empty background.
            return zugang.kontextmenue(fenster, "700", "550", umgebung)

        def nicht_gebraucht(*_):
            raise Fehlschlag("this run selects nothing and starts no app")

        rundgang = Rundgang(heim, umgebung, ziel, a.appex, zugang, bus, systemprotokoll,
                            None, hintergrundmenue, nicht_gebraucht, "Return",
                            nicht_gebraucht)
        bestand = lambda: set(ziel.rglob("*"))  # noqa: E731

        def angelegt(vorher, name, vorlage, fall):
            """Waits for exactly `name` to be new on the server's disk, with the content
            of `vorlage`, and for its reveal with its sftp URI; answers its path."""
            datei = ziel / name
            warte_bis(lambda: bestand() != vorher, f"a new file on the server ({fall})")
            time.sleep(0.5)  # another file made by mistake may come a moment later
            neu = bestand() - vorher
            if neu != {datei}:
                raise Fehlschlag(f"{fall}: expected only {datei}, found {sorted(map(str, neu))}")
            # The copy ends before the file is revealed; the content is complete by then.
            uri = dienst.url(datei)
            try:
                warte_bis(lambda: [[uri], ""] in bus.aufrufe("ShowItems"),
                          f"the reveal of {uri} ({fall})", frist=10)
            except Fehlschlag as fehler:
                raise Fehlschlag(f"{fehler}; revealed: {bus.aufrufe('ShowItems')}") from None
            if datei.read_bytes() != (vorlagen / vorlage).read_bytes():
                raise Fehlschlag(f"{fall}: {datei} does not hold the template {vorlage}")
            # GNOME Files took the reveal itself: the new file is selected in its window.
            erwartet = f"“{name}” selected"
            auswahl = lambda: zugang.namen("LABEL", lambda n: n.endswith(" selected"))  # noqa: E731
            try:
                warte_bis(lambda: erwartet in auswahl(), f"GNOME Files to show {erwartet}",
                          frist=10)
                print(f"{fall}: {name} on the server, revealed as {uri}, selected in "
                      f"{len(sichtbare_fenster(umgebung, '--class', 'nautilus'))} window(s)")
            except Fehlschlag as fehler:
                if version < 48:
                    raise Fehlschlag(f"{fehler}; it shows {auswahl()}") from None
                # GNOME Files 48 selects a revealed file only among the items it lists, and
                # learns of a new file in a folder that sends no change notices (gvfs's
                # sftp) only when the folder is loaded again: a user sees the file once
                # they reload the window.
                xdotool(umgebung, "key", "ctrl+r")
                warte_bis(lambda: name in zugang.namen("LABEL"),
                          f"GNOME Files to list {name} after a reload", frist=10)
                print(f"{fall}: {name} on the server, revealed as {uri}; note: GNOME Files "
                      f"{version} neither listed nor selected it until the window was "
                      "reloaded (ctrl+R)")
                anmerkungen.add(f"GNOME Files {version}: a file made in the sftp folder shows "
                                "only after a reload, and the reveal selects nothing")
            return datei

        def hinweis_fuer(ordner_url, seit):
            text = HINWEIS.format(ordner_url)
            return [h for h in bus.aufrufe("Notify")[seit:]
                    if h[0] == "Frischblatt" and h[3] == text]

        erledigt = []
        anmerkungen = set()

        # b. The background menu holds our submenu; Markdown twice, each revealed.
        vorher = bestand()
        hauptmenue, untermenue = rundgang.waehlen(
            hintergrundmenue(), VORLAGE,
            lambda: bildschirmfoto(umgebung, heim.parent / "untermenue_fern.png"))
        print("background menu, entries passed:", " > ".join(map(str, hauptmenue)))
        print("our submenu:", " | ".join(map(str, untermenue)))
        if TITEL not in hauptmenue or SKRIPT not in untermenue:
            raise Fehlschlag(f"'{TITEL}' with '{SKRIPT}' expected: {hauptmenue}, {untermenue}")
        angelegt(vorher, "Untitled.md", "markdown.md", "first Markdown file")
        vorher = bestand()
        rundgang.waehlen(hintergrundmenue(), VORLAGE)
        angelegt(vorher, "Untitled 2.md", "markdown.md", "second Markdown file")
        erledigt.append("submenu in the remote folder; Untitled.md, then Untitled 2.md, "
                        "each revealed by its sftp URI")

        # c. A shell script is executable on the server.
        vorher = bestand()
        rundgang.waehlen(hintergrundmenue(), SKRIPT)
        skript = angelegt(vorher, "Untitled.sh", "shell.sh", "shell script")
        modus = skript.stat().st_mode & 0o7777
        if modus != 0o755:
            raise Fehlschlag(f"shell script: mode {modus:04o} on the server, expected 0755")
        erledigt.append("Untitled.sh with the mode 0755")

        # d. A folder the server may not write to: a notification, and nothing made.
        xdotool(umgebung, "mousemove", "--window", fenster, "700", "550", "click", "1")
        zugang.pumpen(0.5)
        xdotool(umgebung, "type", "--delay", "50", GESPERRT)
        zugang.pumpen(1.0)
        xdotool(umgebung, "key", "Return")
        warte_bis(lambda: titel() == GESPERRT, f"GNOME Files to open '{GESPERRT}'")
        zugang.pumpen(1.0)
        vorher, seit = bestand(), len(bus.aufrufe("Notify"))
        rundgang.waehlen(hintergrundmenue(), VORLAGE)
        gesperrt_url = dienst.url(gesperrt)
        hinweis = warte_bis(lambda: hinweis_fuer(gesperrt_url, seit),
                            f"the notification '{HINWEIS.format(gesperrt_url)}'")[0]
        time.sleep(1.0)
        if bestand() != vorher:
            raise Fehlschlag(f"read-only folder: created {sorted(map(str, bestand() - vorher))}")
        print(f"read-only folder: notification {hinweis[3]!r} / {hinweis[4]!r}")
        erledigt.append("read-only folder: failure notification, nothing created")

        # Back to the served folder.
        xdotool(umgebung, "key", "alt+Up")
        warte_bis(lambda: titel() == ziel.name, f"GNOME Files to go back to '{ziel.name}'")
        zugang.pumpen(1.0)

        # e. The server stops answering while a file is made.
        vorher, seit = bestand(), len(bus.aufrufe("Notify"))
        erster = hintergrundmenue()
        dienst.anhalten()
        try:
            gewaehlt = time.monotonic()
            rundgang.waehlen(erster, VORLAGE)
            zugang.pumpen(2.0)
            # GNOME Files answers while the creation hangs: over the accessibility bus,
            # and with its context menu on a right click.
            beginn = time.monotonic()
            zugang.anwendung().get_child_count()
            erster = hintergrundmenue()
            xdotool(umgebung, "key", "Escape")
            antwort = time.monotonic() - beginn
            if antwort > ANTWORT_FRIST:
                raise Fehlschlag(f"stopped server: GNOME Files took {antwort:.1f} s to open "
                                 "its context menu while the creation hung")
            if hinweis_fuer(url, seit):
                raise Fehlschlag("stopped server: failure told before the stall limit")
            print(f"stopped server: GNOME Files opened its context menu ('{erster}') in "
                  f"{antwort:.1f} s while the creation hung")
            try:
                hinweis = warte_bis(lambda: hinweis_fuer(url, seit),
                                    f"the notification '{HINWEIS.format(url)}'",
                                    frist=STILLSTAND_FRIST - (time.monotonic() - gewaehlt))[0]
            except Fehlschlag as fehler:
                raise Fehlschlag(f"{fehler} within {STILLSTAND_FRIST:.0f} s; notifications: "
                                 f"{bus.aufrufe('Notify')[seit:]}") from None
            dauer = time.monotonic() - gewaehlt
            print(f"stopped server: notification after {dauer:.1f} s: "
                  f"{hinweis[3]!r} / {hinweis[4]!r}")
            zeile = f"Frischblatt: Anlegen fehlgeschlagen in {url}"
            warte_bis(lambda: systemprotokoll.zeilen(zeile), f"the log line '{zeile}…'",
                      frist=5)
            if bestand() != vorher:
                raise Fehlschlag(f"stopped server: {sorted(map(str, bestand() - vorher))} on "
                                 "the server while it was stopped")
            erledigt.append(f"stopped server: GNOME Files answering, notification after "
                            f"{dauer:.0f} s")
        finally:
            dienst.fortsetzen()
        # What the server makes of the request that hung once it runs again is up to it
        # and gvfs; the test shows it.
        time.sleep(3.0)
        nachgeholt = bestand() - vorher
        print("stopped server, continued: new on the server:",
              sorted(p.name for p in nachgeholt) or "nothing")
        # And the folder serves again: the next file takes the next free name.
        vorher = bestand()
        rundgang.waehlen(hintergrundmenue(), VORLAGE)
        frei = next(f"Untitled {n}.md" for n in range(3, 10)
                    if ziel / f"Untitled {n}.md" not in vorher)
        angelegt(vorher, frei, "markdown.md", "server continued")
        erledigt.append(f"server continued: {frei} made and revealed")
        print("cases passed:", "; ".join(erledigt))
        for anmerkung in sorted(anmerkungen):
            print("note:", anmerkung)
        return 0

    return sitzung.ausfuehren(ablauf)


if __name__ == "__main__":
    sys.exit(main())
