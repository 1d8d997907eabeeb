#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""The module in the real Dolphin showing a folder on an SFTP server (sftp://), which has
no local path: Dolphin reaches it through KIO's sftp worker, and the module has to create
there through KIO as well. In English, in one start of the host:

1. Dolphin opens sftp://127.0.0.1:PORT/<served folder> of the throw-away server of
   tests/support/sftp_dienst.py without a prompt (libssh takes the key and known_hosts
   from the test home's ~/.ssh) and lists the folder's entries.
2. The background menu has our submenu; "Markdown Document" makes "Untitled.md" on the
   server's disk, holding the template, and a second time "Untitled 2.md"; each new file
   is revealed with its sftp URL (recorded on the bus) and Dolphin, which takes the
   reveal service itself, shows it selected. A new file the window does not show fails
   the run at its end, after the other cases.
3. "Shell Script" makes "Untitled.sh" on the server with mode 0755.
4. In a served folder the server may not write to, chosen from that folder's own menu,
   a choice creates nothing and brings a failure notification and a log line naming it.
5. The server stops answering (its processes are stopped) the moment an entry is
   chosen: Dolphin's window still answers (typing selects, over the accessibility bus), and a
   failure notification arrives within 25 s of the choice, the module's 20 s without
   progress and some slack.

The session is the Gastsitzung of tests/support/sitzung.py, with a session bus that also
starts KIO's password server; the SFTP server is started after the session and before
Dolphin (the host of ende_zu_ende.py), which runs in a mount namespace that leads
/dev/log to the test's own socket (needs root; otherwise the test is skipped). Skipped as
well without an sshd (tools/lib.sh's fb_sshd_holen), libnss_wrapper or KIO's sftp worker
(kio-extras).

Usage: ende_zu_ende_fern.py HEIM QT_PLUGINS APPEX PLUGINKIT KENNUNG
"""

import glob
import os
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "support"))
sys.path.insert(1, str(Path(__file__).resolve().parent))  # the local run's ende_zu_ende.py
import sftp_dienst  # noqa: E402
from ende_zu_ende import DOLPHIN  # noqa: E402
from sitzung import (  # noqa: E402  (the shared session sits beside the modules)
    Fehlschlag, Gastsitzung, Rundgang, bildschirmfoto, warte_bis, xdotool)
from sprache import UEBERSPRUNGEN, argumente, vorbereiten  # noqa: E402

MARKDOWN = ("Markdown Document", "markdown.md")
SHELL = ("Shell Script", "shell.sh")
# The served folder's entries before the run: a file and a folder the server may not
# write to, with a file inside that must stay as it is.
NOTIZ, GESPERRT, DRIN = "a-notiz.txt", "gesperrt", "drin.txt"
# The module gives up on a layer after 20 s without progress; the rest is slack for a
# loaded machine.
STILLSTAND_FRIST = 25.0
KIOD_DIENSTE = ("org.kde.kiod5.service", "org.kde.kpasswdserver.service",
                "org.kde.kiod6.service", "org.kde.kpasswdserver6.service")
# The first listing (see there).
LISTE_FRIST = 60.0
# Dolphin's main thread must take typed keys and answer the accessibility bus within this
# time while the server hangs.
ANTWORT_FRIST = 5.0


def sftp_worker_fehlt():
    """Whether KIO's sftp worker (kio-extras) is missing for both Qt 5 and Qt 6."""
    return not glob.glob("/usr/lib/*/qt[56]/plugins/kf[56]/kio/sftp.so")


def main():
    a = argumente("heim", "qt_plugins", "appex", "pluginkit", "kennung")
    if a.sprache != "en":
        print("skipped: the remote-folder run is in English only")
        return UEBERSPRUNGEN
    if os.geteuid() != 0:
        print("skipped: the log socket needs a mount namespace (root)")
        return UEBERSPRUNGEN
    try:
        sftp_dienst.sshd_finden()
    except sftp_dienst.SftpFehler as fehler:
        print(f"skipped: {fehler}")
        return UEBERSPRUNGEN
    if sftp_dienst.nss_wrapper() is None:
        print("skipped: libnss_wrapper.so is missing (libnss-wrapper)")
        return UEBERSPRUNGEN
    if sftp_worker_fehlt():
        print("skipped: KIO's sftp worker is missing (kio-extras)")
        return UEBERSPRUNGEN
    lauf = vorbereiten("en", a.heim, {
        "QT_PLUGIN_PATH": str(a.qt_plugins), "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
    }, ("QT_QPA_PLATFORMTHEME",), a.pluginkit, a.appex, str(a.kennung))
    heim = lauf.heim
    # libssh reads ~/.ssh from the user database's home: the test's home, whoever runs
    # the script; and an agent of the caller's would offer keys of its own.
    umgebung = sftp_dienst.ohne_agent(lauf.umgebung)
    umgebung.update(sftp_dienst.benutzerdatenbank(heim, heim / "benutzer"))
    sitzung = Gastsitzung(DOLPHIN, heim, umgebung)
    vorlagen = Path(a.appex) / "Contents/Resources/Vorlagen"

    def ablauf():
        # KIO's password server, which the sftp worker asks for logins it may keep, is a
        # module of kiod (KF5's, KF6's) that the bus starts by its own name; kiod ends
        # with the test's group. Dolphin takes the reveal service itself, as on a
        # desktop: a revealed file is shown selected in its window. The calls are
        # recorded all the same.
        sitzung.beginnen(systemdienste=KIOD_DIENSTE, dateimanager_zeigt=True)
        with sftp_dienst.SftpDienst() as dienst:
            try:
                return fern(dienst, sitzung.bus, sitzung.systemprotokoll)
            except Fehlschlag:
                bildschirmfoto(umgebung, heim.parent / "fehlschlag.png", pflicht=False)
                print("--- sshd log (tail)\n" + dienst.fehlerbericht()[-3000:],
                      file=sys.stderr)
                raise
            finally:
                dienst.fortsetzen()

    def fern(dienst, bus, systemprotokoll):
        dienst.heim_einrichten(heim, umgebung["XDG_CONFIG_HOME"])
        ordner = dienst.ordner("Fern")
        (ordner / NOTIZ).write_text("Notiz\n")
        gesperrt = ordner / GESPERRT
        gesperrt.mkdir()
        (gesperrt / DRIN).write_text("drin\n")
        dienst.schreibschutz(gesperrt)
        url = dienst.url(ordner)
        print(f"sshd {dienst.sshd} on port {dienst.port}; Dolphin opens {url}")

        fenster, zugang = sitzung.gast_starten(url)

        def gezeigt(namen):
            """The entries of `namen` the view shows: table cells in Dolphin 22.12,
            list items in 25.04."""
            return sorted(set(zugang.namen("TABLE_CELL", lambda n: n in namen)
                              + zugang.namen("LIST_ITEM", lambda n: n in namen)))

        def ausgewaehlt():
            return sorted(zugang.namen("TABLE_CELL", zustand="SELECTED")
                          + zugang.namen("LIST_ITEM", zustand="SELECTED"))

        # What a user would miss in the window, while the server has the file: told at
        # the end, so that the cases after it still run.
        unsichtbar = []

        # 1. The listing came over sftp without anyone answering a prompt. Once in about
        # ten runs on a loaded machine the window stayed at "Loading…" for more than 30 s
        # before the worker connected at all; not understood yet (the bus may still be
        # starting kiod, which the worker asks for a kept login first), hence the long
        # limit.
        try:
            warte_bis(lambda: gezeigt({NOTIZ, GESPERRT}) == sorted({NOTIZ, GESPERRT}),
                      f"Dolphin to list {url} (a prompt or a refused login shows no entries)",
                      frist=LISTE_FRIST)
        except Fehlschlag as fehler:
            raise Fehlschlag(f"{fehler}; the view shows {zugang.namen('TABLE_CELL')}, "
                             f"{zugang.namen('LIST_ITEM')}") from None
        print(f"listing: Dolphin shows {gezeigt({NOTIZ, GESPERRT})} from the server")

        def hintergrundmenue():
            # The lower half of the window is the folder's empty background, below the
            # warning banner Dolphin shows when run as root.
            return zugang.kontextmenue(fenster, "600", "500", umgebung)

        def nicht_gebraucht(*_):
            raise Fehlschlag("the remote run selects nothing through Rundgang")

        rundgang = Rundgang(heim, umgebung, ordner, lauf.appex, zugang, bus, systemprotokoll,
                            lauf.geoeffnet, hintergrundmenue, nicht_gebraucht, "Right",
                            nicht_gebraucht)
        erledigt = []

        def bestand():
            return {p for p in ordner.rglob("*")}

        def angelegt(eintrag, name, vorlage, vorher):
            """The one new file `name` on the server's disk, holding `vorlage`, revealed
            with its sftp URL."""
            datei = ordner / name
            warte_bis(lambda: bestand() != vorher, f"a new file on the server ({eintrag})")
            time.sleep(0.5)  # another file made by mistake may come a moment later
            neu = bestand() - vorher
            if neu != {datei}:
                raise Fehlschlag(f"{eintrag}: expected only {datei}, the server has "
                                 f"{sorted(map(str, neu))}")
            # The layer may still be writing when the name shows up.
            warte_bis(lambda: datei.read_bytes() == (vorlagen / vorlage).read_bytes(),
                      f"{datei} to hold the template {vorlage}", frist=10)
            adresse = dienst.url(datei)
            try:
                warte_bis(lambda: [[adresse], ""] in bus.aufrufe("ShowItems"),
                          f"the reveal of {adresse}", frist=10)
            except Fehlschlag as fehler:
                raise Fehlschlag(f"{fehler}; revealed: {bus.aufrufe('ShowItems')}") from None
            try:
                warte_bis(lambda: ausgewaehlt() == [name],
                          f"Dolphin to show {name} selected", frist=10)
                print(f"{eintrag}: the server has {datei}, revealed as {adresse}, "
                      "shown selected")
            except Fehlschlag as fehler:
                unsichtbar.append(f"{fehler}; the view shows {gezeigt({name})} of it, "
                                  f"selected {ausgewaehlt()}")
                print(f"{eintrag}: the server has {datei}, revealed as {adresse}, "
                      f"NOT shown selected ({unsichtbar[-1]})")
            return datei

        # 2. Our submenu in the background menu; two Markdown files under free names.
        vorher = bestand()
        hauptmenue, untermenue = rundgang.waehlen(hintergrundmenue(), MARKDOWN[0])
        print("background menu, entries passed:", " > ".join(map(str, hauptmenue)))
        print("our submenu:", " | ".join(map(str, untermenue)))
        angelegt(MARKDOWN[0], "Untitled.md", MARKDOWN[1], vorher)
        vorher = bestand()
        rundgang.waehlen(hintergrundmenue(), MARKDOWN[0])
        angelegt(MARKDOWN[0], "Untitled 2.md", MARKDOWN[1], vorher)
        erledigt.append("Untitled.md, then Untitled 2.md on the server, each revealed")

        # 3. A script is made executable on the server, as in a local folder.
        vorher = bestand()
        rundgang.waehlen(hintergrundmenue(), SHELL[0])
        skript = angelegt(SHELL[0], "Untitled.sh", SHELL[1], vorher)
        modus = skript.stat().st_mode & 0o7777
        if modus != 0o755:
            raise Fehlschlag(f"{skript} has mode {modus:04o} on the server, not 0755")
        erledigt.append("Untitled.sh with mode 0755 on the server")

        def auswaehlen(name, frist=5):
            """Selects `name` by typing it, as Dolphin's view matches while one types."""
            zugang.pumpen(1.2)  # longer than Dolphin's pause that starts a new search
            xdotool(umgebung, "type", "--delay", "50", name)
            warte_bis(lambda: ausgewaehlt() == [name], f"Dolphin to show '{name}' selected",
                      frist=frist)

        def auswahlmenue(name):
            """Selects `name` and opens its context menu; answers its first entry. (A
            background menu opened again after a selection's menu took no focus events
            over the accessibility bus in Dolphin 22.12, though it showed on the screen.)"""
            for _ in range(3):
                auswaehlen(name)
                erster = zugang.kontextmenue_der_auswahl(umgebung)
                if erster is not None:
                    return erster
            raise Fehlschlag(f"no context menu opened on '{name}'")

        # 4. A folder the server refuses to write to, chosen from its own menu.
        vorher, hinweise = bestand(), len(bus.aufrufe("Notify"))

        def neue_hinweise():
            return [h for h in bus.aufrufe("Notify")[hinweise:] if h[0] == "Frischblatt"]

        rundgang.waehlen(auswahlmenue(GESPERRT), MARKDOWN[0])
        hinweis = warte_bis(neue_hinweise, "the notification of the failure")[0]
        if GESPERRT not in hinweis[3] + hinweis[4]:
            raise Fehlschlag(f"the notification does not name the folder: {hinweis}")
        zeile = "Frischblatt: Anlegen fehlgeschlagen in"
        warte_bis(lambda: [z for z in systemprotokoll.zeilen(zeile) if GESPERRT in z],
                  f"the log line '{zeile} …{GESPERRT}…'")
        time.sleep(0.5)
        if bestand() != vorher or (gesperrt / DRIN).read_text() != "drin\n":
            raise Fehlschlag(f"created in spite of the failure: "
                             f"{sorted(map(str, bestand() - vorher))}, or {DRIN} changed")
        print(f"read-only folder: notification {hinweis[3]!r} / {hinweis[4]!r}")
        erledigt.append("read-only folder on the server: notification and log line, "
                        "nothing created")

        # 5. The server hangs the moment an entry is chosen, from a selected file's menu:
        # the new file would go beside it.
        vorher, hinweise = bestand(), len(bus.aufrufe("Notify"))
        rundgang.waehlen_nach(auswahlmenue(NOTIZ), MARKDOWN[0], dienst.anhalten)
        gewaehlt = time.monotonic()
        print(f"stopped server: sshd processes {dienst.angehalten} stopped, entry chosen")
        # Dolphin still takes keys and answers the accessibility bus: typing selects.
        zugang.pumpen(0.5)
        beginn = time.monotonic()
        try:
            auswaehlen(GESPERRT, frist=ANTWORT_FRIST)
        except Fehlschlag as fehler:
            raise Fehlschlag(f"Dolphin does not answer while the server hangs: {fehler}") \
                from None
        print(f"stopped server: Dolphin answered in {time.monotonic() - beginn:.1f} s")
        rest = STILLSTAND_FRIST - (time.monotonic() - gewaehlt)
        try:
            hinweis = warte_bis(neue_hinweise, "the notification of the stalled server",
                                frist=max(rest, 0.5))[0]
        except Fehlschlag as fehler:
            raise Fehlschlag(f"{fehler}: none within {STILLSTAND_FRIST:.0f} s of the "
                             "choice") from None
        nach = time.monotonic() - gewaehlt
        if url not in hinweis[3] + hinweis[4]:
            raise Fehlschlag(f"the notification does not name the folder {url}: {hinweis}")
        print(f"stopped server: notification after {nach:.1f} s: "
              f"{hinweis[3]!r} / {hinweis[4]!r}")
        halb = [str(p) for p in bestand() - vorher
                if p.is_file() and p.read_bytes() != (vorlagen / MARKDOWN[1]).read_bytes()]
        if halb:
            raise Fehlschlag(f"a partial file is left on the server: {halb}")
        erledigt.append(f"stalled server: Dolphin answered, notification after {nach:.1f} s")
        # Once the server answers again, the cancelled creation must leave nothing behind
        # that the user did not get: no partial file, and no stray one beside a failure.
        dienst.fortsetzen()
        time.sleep(3.0)
        spaeter = sorted(str(p) for p in bestand() - vorher)
        if spaeter:
            raise Fehlschlag(f"after the server came back, a failed creation left "
                             f"{spaeter} on the server")
        erledigt.append("nothing left behind once the server answers again")
        print("cases passed:", "; ".join(erledigt))
        if unsichtbar:
            raise Fehlschlag("new files on the server that Dolphin's window does not show: "
                             + " | ".join(unsichtbar))
        return 0

    return sitzung.ausfuehren(ablauf)


if __name__ == "__main__":
    sys.exit(main())
