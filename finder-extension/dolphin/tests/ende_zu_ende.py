#!/usr/bin/python3
"""The module in the real Dolphin: right-click a folder's background, open the
Frischblatt submenu, pick a template with the keyboard, and find the new file on disk.

Everything runs in a throw-away home with its own X server (Xvfb), its own session bus
whose only service is the accessibility bus (so no desktop helpers start), and
QT_PLUGIN_PATH pointing at the build tree's plug-in folder. The menus are found over
the accessibility bus. The test runs in a process group of its own and ends exactly
the processes of that group when it is done.

Usage: ende_zu_ende.py HEIM QT_PLUGINS APPEX PLUGINKIT KENNUNG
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
        felder = stat[stat.rfind(")") + 2 :].split()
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
    return {k: v for k, v in umgebung.items() if not k.startswith(("LD_PRELOAD", "NSS_WRAPPER"))}


def starte_x(umgebung):
    lesen, schreiben = os.pipe()
    prozess = subprocess.Popen(
        ["Xvfb", "-displayfd", str(schreiben), "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
        env=ohne_vorladen(umgebung), pass_fds=(schreiben,),
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(schreiben)
    with os.fdopen(lesen) as ausgabe:
        nummer = ausgabe.readline().strip()
    if not nummer:
        raise Fehlschlag("Xvfb gave no display number")
    return prozess, ":" + nummer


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
        env=ohne_vorladen(umgebung), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    adresse = prozess.stdout.readline().strip()
    if not adresse:
        raise Fehlschlag("dbus-daemon gave no address")
    return prozess, adresse


def xdotool(umgebung, *argumente):
    return subprocess.run(["xdotool", *argumente], env=ohne_vorladen(umgebung), check=True,
                          capture_output=True, text=True).stdout


class Zugang:
    """Dolphin over the accessibility bus. Qt lists no popup menus among an application's
    windows, so the menus are followed through the focus events of their entries."""

    def __init__(self):
        import gi

        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib

        self.Atspi = Atspi
        self.kontext = GLib.MainContext.default()
        Atspi.init()
        self.fokus = None
        self.fokus_quelle = None
        self.zuhoerer = Atspi.EventListener.new(self._ereignis)
        self.zuhoerer.register("object:state-changed:focused")

    def _ereignis(self, ereignis):
        if ereignis.detail1 != 1:
            return
        try:
            quelle = ereignis.source
            if quelle.get_role() in (self.Atspi.Role.MENU_ITEM, self.Atspi.Role.MENU):
                self.fokus = quelle.get_name()
                self.fokus_quelle = quelle
        except Exception:  # the entry may be gone already
            pass

    def pumpen(self, sekunden):
        ende = time.monotonic() + sekunden
        while time.monotonic() < ende:
            while self.kontext.iteration(False):
                pass
            time.sleep(0.02)

    def dolphin(self):
        self.pumpen(0.05)
        desktop = self.Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and (app.get_name() or "").lower() == "dolphin":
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

    def geschwister(self):
        """Role and name of every entry in the menu of the focused entry."""
        menue = self.fokus_quelle.get_parent()
        return [(k.get_role(), k.get_name())
                for k in (menue.get_child_at_index(i) for i in range(menue.get_child_count()))]

    def gehe_zu(self, name, umgebung, hoechstens=60):
        """Walks the open menu downwards until `name` has the focus."""
        gesehen = []
        for _ in range(hoechstens):
            aktuell = self.naechster_fokus("Down", umgebung)
            if aktuell == name:
                return
            gesehen.append(aktuell)
            if len(gesehen) > 2 and aktuell is not None and gesehen.count(aktuell) > 1:
                break  # wrapped around
        raise Fehlschlag(f"'{name}' not in the menu; entries seen: {gesehen}")


def main():
    heim, qt_plugins, appex, pluginkit, kennung = map(Path, sys.argv[1:6])
    kennung = str(kennung)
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
        "QT_PLUGIN_PATH": str(qt_plugins), "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
    })
    for schluessel in ("WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "SESSION_MANAGER",
                       "DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORMTHEME"):
        umgebung.pop(schluessel, None)

    ordner = heim / "Arbeit"
    ordner.mkdir()
    # The registry as the app leaves it after its first start; the settings reveal new files.
    for argumente in (["-a", str(appex)], ["-e", "use", "-i", kennung]):
        subprocess.run([str(pluginkit), *argumente], env=umgebung, check=True)
    einstellungen = heim / "Library/Application Support/Frischblatt/einstellungen.json"
    einstellungen.parent.mkdir(parents=True)
    einstellungen.write_text(json.dumps({"ausgeblendet": [], "oeffnen": False}))

    try:
        _, umgebung["DISPLAY"] = starte_x(umgebung)
        _, umgebung["DBUS_SESSION_BUS_ADDRESS"] = starte_bus(heim, umgebung)
        os.environ.update({k: umgebung[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})

        protokoll = open(heim / "dolphin.log", "w")
        subprocess.Popen(["dolphin", "--new-window", str(ordner)], env=umgebung,
                         stdout=protokoll, stderr=subprocess.STDOUT)
        fenster = warte_bis(
            lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "dolphin"],
                                   env=ohne_vorladen(umgebung), capture_output=True,
                                   text=True).stdout.split(),
            "Dolphin's window")[0]
        xdotool(umgebung, "windowsize", fenster, "1000", "700")
        xdotool(umgebung, "windowmove", fenster, "0", "0")
        # No window manager runs: the window takes the keyboard focus itself.
        xdotool(umgebung, "windowfocus", "--sync", fenster)

        zugang = Zugang()
        warte_bis(zugang.dolphin, "Dolphin on the accessibility bus")
        # Run as root, Dolphin shows a warning banner above the view that pushes it down;
        # the lower half of the window is the folder's empty background either way.
        zugang.pumpen(1.0)
        for _ in range(3):
            xdotool(umgebung, "mousemove", "--window", fenster, "600", "500", "click", "3")
            zugang.pumpen(1.0)
            erster = zugang.naechster_fokus("Down", umgebung)
            if erster is not None:
                break
            xdotool(umgebung, "key", "Escape")
        else:
            raise Fehlschlag("no context menu opened on the folder's background")
        if erster != "New Document":
            zugang.gehe_zu("New Document", umgebung)
        erste = zugang.naechster_fokus("Right", umgebung)
        if erste is None:
            raise Fehlschlag("the submenu did not open")
        if erste != "Markdown Document":
            zugang.gehe_zu("Markdown Document", umgebung)
        # The submenu as the model has it: templates, a separator, the manage entry.
        eintraege = zugang.geschwister()
        trenner = zugang.Atspi.Role.SEPARATOR
        if eintraege[-1][1] != "Manage Templates…" or eintraege[-2][0] != trenner:
            raise Fehlschlag(f"unexpected submenu: {eintraege}")
        xdotool(umgebung, "key", "Return")

        neu = ordner / "Untitled.md"
        warte_bis(neu.exists, f"{neu}")
        print(f"created {neu}")
        return 0
    except (Fehlschlag, subprocess.CalledProcessError) as fehler:
        print(f"FAILED: {fehler}", file=sys.stderr)
        log = heim / "dolphin.log"
        if log.exists():
            print(log.read_text()[-4000:], file=sys.stderr)
        return 1
    finally:
        aufraeumen()


if __name__ == "__main__":
    sys.exit(main())
