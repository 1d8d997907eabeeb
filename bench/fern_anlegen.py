#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""A new file in an sftp folder that has no local path, against the floor of the layer
that reaches it.

    bench/fern_anlegen.py [BUILD] [--runden N] [--belegt N]

A throw-away SFTP server on 127.0.0.1 (finder-extension/tests/support/sftp_dienst.py)
serves a folder in which the names "Notiz.md" to "Notiz <N>.md" are taken (100 unless
told). In a private session bus with gvfs and without its FUSE daemon the folder is
mounted, then timed round by round:

- the creation as the extension makes it: Vorlagen::anlegen() through GioOrdner, the free
  name from one listing, the exclusive creation, the template's bytes, its permission
  bits and the date (BUILD/bench/frischblatt_fern_anlegen);
- the floor in the same process: one g_file_copy() of the template into that folder;
- the floor as a user meets it on the command line: `gio copy`, a process each time;
- where the Dolphin module is built, the same through KIO, as Dolphin reaches the folder:
  the creation through KioOrdner (BUILD/bench/frischblatt_fern_anlegen_kio), one
  KIO::file_copy() in the same process, and `kioclient cp`.

Each new file is removed again, untimed, so every round meets the same folder. The
target: the creation takes at most 1.5 times the in-process floor.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

QUELLE = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(QUELLE / "finder-extension/tests/support"))
import sftp_dienst  # noqa: E402
import sftp_dienst_test  # noqa: E402


def innen(bau, runden, belegt):
    heim = Path(os.environ["HOME"])
    vorlage = heim / "Notiz.md"
    vorlage.write_text("# Notiz\n\n" + "Text über sftp.\n" * 40)
    with sftp_dienst.SftpDienst() as dienst:
        dienst.heim_einrichten(heim)
        ordner = dienst.ordner("ablage")
        for nummer in range(1, belegt + 1):
            (ordner / ("Notiz.md" if nummer == 1 else f"Notiz {nummer}.md")).write_text("x")
        status, _, aus = sftp_dienst_test.ausfuehren(
            ["gio", "mount", f"sftp://{sftp_dienst.HOST}:{dienst.port}/"])
        if status != 0:
            print("gio mount failed:\n" + aus + dienst.fehlerbericht())
            return 1
        url = dienst.url(ordner)
        print(f"{belegt} names taken in {url}", flush=True)
        messung = subprocess.run([str(bau / "bench/frischblatt_fern_anlegen"), url,
                                  str(vorlage), str(runden)], text=True)
        if messung.returncode != 0:
            return messung.returncode
        befehl(runden, ordner, "floor: gio copy, a process each",
               ["gio", "copy", str(vorlage), url + "/Kopie.md"])

        kio = bau / "bench/frischblatt_fern_anlegen_kio"
        if kio.exists():
            print("\nThrough KIO, as in Dolphin:", flush=True)
            messung = subprocess.run([str(kio), url, str(vorlage), str(runden)], text=True)
            if messung.returncode != 0:
                return messung.returncode
            befehl(runden, ordner, "floor: kioclient cp, a process each",
                   ["kioclient", "--noninteractive", "cp", vorlage.as_uri(), url + "/Kopie.md"])
        return 0


def befehl(runden, ordner, was, aufruf):
    """Times `aufruf`, which copies the template to Kopie.md in `ordner`, `runden` times."""
    zeiten = []
    for _ in range(runden):
        beginn = time.monotonic()
        subprocess.run(aufruf, check=True, stdout=subprocess.DEVNULL)
        zeiten.append((time.monotonic() - beginn) * 1000)
        (ordner / "Kopie.md").unlink()
    print(f"{was:34} median {statistics.median(zeiten):7.2f} ms"
          f"   fastest {min(zeiten):7.2f}   slowest {max(zeiten):7.2f}", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bau", nargs="?", default="build/bench")
    parser.add_argument("--runden", type=int, default=30)
    parser.add_argument("--belegt", type=int, default=100)
    parser.add_argument("--innen", action="store_true", help=argparse.SUPPRESS)
    a = parser.parse_args()
    bau = Path(a.bau).resolve()
    if a.innen:
        return innen(bau, a.runden, a.belegt)
    if not (bau / "bench/frischblatt_fern_anlegen").exists():
        print(f"not built: {bau}/bench/frischblatt_fern_anlegen", file=sys.stderr)
        return 1
    # A short runtime folder: gvfs's ssh puts its connection socket below it.
    with tempfile.TemporaryDirectory(prefix="frischblatt-fern-bench-") as tmp, \
            tempfile.TemporaryDirectory(prefix="fb-", dir="/tmp") as laufzeit:
        tmp = Path(tmp)
        heim = tmp / "heim"
        heim.mkdir()
        os.chmod(laufzeit, 0o700)
        umgebung = sftp_dienst.ohne_agent({
            k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})
        umgebung.update({
            "HOME": str(heim), "XDG_RUNTIME_DIR": laufzeit,
            "XDG_CONFIG_HOME": str(heim / ".config"),
            "XDG_DATA_HOME": str(heim / ".local/share"),
            "XDG_CACHE_HOME": str(heim / ".cache"),
            "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "GVFS_DISABLE_FUSE": "1",
            # The KIO programs are Qt widget programs; the benchmark needs no display.
            "QT_QPA_PLATFORM": "offscreen",
            **sftp_dienst.benutzerdatenbank(heim, tmp / "benutzer"),
        })
        sftp_dienst_test.untere_aufsammeln()
        try:
            return subprocess.run(
                ["dbus-run-session", "--", "/usr/bin/python3", os.path.abspath(__file__),
                 str(bau), "--innen", "--runden", str(a.runden), "--belegt", str(a.belegt)],
                env=umgebung, stdin=subprocess.DEVNULL).returncode
        finally:
            sftp_dienst_test.untere_beenden()


if __name__ == "__main__":
    sys.exit(main())
