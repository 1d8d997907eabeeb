#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""Checks that the throw-away SFTP server of sftp_dienst.py carries the remote-folder
runs: that GIO (gio, and through gvfs a location without a local path) and KDE's KIO
(kioclient) reach it without a prompt, that a read-only folder refuses a copy with a
clear error, and that a stopped server makes a copy fail or hang.

    sftp_dienst_test.py [--messen SEKUNDEN]

Runs itself once more in a private session bus (dbus-run-session) with a fresh home and
runtime folder, the user database's home being that fresh home (nss_wrapper: ssh and
libssh read ~/.ssh from there), and gvfs without its FUSE daemon (GVFS_DISABLE_FUSE): a
sftp location must stay one without a local path, as on a system without gvfs-fuse.

A stopped server: a copy is started and given the time limit (3 s, or SEKUNDEN with
--messen), then killed; the test prints how long each tool took to give up, or that it
had not given up yet. With --messen 150, on Debian 12 and 13 alike: gio copy and gio
save had not given up after 150 s (without ServerAliveInterval in ~/.ssh/config, gvfs's
ssh waits on the open connection for good); kioclient gave up after 90 s, "Timeout
connecting to 127.0.0.1" (its worker's new connection was accepted, never greeted).

Exit status 0 when all checks pass, 1 otherwise, 77 (skipped) when no sshd can be found
(tools/lib.sh's fb_sshd_holen unpacks one) or a tool is missing.
"""

import argparse
import ctypes
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import sftp_dienst  # noqa: E402

UEBERSPRUNGEN = 77
WERKZEUGE = {"gio": "libglib2.0-bin", "kioclient": "kde-cli-tools",
             "dbus-run-session": "dbus", "ssh": "openssh-client",
             "ssh-keygen": "openssh-client"}
# gio mount and a copy to a live server take well under a second; these limits only
# keep a prompt nobody answers from holding the test.
ZEITLIMIT = 30


class Pruefung:
    """Collects failed checks, so one run shows all of them."""

    def __init__(self):
        self.fehler = []

    def __call__(self, bedingung, text, ausgabe=None):
        print(("ok      " if bedingung else "FAILED  ") + text, flush=True)
        if not bedingung:
            self.fehler.append(text)
            if ausgabe:
                print("        " + ausgabe.strip().replace("\n", "\n        "), flush=True)
        return bedingung


def ausfuehren(befehl, zeit=ZEITLIMIT):
    """Runs `befehl` without input; answers (exit status, or None when it was killed at
    the time limit; seconds taken; its output). The output goes through a file, not a
    pipe: a helper the command started (a KIO worker) may hold on to it for long."""
    beginn = time.monotonic()
    with tempfile.TemporaryFile("w+") as ausgabe:
        prozess = subprocess.Popen(befehl, stdin=subprocess.DEVNULL, stdout=ausgabe,
                                   stderr=subprocess.STDOUT, text=True,
                                   start_new_session=True)
        try:
            status = prozess.wait(timeout=zeit)
        except subprocess.TimeoutExpired:
            os.killpg(prozess.pid, signal.SIGKILL)
            prozess.wait()
            status = None
        dauer = time.monotonic() - beginn
        ausgabe.seek(0)
        return status, dauer, ausgabe.read()


def kopierer():
    """The copy commands under test: (name, command for a local file and a target URL,
    what its error says for a folder that may not be written to). gio copy from a local
    file is a push to gvfsd-sftp, which answers the server's refusal with "Invalid reply
    received" (gvfs 1.50 and 1.57); gio save, a file written from the start, gets
    "Permission denied"."""
    return [
        ("gio copy", lambda quelle, ziel: ["gio", "copy", str(quelle), ziel], None),
        ("gio save", lambda quelle, ziel: ["sh", "-c", 'exec gio save "$1" < "$2"', "-",
                                           ziel, str(quelle)], "permission denied"),
        ("kioclient cp", lambda quelle, ziel: ["kioclient", "--noninteractive", "cp",
                                               Path(quelle).as_uri(), ziel],
         "access denied"),
    ]


def lauschende_adressen(port):
    """The local addresses with a listening TCP socket on `port` (/proc/net/tcp, tcp6)."""
    adressen = []
    for datei, laenge in (("/proc/net/tcp", 8), ("/proc/net/tcp6", 32)):
        try:
            zeilen = Path(datei).read_text().splitlines()[1:]
        except OSError:
            continue
        for zeile in zeilen:
            felder = zeile.split()
            adresse, _, hex_port = felder[1].partition(":")
            if felder[3] == "0A" and int(hex_port, 16) == port:  # 0A: LISTEN
                roh = bytes.fromhex(adresse)
                # The kernel writes each 32-bit word in the host's (little-endian) order.
                worte = b"".join(roh[i:i + 4][::-1] for i in range(0, len(roh), 4))
                adressen.append(socket.inet_ntop(
                    socket.AF_INET if laenge == 8 else socket.AF_INET6, worte))
    return sorted(adressen)


def ohne_fuse_pfad(url):
    """What GIO makes of `url` in this process: (exists, local path)."""
    import gi
    gi.require_version("Gio", "2.0")
    from gi.repository import Gio
    datei = Gio.File.new_for_uri(url)
    return datei.query_exists(None), datei.get_path()


def innen(messzeit):
    pruefen = Pruefung()
    heim = Path(os.environ["HOME"])
    quelle = heim / "quelle.txt"
    quelle.write_text("Frischblatt über sftp\n")

    with sftp_dienst.SftpDienst() as dienst:
        dienst.heim_einrichten(heim)
        print(f"sshd {dienst.sshd} on port {dienst.port}", flush=True)
        ziel = dienst.ordner("ziel")
        adressen = lauschende_adressen(dienst.port)
        pruefen(adressen == ["127.0.0.1"],
                f"the server listens on 127.0.0.1 only (listening: {adressen})")

        # GIO: the mount, without a prompt.
        status, dauer, aus = ausfuehren(
            ["gio", "mount", f"sftp://{sftp_dienst.HOST}:{dienst.port}/"])
        if not pruefen(status == 0, f"gio mount of the server ({dauer:.1f} s)", aus):
            print(dienst.fehlerbericht())
            return pruefen.fehler

        # Each tool copies a file in, without a prompt.
        for name, befehl, verweigert in kopierer():
            datei = ziel / f"{name.replace(' ', '-')}.txt"
            status, dauer, aus = ausfuehren(befehl(quelle, dienst.url(datei)))
            pruefen(status == 0 and datei.exists()
                    and datei.read_bytes() == quelle.read_bytes(),
                    f"{name} of a file to the server ({dauer:.1f} s)", aus)

        # What a file manager asks of a location: its name and mode, over gvfs.
        datei = ziel / "gio-copy.txt"
        status, _, aus = ausfuehren(
            ["gio", "info", "-a", "standard::name,unix::mode", dienst.url(datei)])
        pruefen(status == 0 and "standard::name: gio-copy.txt" in aus
                and "unix::mode:" in aus,
                "gio info gives the name and mode of a file on the server", aus)

        # A location gvfs reaches but that has no local path (no FUSE mount).
        existiert, pfad = ohne_fuse_pfad(dienst.url(datei))
        pruefen(existiert and pfad is None,
                "GIO finds the remote file through gvfs and gives no local path "
                f"(exists: {existiert}, path: {pfad})")
        fuse = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "gvfsd-fuse"],
                              capture_output=True).returncode == 0
        pruefen(not fuse, "no gvfsd-fuse runs in the session")

        # A read-only folder refuses a copy, and says why.
        gesperrt = dienst.ordner("gesperrt")
        dienst.schreibschutz(gesperrt)
        for name, befehl, verweigert in kopierer():
            datei = gesperrt / f"{name.replace(' ', '-')}.txt"
            status, dauer, aus = ausfuehren(befehl(quelle, dienst.url(datei)))
            meldung = aus.strip()
            pruefen(status not in (0, None) and not datei.exists()
                    and (verweigert is None or verweigert in meldung.lower()),
                    f"{name} into a read-only folder fails with: {meldung!r}", meldung)

        # A server that stops answering. The gio mount's connection is open already: the
        # copy waits on it. kioclient starts a worker with a connection of its own,
        # which the kernel accepts and no one greets.
        dienst.anhalten()
        for name, befehl, verweigert in kopierer():
            datei = ziel / f"tot-{name.replace(' ', '-')}.txt"
            status, dauer, aus = ausfuehren(befehl(quelle, dienst.url(datei)), messzeit)
            if status is None:
                ergebnis = f"had not given up after {dauer:.1f} s (killed)"
            else:
                ergebnis = (f"gave up after {dauer:.1f} s, exit status {status}: "
                            f"{aus.strip()!r}")
            print(f"stopped server: {name} {ergebnis}", flush=True)
            vollstaendig = datei.exists() and datei.read_bytes() == quelle.read_bytes()
            pruefen(status != 0 and not vollstaendig,
                    f"{name} to a stopped server does not succeed", aus)
        dienst.fortsetzen()
        pruefen(dienst.antwortet(5), "the server answers again once it is continued")
        if pruefen.fehler:
            print("--- sshd log\n" + dienst.fehlerbericht())
    return pruefen.fehler


def aussen(argumente):
    fehlt = [f"{w} ({p})" for w, p in WERKZEUGE.items() if shutil.which(w) is None]
    if fehlt:
        print("skipped: missing " + ", ".join(fehlt))
        return UEBERSPRUNGEN
    try:
        sftp_dienst.sshd_finden()
        wrapper = sftp_dienst.nss_wrapper()
    except sftp_dienst.SftpFehler as fehler:
        print(f"skipped: {fehler}")
        return UEBERSPRUNGEN
    if wrapper is None:
        print("skipped: libnss_wrapper.so is missing (libnss-wrapper)")
        return UEBERSPRUNGEN

    # The runtime folder's path must be short: gvfs's ssh puts its connection socket at
    # $XDG_RUNTIME_DIR/gvfsd-sftp/<40 hex digits>.<16 characters>, and a Unix socket's
    # path has 107 bytes at most; with a longer one every mount fails ("Connection
    # failed", the socket "too long for Unix domain socket" in the debug output).
    with tempfile.TemporaryDirectory(prefix="frischblatt-sftp-test-") as tmp, \
            tempfile.TemporaryDirectory(prefix="fb-", dir="/tmp") as laufzeit:
        tmp, laufzeit = Path(tmp), Path(laufzeit)
        heim = tmp / "heim"
        heim.mkdir()
        os.chmod(laufzeit, 0o700)
        umgebung = sftp_dienst.ohne_agent({
            k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                         "XDG_CURRENT_DESKTOP", "SESSION_MANAGER", "KDE_FULL_SESSION")})
        umgebung.update({
            "HOME": str(heim), "XDG_RUNTIME_DIR": str(laufzeit),
            "XDG_CONFIG_HOME": str(heim / ".config"),
            "XDG_DATA_HOME": str(heim / ".local/share"),
            "XDG_CACHE_HOME": str(heim / ".cache"),
            "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "LANGUAGE": "en",
            # gvfsd starts its FUSE daemon unless told not to; gvfs-fuse may well be
            # installed on the machine.
            "GVFS_DISABLE_FUSE": "1",
            # kioclient is a Qt widget program; the test has no display.
            "QT_QPA_PLATFORM": "offscreen",
            **sftp_dienst.benutzerdatenbank(heim, tmp / "benutzer"),
        })
        # The system's Python: its gi is the one for the system's GLib and gvfs.
        python = "/usr/bin/python3"
        if not os.access(python, os.X_OK):
            python = sys.executable
        befehl = ["dbus-run-session", "--", python, os.path.abspath(__file__),
                  "--innen", "--messen", str(argumente.messen)]
        # Services the bus started may outlive it (KF5's kiod5 does): this process
        # becomes the parent of every orphan below it and ends them all at the end.
        untere_aufsammeln()
        try:
            return subprocess.run(befehl, env=umgebung, stdin=subprocess.DEVNULL).returncode
        finally:
            uebrige = untere_beenden()
            if uebrige:
                print("ended what the session left running: " + ", ".join(uebrige))


PR_SET_CHILD_SUBREAPER = 36


def untere_aufsammeln():
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def untere_beenden():
    """Kills every process below this one and reaps them; answers their names."""
    namen = []
    for _ in range(10):
        pids = sftp_dienst._nachkommen(os.getpid())
        if not pids:
            break
        for pid in pids:
            # Zombies are only waiting to be reaped: processes whose parent was killed.
            if sftp_dienst._zustand(pid) != "Z":
                try:
                    namen.append(Path(f"/proc/{pid}/comm").read_text().strip())
                except OSError:
                    pass
            sftp_dienst._signal(pid, signal.SIGKILL)
        while True:
            try:
                if os.waitpid(-1, os.WNOHANG) == (0, 0):
                    time.sleep(0.05)
                    if not sftp_dienst._nachkommen(os.getpid()):
                        break
            except ChildProcessError:
                break
    return sorted(set(namen))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--messen", type=float, default=3.0,
                        help="seconds a copy to a stopped server is given")
    parser.add_argument("--innen", action="store_true", help=argparse.SUPPRESS)
    argumente = parser.parse_args()
    if not argumente.innen:
        return aussen(argumente)
    fehler = innen(argumente.messen)
    if fehler:
        print(f"{len(fehler)} check(s) failed")
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
