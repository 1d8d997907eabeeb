#!/usr/bin/python3
"""The module in the real GNOME Files: right-click a folder's background, open the
Frischblatt submenu, pick a template with the keyboard, and find the new file on disk
under its free name.

GNOME Files loads modules only from its compiled-in extension folder, so it runs in a
private mount namespace in which a folder holding a link to the built module is bound
over that folder (needs root; otherwise the test is skipped). Everything else runs in a
throw-away home with its own X server (Xvfb) and its own session bus, whose only service
is the accessibility bus, so no desktop helpers start. GTK 4.8 reports wrong screen
positions for popover items, so the menus are walked with keys, and the focused entry is
read by name over the accessibility bus. The test runs in a process group of its own
and ends exactly the processes of that group when it is done.

Usage: ende_zu_ende.py HEIM MODUL ERWEITERUNGSORDNER PLUGINKIT APPEX KENNUNG
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

WARTEN = 30.0  # seconds for any one step
UEBERSPRUNGEN = 77


class Fehlschlag(Exception):
    pass


def warte_bis(bedingung, was, frist=WARTEN):
    ende = time.monotonic() + frist
    while time.monotonic() < ende:
        ergebnis = bedingung()
        if ergebnis:
            return ergebnis
        time.sleep(0.2)
    raise Fehlschlag(f"timed out waiting for {was}")


def prozesse_der_gruppe():
    """Processes in our own process group, except ourselves."""
    gruppe = os.getpgrp()
    eigene = []
    for eintrag in Path("/proc").iterdir():
        if not eintrag.name.isdigit() or int(eintrag.name) == os.getpid():
            continue
        try:
            stat = (eintrag / "stat").read_text()
        except OSError:
            continue
        # The command name may hold spaces and parentheses; fields follow the last ")".
        felder = stat[stat.rfind(")") + 2:].split()
        if int(felder[2]) == gruppe:
            eigene.append(int(eintrag.name))
    return eigene


def aufraeumen():
    for signal_ in (signal.SIGTERM, signal.SIGKILL):
        for pid in prozesse_der_gruppe():
            try:
                os.kill(pid, signal_)
            except ProcessLookupError:
                pass
        ende = time.monotonic() + 5
        while prozesse_der_gruppe() and time.monotonic() < ende:
            try:
                while os.waitpid(-1, os.WNOHANG)[0] > 0:
                    pass
            except ChildProcessError:
                pass
            time.sleep(0.1)


def ohne_vorladen(umgebung):
    """The environment without the user-database wrapper, for the X server and the bus."""
    return {k: v for k, v in umgebung.items()
            if not k.startswith(("LD_PRELOAD", "NSS_WRAPPER"))}


def starte_x(umgebung):
    lesen, schreiben = os.pipe()
    subprocess.Popen(
        ["Xvfb", "-displayfd", str(schreiben), "-screen", "0", "1280x900x24",
         "-nolisten", "tcp"],
        env=ohne_vorladen(umgebung), pass_fds=(schreiben,),
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(schreiben)
    with os.fdopen(lesen) as ausgabe:
        nummer = ausgabe.readline().strip()
    if not nummer:
        raise Fehlschlag("Xvfb gave no display number")
    return ":" + nummer


def starte_bus(heim, umgebung):
    dienste = heim / "bus-dienste"
    dienste.mkdir(parents=True)
    # The accessibility bus is the only service; without one of its own the session bus
    # would start the desktop's helpers.
    (dienste / "org.a11y.Bus.service").write_text(
        "[D-BUS Service]\nName=org.a11y.Bus\nExec=/usr/libexec/at-spi-bus-launcher\n")
    konfiguration = heim / "bus.conf"
    konfiguration.write_text(
        '<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"'
        ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n'
        f"<busconfig><type>session</type><listen>unix:dir={heim}</listen>"
        f"<servicedir>{dienste}</servicedir><auth>EXTERNAL</auth>"
        '<policy context="default"><allow send_destination="*" eavesdrop="true"/>'
        '<allow eavesdrop="true"/><allow own="*"/></policy></busconfig>\n')
    prozess = subprocess.Popen(
        ["dbus-daemon", "--nofork", "--print-address=1", f"--config-file={konfiguration}"],
        env=ohne_vorladen(umgebung), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
        text=True)
    adresse = prozess.stdout.readline().strip()
    if not adresse:
        raise Fehlschlag("dbus-daemon gave no address")
    return adresse


def xdotool(umgebung, *argumente):
    return subprocess.run(["xdotool", *argumente], env=ohne_vorladen(umgebung), check=True,
                          capture_output=True, text=True).stdout


class Zugang:
    """GNOME Files over the accessibility bus, followed through the focus of menu entries."""

    def __init__(self):
        import gi

        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib

        self.Atspi = Atspi
        self.kontext = GLib.MainContext.default()
        Atspi.init()
        self.fokus = None
        self.zuhoerer = Atspi.EventListener.new(self._ereignis)
        self.zuhoerer.register("object:state-changed:focused")

    def _ereignis(self, ereignis):
        if ereignis.detail1 != 1:
            return
        try:
            quelle = ereignis.source
            if quelle.get_role() in (self.Atspi.Role.MENU_ITEM, self.Atspi.Role.MENU,
                                     self.Atspi.Role.CHECK_MENU_ITEM,
                                     self.Atspi.Role.PUSH_BUTTON):
                self.fokus = quelle.get_name()
        except Exception:  # the entry may be gone already
            pass

    def pumpen(self, sekunden):
        ende = time.monotonic() + sekunden
        while time.monotonic() < ende:
            while self.kontext.iteration(False):
                pass
            time.sleep(0.02)

    def dateimanager(self):
        self.pumpen(0.05)
        desktop = self.Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and "nautilus" in (app.get_name() or "").lower():
                return app
        return None

    def naechster_fokus(self, taste, umgebung, frist=3.0):
        """Presses `taste` and answers the name of the menu entry that takes the focus."""
        self.fokus = None
        xdotool(umgebung, "key", taste)
        ende = time.monotonic() + frist
        while self.fokus is None and time.monotonic() < ende:
            self.pumpen(0.05)
        return self.fokus

    def gehe_zu(self, name, umgebung, hoechstens=60):
        """Walks the open menu downwards until `name` has the focus."""
        gesehen = []
        for _ in range(hoechstens):
            aktuell = self.naechster_fokus("Down", umgebung)
            if aktuell == name:
                return gesehen
            gesehen.append(aktuell)
            if len(gesehen) > 2 and aktuell is not None and gesehen.count(aktuell) > 1:
                break  # wrapped around
        raise Fehlschlag(f"'{name}' not in the menu; entries seen: {gesehen}")


def main():
    heim, modul, erweiterungen, pluginkit, appex = map(Path, sys.argv[1:6])
    kennung = sys.argv[6]
    if os.geteuid() != 0:
        print("skipped: binding the module over GNOME Files' extension folder needs root")
        return UEBERSPRUNGEN
    os.setpgrp()
    # Stopped from outside (a time limit), the test still ends what it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    if heim.exists():
        shutil.rmtree(heim)
    heim.mkdir(parents=True)

    umgebung = dict(os.environ)
    laufzeit = heim / "laufzeit"
    laufzeit.mkdir(mode=0o700)
    umgebung.update({
        "HOME": str(heim), "FRISCHBLATT_TEST_HOME": str(heim),
        "XDG_CONFIG_HOME": str(heim / ".config"), "XDG_DATA_HOME": str(heim / ".local/share"),
        "XDG_CACHE_HOME": str(heim / ".cache"), "XDG_RUNTIME_DIR": str(laufzeit),
        "LANG": "C.UTF-8", "LANGUAGE": "en", "LC_ALL": "C.UTF-8",
        "GDK_BACKEND": "x11", "GSK_RENDERER": "cairo", "GSETTINGS_BACKEND": "memory",
        "GIO_USE_VFS": "local", "GTK_USE_PORTAL": "0",
    })
    for schluessel in ("WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "SESSION_MANAGER",
                       "DBUS_SESSION_BUS_ADDRESS", "NO_AT_BRIDGE", "GTK_A11Y"):
        umgebung.pop(schluessel, None)

    ordner = heim / "Arbeit"
    ordner.mkdir()
    # A file named as the first candidate, so the new one must take the next free name.
    (ordner / "Untitled.md").write_text("schon da\n")
    # The registry as the app leaves it after its first start; the settings reveal new files.
    for argumente in (["-a", str(appex)], ["-e", "use", "-i", kennung]):
        subprocess.run([str(pluginkit), *argumente], env=umgebung, check=True)
    einstellungen = heim / "Library/Application Support/Frischblatt/einstellungen.json"
    einstellungen.parent.mkdir(parents=True)
    einstellungen.write_text(json.dumps({"ausgeblendet": [], "oeffnen": False}))

    # The folder bound over the extension folder holds only a link to the built module.
    modulordner = heim / "nautilus-erweiterungen"
    modulordner.mkdir()
    (modulordner / modul.name).symlink_to(modul)

    try:
        umgebung["DISPLAY"] = starte_x(umgebung)
        umgebung["DBUS_SESSION_BUS_ADDRESS"] = starte_bus(heim, umgebung)
        os.environ.update({k: umgebung[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})

        protokoll = open(heim / "nautilus.log", "w")
        subprocess.Popen(
            ["unshare", "--mount", "--propagation", "private", "sh", "-c",
             'mount --bind "$1" "$2" && shift 2 && exec "$@"', "sh",
             str(modulordner), str(erweiterungen), "nautilus", "--new-window", str(ordner)],
            env=umgebung, stdout=protokoll, stderr=subprocess.STDOUT)
        fenster = warte_bis(
            lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "nautilus"],
                                   env=ohne_vorladen(umgebung), capture_output=True,
                                   text=True).stdout.split(),
            "GNOME Files' window")[0]
        xdotool(umgebung, "windowsize", fenster, "1000", "700")
        xdotool(umgebung, "windowmove", fenster, "0", "0")
        # No window manager runs: the window takes the keyboard focus itself.
        xdotool(umgebung, "windowfocus", "--sync", fenster)

        zugang = Zugang()
        warte_bis(zugang.dateimanager, "GNOME Files on the accessibility bus")
        zugang.pumpen(1.5)
        # The lower part of the window is the folder's empty background.
        for _ in range(3):
            xdotool(umgebung, "mousemove", "--window", fenster, "700", "550", "click", "3")
            zugang.pumpen(1.0)
            erster = zugang.naechster_fokus("Down", umgebung)
            if erster is not None:
                break
            xdotool(umgebung, "key", "Escape")
        else:
            raise Fehlschlag("no context menu opened on the folder's background")
        weg = [erster]
        if erster != "New Document":
            weg += zugang.gehe_zu("New Document", umgebung) + ["New Document"]
        # The submenu slides in; its first entry may be the way back.
        erste = zugang.naechster_fokus("Return", umgebung)
        if erste is None:
            raise Fehlschlag("the submenu did not open")
        weg.append(erste)
        if erste != "Markdown Document":
            gesehen = zugang.gehe_zu("Markdown Document", umgebung)
            if "Manage Templates…" in gesehen:
                raise Fehlschlag(f"templates out of order: {gesehen}")
            weg += gesehen + ["Markdown Document"]
        print("focus went through:", " > ".join(str(n) for n in weg))
        xdotool(umgebung, "key", "Return")

        neu = ordner / "Untitled 2.md"
        warte_bis(neu.exists, f"{neu}")
        vorlage = appex / "Contents/Resources/Vorlagen/markdown.md"
        if neu.read_bytes() != vorlage.read_bytes():
            raise Fehlschlag(f"{neu} does not hold the Markdown template")
        if (ordner / "Untitled.md").read_text() != "schon da\n":
            raise Fehlschlag("the existing file was changed")
        print(f"created {neu}")
        return 0
    except (Fehlschlag, subprocess.CalledProcessError) as fehler:
        print(f"FAILED: {fehler}", file=sys.stderr)
        log = heim / "nautilus.log"
        if log.exists():
            print(log.read_text()[-4000:], file=sys.stderr)
        return 1
    finally:
        aufraeumen()


if __name__ == "__main__":
    sys.exit(main())
