# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""A throw-away desktop session for driving a real file manager in the end-to-end tests.

The session lives in a fresh home with its own X server (Xvfb) and its own session bus
whose only service is the accessibility bus, so no desktop helpers start. The test runs
in a process group of its own and, when it is done, ends exactly the processes of that
group. Menus are followed over the accessibility bus through the focus of their entries.

Every real-host run starts the session and its host (a Gast) the same way, with
Gastsitzung: X server, session bus, recording stand-ins and the system log's socket, then
the host in its mount namespace, its window and the host on the accessibility bus.
"""

import atexit
import hashlib
import json
import os
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time
from dataclasses import dataclass
from pathlib import Path

WARTEN = 30.0  # seconds for any one step
# Where the app and the modules keep settings and own templates, below a test home whose
# XDG_CONFIG_HOME and XDG_DATA_HOME are its .config and .local/share (umgebung_fuer).
EINSTELLUNGEN = Path(".config/frischblatt/einstellungen.json")
EIGENE_VORLAGEN = Path(".local/share/frischblatt/Vorlagen")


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


def eigene_prozesse():
    """The processes this run started, except itself: those in its process group, and
    those that left it (a host may start programs in a session of their own) but carry
    its marker in their environment."""
    gruppe = os.getpgrp()
    marke = os.environ.get("FRISCHBLATT_TEST_HOME")
    marke = f"FRISCHBLATT_TEST_HOME={marke}".encode() if marke else None
    eigene = []
    for eintrag in Path("/proc").iterdir():
        if not eintrag.name.isdigit() or int(eintrag.name) == os.getpid():
            continue
        try:
            stat = (eintrag / "stat").read_text()
            # The command name may hold spaces and parentheses; fields follow the last ")".
            felder = stat[stat.rfind(")") + 2:].split()
            if int(felder[2]) == gruppe or (
                    marke and marke in (eintrag / "environ").read_bytes().split(b"\0")):
                eigene.append(int(eintrag.name))
        except OSError:
            continue
    return eigene


def aufraeumen():
    for signal_ in (signal.SIGTERM, signal.SIGKILL):
        for pid in eigene_prozesse():
            try:
                os.kill(pid, signal_)
            except ProcessLookupError:
                pass
        ende = time.monotonic() + 5
        while eigene_prozesse() and time.monotonic() < ende:
            try:
                while os.waitpid(-1, os.WNOHANG)[0] > 0:
                    pass
            except ChildProcessError:
                pass
            time.sleep(0.1)


def eigene_gruppe(heim):
    """Makes this process the leader of its own group and `heim` a fresh, empty folder."""
    os.setpgrp()
    # Stopped from outside (a time limit), the test still ends what it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    if heim.exists():
        shutil.rmtree(heim)
    heim.mkdir(parents=True)


def umgebung_fuer(heim, zusaetze, ohne):
    """The environment of the session: everything below `heim`, English texts, plus
    `zusaetze`; the desktop's own session variables and the keys in `ohne` are dropped."""
    umgebung = dict(os.environ)
    # Programs make their sockets in the runtime folder, and a socket's path holds at most
    # 107 bytes (KIO's "<runtime>/dolphinXXXXXX.<n>.kioworker.socket" did not fit below a
    # deep build folder): the folder lies in /tmp, under a short name made from the home.
    laufzeit = Path("/tmp") / f"frischblatt-{hashlib.sha256(bytes(heim)).hexdigest()[:12]}"
    shutil.rmtree(laufzeit, ignore_errors=True)
    laufzeit.mkdir(mode=0o700)
    atexit.register(shutil.rmtree, laufzeit, True)
    (heim / "laufzeit").symlink_to(laufzeit)
    umgebung.update({
        "HOME": str(heim), "FRISCHBLATT_TEST_HOME": str(heim),
        "XDG_CONFIG_HOME": str(heim / ".config"), "XDG_DATA_HOME": str(heim / ".local/share"),
        "XDG_CACHE_HOME": str(heim / ".cache"), "XDG_RUNTIME_DIR": str(laufzeit),
        "LANG": "C.UTF-8", "LANGUAGE": "en", "LC_ALL": "C.UTF-8",
        **zusaetze,
    })
    for schluessel in ("WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "SESSION_MANAGER",
                       "DBUS_SESSION_BUS_ADDRESS", *ohne):
        umgebung.pop(schluessel, None)
    return umgebung


def wie_nach_erstem_start(heim, pluginkit, appex, kennung, umgebung):
    """The registry as the app leaves it after its first start; the settings reveal new
    files."""
    for argumente in (["-a", str(appex)], ["-e", "use", "-i", kennung]):
        subprocess.run([str(pluginkit), *argumente], env=umgebung, check=True)
    einstellungen = heim / EINSTELLUNGEN
    einstellungen.parent.mkdir(parents=True, exist_ok=True)
    einstellungen.write_text(json.dumps({"ausgeblendet": [], "oeffnen": False}))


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


SYSTEM_DIENSTE = Path("/usr/share/dbus-1/services")


def starte_bus(heim, umgebung, gvfs=False, systemdienste=()):
    """The session bus; with `gvfs`, it also starts gvfsd (and through it the backends)
    for locations without a local path; and the system's services `systemdienste`, named
    by their files in /usr/share/dbus-1/services (those missing are left out)."""
    dienste = heim / "bus-dienste"
    dienste.mkdir(parents=True)
    # The accessibility bus is the only service besides those asked for; without a folder
    # of its own the session bus would start the desktop's helpers.
    (dienste / "org.a11y.Bus.service").write_text(
        "[D-BUS Service]\nName=org.a11y.Bus\nExec=/usr/libexec/at-spi-bus-launcher\n")
    for name in systemdienste:
        if (SYSTEM_DIENSTE / name).exists():
            shutil.copyfile(SYSTEM_DIENSTE / name, dienste / name)
    if gvfs:
        # The bus runs without the user-database wrapper, and what it starts inherits its
        # environment; gvfsd gets the wrapper back, since the sftp backend's ssh reads
        # ~/.ssh from the home the user database names, not from HOME.
        vorladen = [f"{k}={v}" for k, v in umgebung.items()
                    if k.startswith(("LD_PRELOAD", "NSS_WRAPPER"))]
        befehl = shlex.join(["/usr/bin/env", *vorladen, "/usr/libexec/gvfsd"])
        (dienste / "org.gtk.vfs.Daemon.service").write_text(
            f"[D-BUS Service]\nName=org.gtk.vfs.Daemon\nExec={befehl}\n")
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


def starte_sitzung(heim, umgebung, gvfs=False, systemdienste=()):
    """Starts the X server and the session bus (with `gvfs`, one that starts gvfsd; with
    `systemdienste`, one that starts those system services; see starte_bus) and points
    `umgebung` and this process at them, so the accessibility bindings here find the same
    bus."""
    umgebung["DISPLAY"] = starte_x(umgebung)
    umgebung["DBUS_SESSION_BUS_ADDRESS"] = starte_bus(heim, umgebung, gvfs, systemdienste)
    os.environ.update({k: umgebung[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})


def xdotool(umgebung, *argumente):
    return subprocess.run(["xdotool", *argumente], env=ohne_vorladen(umgebung), check=True,
                          capture_output=True, text=True).stdout


def fenster_bereit(klasse, was, umgebung):
    """Waits for the first visible window of `klasse`, places it and gives it the
    keyboard focus; answers its id."""
    fenster = warte_bis(
        lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--class", klasse],
                               env=ohne_vorladen(umgebung), capture_output=True,
                               text=True).stdout.split(),
        was)[0]
    xdotool(umgebung, "windowsize", fenster, "1000", "700")
    xdotool(umgebung, "windowmove", fenster, "0", "0")
    # No window manager runs: the window takes the keyboard focus itself.
    xdotool(umgebung, "windowfocus", "--sync", fenster)
    return fenster


class Zugang:
    """A file manager over the accessibility bus. Popup menus need not be listed among an
    application's windows, so the menus are followed through the focus events of their
    entries: of those whose role is in `rollen`."""

    def __init__(self, ist_anwendung, rollen):
        import gi

        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib

        self.Atspi = Atspi
        self.ist_anwendung = ist_anwendung
        self.rollen = tuple(getattr(Atspi.Role, rolle) for rolle in rollen)
        self.kontext = GLib.MainContext.default()
        Atspi.init()
        self.fokus = None
        self.fokus_quelle = None
        self.zuhoerer = Atspi.EventListener.new(self._ereignis)
        self.zuhoerer.register(self.EREIGNIS)
        self.gefunden = False

    EREIGNIS = "object:state-changed:focused"

    def neu_anmelden(self):
        """Registers the focus listener again. An application learns which events anyone
        listens to when its accessibility bridge starts, and from then on by a signal of
        the registry. Qt 5's bridge asks first and subscribes to the signal after: a
        listener registered in between is never told to it, and the application sends no
        focus events at all. Registering again once the application is up closes that
        window."""
        self.zuhoerer.deregister(self.EREIGNIS)
        self.zuhoerer.register(self.EREIGNIS)

    def _ereignis(self, ereignis):
        if ereignis.detail1 != 1:
            return
        try:
            quelle = ereignis.source
            if quelle.get_role() in self.rollen:
                self.fokus = anzeigename(quelle)
                self.fokus_quelle = quelle
        except Exception:  # the entry may be gone already
            pass

    def pumpen(self, sekunden):
        ende = time.monotonic() + sekunden
        while time.monotonic() < ende:
            while self.kontext.iteration(False):
                pass
            time.sleep(0.02)

    def anwendung(self):
        """The file manager on the accessibility bus, or None while it is not there."""
        self.pumpen(0.05)
        desktop = self.Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and self.ist_anwendung((app.get_name() or "").lower()):
                if not self.gefunden:
                    self.gefunden = True
                    self.pumpen(0.5)
                    self.neu_anmelden()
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
        return [(k.get_role(), anzeigename(k))
                for k in (menue.get_child_at_index(i) for i in range(menue.get_child_count()))]

    def gehe_zu(self, name, umgebung, hoechstens=60, taste="Down"):
        """Walks the open menu with `taste` until `name` has the focus; answers the
        entries passed on the way."""
        gesehen = []
        for _ in range(hoechstens):
            aktuell = self.naechster_fokus(taste, umgebung)
            if aktuell == name:
                return gesehen
            gesehen.append(aktuell)
            if len(gesehen) > 2 and aktuell is not None and gesehen.count(aktuell) > 1:
                break  # wrapped around
        raise Fehlschlag(f"'{name}' not in the menu; entries seen: {gesehen}")

    def kontextmenue(self, fenster, x, y, umgebung):
        """Right-clicks the window at (x, y) until a menu opens; answers the name of its
        first entry."""
        # A loaded machine (CI runs other tests beside this one) may swallow the first
        # clicks or draw the menu late: each try waits a little longer.
        for versuch in range(5):
            xdotool(umgebung, "mousemove", "--window", fenster, x, y, "click", "3")
            self.pumpen(1.0 + 0.5 * versuch)
            erster = self._erster_eintrag(umgebung)
            if erster is not None:
                return erster
        raise Fehlschlag("no context menu opened on the folder's background")

    def _erster_eintrag(self, umgebung):
        """After a menu was asked for: walks down to the first entry that takes the focus
        and answers its name. The menu's first entry may have taken no focus, or its first
        entries may take it without a name (see Rundgang._unser_untermenue). Answers None
        when nothing took it; whatever opened is then closed, and the listener registered
        again, since the menu may have opened without telling (see neu_anmelden)."""
        for _ in range(3):
            erster = self.naechster_fokus("Down", umgebung)
            if erster is not None:
                return erster
        xdotool(umgebung, "key", "Escape")
        self.neu_anmelden()
        return None

    def kontextmenue_der_auswahl(self, umgebung, taste="Menu"):
        """Opens the context menu of the selected items with the keyboard; answers the
        name of the first entry that takes the focus, or None when no menu opened (the
        keys may then have moved the selection: select again before trying again)."""
        erster = self.naechster_fokus(taste, umgebung, frist=0.5)
        if erster is not None:
            return erster
        self.pumpen(0.5)
        return self._erster_eintrag(umgebung)

    def namen(self, rolle, passt=lambda name: True, zustand=None):
        """Names of the visible nodes of the file manager with `rolle` (and the state
        `zustand`) for which `passt(name)` holds. Hidden parts of the window are not
        searched: their trees are large."""
        app = self.anwendung()
        gefunden = []
        Atspi = self.Atspi
        rolle = getattr(Atspi.Role, rolle)
        zustand = getattr(Atspi.StateType, zustand) if zustand else None

        def absuchen(knoten, tiefe):
            try:
                zustaende = knoten.get_state_set()
                # GTK 4 marks its nodes visible but not showing.
                if tiefe > 0 and not zustaende.contains(Atspi.StateType.VISIBLE):
                    return
                if knoten.get_role() == rolle:
                    name = anzeigename(knoten) or ""
                    if (zustand is None or zustaende.contains(zustand)) and passt(name):
                        gefunden.append(name)
                    return
                kinder = [knoten.get_child_at_index(i) for i in range(knoten.get_child_count())]
            except Exception:  # the node may be gone already
                return
            for kind in kinder:
                if kind is not None and tiefe < 40:
                    absuchen(kind, tiefe + 1)

        if app is not None:
            absuchen(app, 0)
        return gefunden


def anzeigename(objekt):
    """The name of an accessible object. GTK 4.18 (GNOME Files 48) names a popover menu's
    entries only through the label they are labelled by, and leaves that label itself
    out of the tree: its text is still there."""
    name = objekt.get_name()
    if name:
        return name
    from gi.repository import Atspi

    for beziehung in objekt.get_relation_set() or []:
        if beziehung.get_relation_type() != Atspi.RelationType.LABELLED_BY:
            continue
        for i in range(beziehung.get_n_targets()):
            try:
                text = Atspi.Text.get_text(beziehung.get_target(i), 0, -1)
            except Exception:  # a target without text
                continue
            if text:
                return text
    return name


def kinder(objekt, zeigend=False):
    """Role and name of each visible child of an accessible object (menus may hold
    hidden placeholders and tear-off entries); with `zeigend`, of each child on the
    screen."""
    from gi.repository import Atspi

    zustand = Atspi.StateType.SHOWING if zeigend else Atspi.StateType.VISIBLE
    ergebnis = []
    for i in range(objekt.get_child_count()):
        k = objekt.get_child_at_index(i)
        if k is not None and k.get_state_set().contains(zustand):
            ergebnis.append((k.get_role(), anzeigename(k)))
    return ergebnis


def kind(objekt, name):
    """The child of an accessible object called `name`."""
    for i in range(objekt.get_child_count()):
        k = objekt.get_child_at_index(i)
        if k is not None and anzeigename(k) == name:
            return k
    raise Fehlschlag(f"no '{name}' in {[n for _, n in kinder(objekt)]}")


def ausfuehren(ablauf, protokoll):
    """Runs `ablauf` and answers its exit status; a failure is reported with the tail of
    the file manager's log `protokoll`. Ends the group's processes either way."""
    try:
        return ablauf()
    except (Fehlschlag, subprocess.CalledProcessError) as fehler:
        print(f"FAILED: {fehler}", file=sys.stderr)
        if protokoll.exists():
            print(protokoll.read_text()[-4000:], file=sys.stderr)
        return 1
    finally:
        aufraeumen()


def modulbindung(heim, modul, erweiterungsordner):
    """Lays out a folder that holds only a link to `modul`, to be bound over the host's
    extension folder `erweiterungsordner` with `im_namensraum(binden=…)`: answers (folder,
    extension folder). For a host that loads modules from that one folder only, and
    whose own modules must not load beside ours."""
    ordner = heim / "modulbindung"
    ordner.mkdir()
    (ordner / Path(modul).name).symlink_to(modul)
    return ordner, erweiterungsordner


def modulschicht(heim, modul, modulordner):
    """Lays out a layer that adds a link to `modul` in the host's module folder
    `modulordner`, for `im_namensraum(ueberlagern=…)`: answers (layer, folder to overlay).
    The folder overlaid is the nearest one at or above `modulordner` that exists, so the
    layer holds the missing folders too and the host's own modules stay in place."""
    modulordner = Path(modulordner)
    vorhanden = modulordner
    while not vorhanden.exists():
        vorhanden = vorhanden.parent
    schicht = heim / "modulschicht"
    ziel = schicht / modulordner.relative_to(vorhanden)
    ziel.mkdir(parents=True, exist_ok=True)
    verweis = ziel / Path(modul).name
    if not verweis.is_symlink():
        verweis.symlink_to(modul)
    return schicht, vorhanden


# What the end-to-end runs share beyond driving the window: the settings the app writes,
# recording stand-ins for the desktop's services, the system log and the default
# application, a mount namespace for folders that refuse writing, and a screenshot.

def einstellungen_setzen(heim, ausgeblendet=(), oeffnen=False, name_erfragen=False):
    """Writes the settings as the app saves them: the hidden template ids, whether a
    new file is opened, and (only when on) whether its name is asked for. The module reads
    them again at its next menu request."""
    datei = heim / EINSTELLUNGEN
    datei.parent.mkdir(parents=True, exist_ok=True)
    neu = datei.with_suffix(".neu")
    werte = {"ausgeblendet": list(ausgeblendet), "oeffnen": oeffnen}
    if name_erfragen:
        werte["nameErfragen"] = True
    neu.write_text(json.dumps(werte))
    neu.replace(datei)


class Busaufzeichnung:
    """The recording stand-ins of busdienste.py for desktop notifications and the file
    manager's reveal service, on the session bus of `umgebung`. With `dateimanager_zeigt`,
    the reveal service is left to the file manager under test and its calls only
    recorded."""

    def __init__(self, heim, umgebung, dateimanager_zeigt=False):
        self.datei = heim / "busaufrufe.jsonl"
        subprocess.Popen([sys.executable, str(Path(__file__).with_name("busdienste.py")),
                          str(self.datei)] + (["--dateimanager-zeigt"] if dateimanager_zeigt
                                              else []),
                         env=ohne_vorladen(umgebung), stdout=subprocess.DEVNULL,
                         stderr=open(heim / "busdienste.log", "w"))
        warte_bis(lambda: any(z.get("bereit") for z in self._zeilen()),
                  "the notification and reveal stand-ins on the session bus")

    def _zeilen(self):
        if not self.datei.exists():
            return []
        return [json.loads(z) for z in self.datei.read_text().splitlines() if z.strip()]

    def aufrufe(self, methode):
        """The arguments of every call of `methode` so far, oldest first."""
        return [z["argumente"] for z in self._zeilen() if z.get("methode") == methode]


class Systemprotokoll:
    """Stands in for the system log: a datagram socket that /dev/log leads to inside the
    namespace of `im_namensraum`; keeps every message."""

    def __init__(self, pfad):
        self.pfad = pfad
        self.sockel = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.sockel.bind(str(pfad))
        self.meldungen = []
        threading.Thread(target=self._empfangen, daemon=True).start()

    def _empfangen(self):
        while True:
            daten = self.sockel.recv(65536)
            self.meldungen.append(daten.decode("utf-8", "replace"))

    def zeilen(self, teil):
        return [m for m in list(self.meldungen) if teil in m]


def im_namensraum(befehl, heim, binden=(), ueberlagern=(), nur_lesen=(),
                  systemprotokoll=None):
    """`befehl` in a mount namespace of its own (needs root): each (ordner, ueber) of
    `binden` is bound over `ueber`; each (schicht, ordner) of `ueberlagern` lays the
    read-only `schicht` over `ordner`, whose own entries stay visible; each folder of
    `nur_lesen` becomes read-only, which stops root too, unlike permission bits. With
    `systemprotokoll`, /dev/log leads to that socket: /dev becomes a fresh tmpfs of links
    into the machine's /dev, which stays untouched whether or not it has a log socket."""
    q = shlex.quote
    zeilen = ["set -e"]
    for ordner, ueber in binden:
        zeilen.append(f"mount --bind {q(str(ordner))} {q(str(ueber))}")
    for schicht, ordner in ueberlagern:
        zeilen.append(f"mount -t overlay overlay -o {q(f'lowerdir={schicht}:{ordner}')} "
                      f"{q(str(ordner))}")
    for ordner in nur_lesen:
        zeilen.append(f"mount --bind {q(str(ordner))} {q(str(ordner))}")
        zeilen.append(f"mount -o remount,bind,ro {q(str(ordner))}")
    if systemprotokoll is not None:
        echt = heim / "dev-echt"
        echt.mkdir(exist_ok=True)
        zeilen += [
            f"mount --rbind /dev {q(str(echt))}",
            "mount -t tmpfs -o mode=0755 frischblatt-dev /dev",
            f'for e in {q(str(echt))}/*; do [ "${{e##*/}}" = log ] || ln -s "$e" /dev/; done',
            f"ln -s {q(str(systemprotokoll.pfad))} /dev/log",
        ]
    zeilen.append('exec "$@"')
    return ["unshare", "--mount", "--propagation", "private", "sh", "-c", "\n".join(zeilen),
            "sh", *map(str, befehl)]


@dataclass
class Gast:
    """A real file manager as a run starts it. `programm` opens a window on the location
    appended to it; the window has the class `klasse`, which also names the host's log
    file. On the accessibility bus the host is the application whose lower-cased name
    `anwendung(name)` takes (by default: a name that holds `klasse`), and its menus are
    followed through the focus of entries with the roles `rollen` (see Zugang). Once it
    is there, it gets `ruhe` seconds to settle before the first menu is opened."""
    name: str      # for messages
    programm: list
    klasse: str
    rollen: tuple
    ruhe: float
    anwendung: object = None

    def ist_anwendung(self, name):
        return self.anwendung(name) if self.anwendung else self.klasse in name

    @property
    def genitiv(self):
        """The name as an owner in messages: "GNOME Files'", "Dolphin's"."""
        return self.name + ("'" if self.name.endswith("s") else "'s")


class Gastsitzung:
    """The throw-away session a run drives its host `gast` in, with the home `heim` and
    the environment `umgebung` the run prepared. It starts in two steps, between which a
    run may do what needs the session but must be done before the host comes (mount a
    remote folder in it, say): `beginnen()`, then `gast_starten()`. The host's output
    goes to `protokoll`, whose tail `ausfuehren()` reports with a failure."""

    def __init__(self, gast, heim, umgebung):
        self.gast, self.heim, self.umgebung = gast, heim, umgebung
        self.protokoll = heim / f"{gast.klasse}.log"
        self.bus = self.systemprotokoll = self.fenster = self.zugang = None

    def ausfuehren(self, ablauf):
        """Runs `ablauf` and answers its exit status, as ausfuehren does with the host's
        log; ends the group's processes either way."""
        return ausfuehren(ablauf, self.protokoll)

    def beginnen(self, gvfs=False, systemdienste=(), dateimanager_zeigt=False):
        """Starts the X server and the session bus (`gvfs`, `systemdienste`: see
        starte_bus), the bus's recording stand-ins as `bus` (`dateimanager_zeigt`: see
        Busaufzeichnung) and the socket that stands in for the system log as
        `systemprotokoll`."""
        starte_sitzung(self.heim, self.umgebung, gvfs, systemdienste)
        self.bus = Busaufzeichnung(self.heim, self.umgebung, dateimanager_zeigt)
        self.systemprotokoll = Systemprotokoll(self.heim / "systemprotokoll.sock")

    def gast_starten(self, ort, binden=(), ueberlagern=(), nur_lesen=(), nach_dem_fenster=None):
        """Starts the host on `ort` in a mount namespace of its own that leads /dev/log to
        `systemprotokoll` (`binden`, `ueberlagern`, `nur_lesen`: see im_namensraum), and
        waits for its window, placed and with the keyboard, as `fenster`; then for
        `nach_dem_fenster(fenster)`, where the host has more to wait for in its window
        before it is driven; then for the host on the accessibility bus, followed by
        `zugang`. Answers (fenster, zugang)."""
        gast = self.gast
        subprocess.Popen(
            im_namensraum([*gast.programm, ort], self.heim, binden=binden,
                          ueberlagern=ueberlagern, nur_lesen=nur_lesen,
                          systemprotokoll=self.systemprotokoll),
            env=self.umgebung, stdout=open(self.protokoll, "w"), stderr=subprocess.STDOUT)
        self.fenster = fenster_bereit(gast.klasse, f"{gast.genitiv} window", self.umgebung)
        if nach_dem_fenster is not None:
            nach_dem_fenster(self.fenster)
        self.zugang = Zugang(gast.ist_anwendung, gast.rollen)
        warte_bis(self.zugang.anwendung, f"{gast.name} on the accessibility bus")
        self.zugang.pumpen(gast.ruhe)
        return self.fenster, self.zugang


def standardanwendung_aufzeichnen(heim, umgebung, typ):
    """Makes a recording program the default application for the content type `typ` in
    the session's own data and config folders; answers the file that receives each path
    it is asked to open, one a line."""
    aufzeichnung = heim / "geoeffnet.txt"
    programm = heim / "oeffner.sh"
    programm.write_text("#!/bin/sh\nfor datei; do\n"
                        f'    printf "%s\\n" "$datei" >> {shlex.quote(str(aufzeichnung))}\n'
                        "done\n")
    programm.chmod(0o755)
    anwendungen = Path(umgebung["XDG_DATA_HOME"]) / "applications"
    anwendungen.mkdir(parents=True, exist_ok=True)
    (anwendungen / "frischblatt-aufzeichner.desktop").write_text(
        "[Desktop Entry]\nType=Application\nName=Aufzeichner\nNoDisplay=true\n"
        f"Exec={programm} %f\nMimeType={typ};\n")
    konfiguration = Path(umgebung["XDG_CONFIG_HOME"])
    konfiguration.mkdir(parents=True, exist_ok=True)
    (konfiguration / "mimeapps.list").write_text(
        f"[Default Applications]\n{typ}=frischblatt-aufzeichner.desktop\n"
        f"[Added Associations]\n{typ}=frischblatt-aufzeichner.desktop;\n")
    return aufzeichnung


def sichtbare_fenster(umgebung, *suche):
    """Ids of the visible windows that `xdotool search` finds with `suche`."""
    return subprocess.run(["xdotool", "search", "--onlyvisible", *suche],
                          env=ohne_vorladen(umgebung), capture_output=True,
                          text=True).stdout.split()


def eigene_programme(name):
    """Ids of the processes of this run whose program is called `name`."""
    treffer = []
    for pid in eigene_prozesse():
        try:
            argv0 = (Path("/proc") / str(pid) / "cmdline").read_bytes().split(b"\0")[0]
        except OSError:
            continue
        if os.path.basename(argv0.decode(errors="replace")) == name:
            treffer.append(pid)
    return treffer


def startkennung(pid):
    """The startup id or activation token a process was started with, or None."""
    try:
        umgebung = (Path("/proc") / str(pid) / "environ").read_bytes().split(b"\0")
    except OSError:
        return None
    for eintrag in umgebung:
        schluessel, _, wert = eintrag.partition(b"=")
        if schluessel in (b"DESKTOP_STARTUP_ID", b"XDG_ACTIVATION_TOKEN") and wert:
            return wert.decode(errors="replace")
    return None


def bildschirmfoto(umgebung, pfad, pflicht=True):
    """Writes the screen to `pfad` (PNG), in a folder made for it, and prints where. A
    screenshot that fails fails the run, unless it is not `pflicht` (the picture of a
    failure, which must not hide the failure itself)."""
    try:
        Path(pfad).parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-window", "root", str(pfad)], env=ohne_vorladen(umgebung),
                       check=True, capture_output=True, timeout=20)
        print(f"screenshot: {pfad}")
    except (OSError, subprocess.SubprocessError) as fehler:
        if pflicht:
            raise Fehlschlag(f"no screenshot {pfad} ({fehler})") from None
        print(f"no screenshot ({fehler})")


# The cases every end-to-end run covers in one start of its host, in this order:
#   1. the folder's background: the new file in the window's folder under its free name;
#      the hidden template is absent, the screenshot shows the open submenu;
#   2. one selected folder: the new file goes inside it;
#   3. one selected file, 4. several selected files: the window's folder;
#   5. a selected read-only folder: nothing is created, a log line and a notification;
#   6. open-after-create on: the default application is asked to open the new file;
#   7. the manage entry, chosen twice: the app's window appears, once, and comes forward;
#   8. while the window is open and nothing is selected, with no view change in between
#      (Rundgang.aktuell): a template hidden in the settings is absent from the next
#      background menu; an own template added shows there, under its exact name with "_"
#      and "&"; removed while its menu is open and then chosen, it creates nothing and a
#      notification names it; the menu after that no longer shows it.
# A file created while open-after-create is off is revealed: the stand-in for the file
# manager's reveal service records it.
# The window's folder holds the items below; every new file there is "Untitled N.md",
# sorted before the lowercase names.

VORLAGE = "Markdown Document"
# A second built-in template that the current-menu cases hide, and an own template whose
# name holds the marks GTK ("_") and Qt ("&") read as mnemonics.
NOCH_EINE = ("eingebaut:csv", "CSV Table")
EIGENE = "Rechnung_2024 & Co"
VORLAGE_TYP = "text/markdown"
VERSTECKT = ("eingebaut:html", "HTML Page")
TITEL = "New from Template"
VERWALTEN = "Manage Templates…"
NAMENSABFRAGE = "New File"  # the name prompt's window title
DATEI_A, DATEI_B, INNEN, SCHREIBGESCHUETZT = (
    "a-notiz.txt", "b-notiz.txt", "innen", "schreibgeschuetzt")


def arbeitsordner_anlegen(heim):
    """The window's folder: a file named as the first candidate, so the first new file
    takes the next free name; two files, an empty folder and one that refuses writing."""
    ordner = heim / "Arbeit"
    ordner.mkdir()
    (ordner / "Untitled.md").write_text("schon da\n")
    for name in (DATEI_A, DATEI_B):
        (ordner / name).write_text(name + "\n")
    (ordner / INNEN).mkdir()
    (ordner / SCHREIBGESCHUETZT).mkdir()
    # Stops anyone but root; the namespace's read-only mount stops root as well.
    (ordner / SCHREIBGESCHUETZT).chmod(0o555)
    return ordner


class Rundgang:
    """Runs the cases above against one running file manager.

    The host script gives what differs between hosts:
    - `hintergrundmenue()` opens the background menu, answers its first entry's name;
    - `auswaehlen(namen)` selects exactly the items `namen` of the window's folder and
      checks that the host shows them selected;
    - `untermenue_taste`, the key that opens a focused submenu;
    - `nach_app()`, called after the app's window came up: gives the keyboard back to
      the file manager's window;
    - `auswahltaste`, the key that opens the selection's menu;
    - `mit_maus`: our submenu and its entries are clicked with the mouse, not walked
      with keys. For hosts whose menus report unnamed or late focus changes on the way;
      the open submenu is then `offenes_untermenue`.
    """

    def __init__(self, heim, umgebung, ordner, appex, zugang, bus, systemprotokoll,
                 geoeffnet, hintergrundmenue, auswaehlen, untermenue_taste, nach_app,
                 auswahltaste="Menu", mit_maus=False):
        self.heim, self.umgebung, self.ordner, self.appex = heim, umgebung, ordner, appex
        self.zugang, self.bus, self.systemprotokoll = zugang, bus, systemprotokoll
        self.geoeffnet = geoeffnet
        self.hintergrundmenue, self.auswaehlen = hintergrundmenue, auswaehlen
        self.untermenue_taste, self.nach_app = untermenue_taste, nach_app
        self.auswahltaste, self.mit_maus = auswahltaste, mit_maus
        self.offenes_untermenue = None
        self.naechste_nummer = 2
        self.erledigt = []
        # Names that only our submenu shows; the first walk adds every template's name.
        self.unsere = {VORLAGE, VERWALTEN}
        # How often our entry took the focus without a name over the accessibility bus.
        self.namenlos = 0

    def _bestand(self):
        return {p for p in self.ordner.rglob("*")}

    def _frei(self):
        """The free name in the window's folder that the next new file takes."""
        neu = self.ordner / f"Untitled {self.naechste_nummer}.md"
        self.naechste_nummer += 1
        return neu

    def waehlen(self, erster, eintrag, bei_offenem=None):
        """From the open context menu whose first entry is `erster`: opens our submenu and
        chooses `eintrag`. With `bei_offenem`, the whole submenu is walked first and
        `bei_offenem()` runs while it is open with its last entry focused. Answers the
        entries of the context menu passed on the way to ours and the entries of our
        submenu passed."""
        if self.mit_maus:
            return self._waehlen_mit_maus(eintrag, bei_offenem)
        z, u = self.zugang, self.umgebung
        hauptmenue, erste = self._unser_untermenue(erster)
        # A sliding submenu's first entry may be the way back, named as the submenu.
        untermenue = [erste] if erste != TITEL else []
        bis = VERWALTEN if bei_offenem is not None else eintrag
        if erste != bis:
            untermenue += [n for n in z.gehe_zu(bis, u) if n != TITEL] + [bis]
        self.unsere.update(n for n in untermenue if n)
        if bei_offenem is not None:
            bei_offenem()
            if eintrag != VERWALTEN:
                z.gehe_zu(eintrag, u, taste="Up")
        xdotool(u, "key", "Return")
        return hauptmenue, untermenue

    def _waehlen_mit_maus(self, eintrag, bei_offenem):
        """`waehlen` with mouse clicks on the entries, found over the accessibility bus,
        from the menu of the focused entry. A click is a real input event, so the host
        hands its time on to what it starts, as for a user."""
        hauptmenue, unser = self._unser_offenes_menue()
        untermenue = [name for _, name in kinder(unser, zeigend=True) if name]
        self.unsere.update(untermenue)
        if bei_offenem is not None:
            self.offenes_untermenue = unser
            self.zugang.pumpen(0.5)
            bei_offenem()
        self._klicken(kind(unser, eintrag))
        return hauptmenue, untermenue

    def _stelle(self, objekt):
        """The middle of a showing accessible object on the screen."""
        Atspi = self.zugang.Atspi
        warte_bis(lambda: objekt.get_state_set().contains(Atspi.StateType.SHOWING),
                  f"'{anzeigename(objekt)}' on the screen")
        self.zugang.pumpen(0.2)  # a menu that just opened may still be placed
        rahmen = objekt.get_extents(Atspi.CoordType.SCREEN)
        return str(rahmen.x + rahmen.width // 2), str(rahmen.y + rahmen.height // 2)

    def _klicken(self, objekt):
        """Clicks the middle of a showing accessible object."""
        xdotool(self.umgebung, "mousemove", "--sync", *self._stelle(objekt), "click", "1")

    def _unser_offenes_menue(self):
        """With the mouse: opens our submenu from the open context menu; answers the names
        in the context menu and our submenu."""
        # The focus is on an entry of the open menu, or on the popup menu itself.
        quelle = self.zugang.fokus_quelle
        menue = quelle.get_parent()
        if menue.get_role() != self.zugang.Atspi.Role.MENU:
            menue = quelle
        hauptmenue = [name for _, name in kinder(menue)]
        unser = kind(menue, TITEL)
        self._klicken(unser)
        warte_bis(lambda: kinder(unser, zeigend=True), "our submenu")
        return hauptmenue, unser

    def _schliessen(self):
        """Closes our submenu and the context menu, one key each: a further one would
        reach the view (Dolphin stops loading on Escape)."""
        for _ in range(2):
            xdotool(self.umgebung, "key", "Escape")
            self.zugang.pumpen(0.3)

    def untermenue_lesen(self, erster):
        """From the open context menu whose first entry is `erster`: the names in our
        submenu; closes the menus again."""
        z, u = self.zugang, self.umgebung
        if self.mit_maus:
            namen = [name for _, name in kinder(self._unser_offenes_menue()[1], zeigend=True)]
        else:
            _, erste = self._unser_untermenue(erster)
            namen = [erste] if erste != TITEL else []
            if erste != VERWALTEN:
                namen += [n for n in z.gehe_zu(VERWALTEN, u) if n != TITEL] + [VERWALTEN]
        self._schliessen()
        return [n for n in namen if n]

    def waehlen_nach(self, erster, eintrag, vorher):
        """From the open context menu whose first entry is `erster`: brings `eintrag` of
        our submenu under the pointer or the keyboard, runs `vorher()`, then chooses it at
        once, before the host can hear of what `vorher` changed."""
        z, u = self.zugang, self.umgebung
        if self.mit_maus:
            x, y = self._stelle(kind(self._unser_offenes_menue()[1], eintrag))
            xdotool(u, "mousemove", "--sync", x, y)
            vorher()
            xdotool(u, "click", "1")
        else:
            _, erste = self._unser_untermenue(erster)
            if erste != eintrag:
                z.gehe_zu(eintrag, u)
            vorher()
            xdotool(u, "key", "Return")

    def auswahlmenue(self, namen):
        """Selects the items `namen` and opens their context menu; answers its first
        entry's name."""
        for _ in range(3):
            self.auswaehlen(namen)
            erster = self.zugang.kontextmenue_der_auswahl(self.umgebung, self.auswahltaste)
            if erster is not None:
                return erster
        raise Fehlschlag(f"no context menu opened on {namen}")

    def _unser_untermenue(self, erster):
        """Walks the open context menu down to our entry and opens its submenu; answers
        the entries passed, ours included, and the first entry of the submenu.

        Qt 5 binds the accessible of a menu action to the first menu that showed it, so
        an action shown again in a later menu takes the focus without a name. Where the
        submenu key only opens submenus (Qt's Right), such an entry is tried: it is ours
        when its submenu opens on one of our names."""
        z, u = self.zugang, self.umgebung
        probieren = self.untermenue_taste == "Right"
        if probieren:
            # Nameless entries cost a wait each; ours sits near the end of Qt hosts'
            # menus, so the walk starts there and goes up.
            taste, frist = "Up", 1.0
            aktuell = z.naechster_fokus("End", u, frist=frist)
        else:
            taste, frist, aktuell = "Down", 3.0, erster
        gesehen = [aktuell]

        def von_oben(eintraege):
            return eintraege[::-1] if taste == "Up" else eintraege

        for _ in range(40):
            if aktuell == TITEL:
                erste = z.naechster_fokus(self.untermenue_taste, u)
                if erste is None:
                    raise Fehlschlag("our submenu did not open")
                return von_oben(gesehen), erste
            if not aktuell and probieren:
                erste = z.naechster_fokus(self.untermenue_taste, u, frist=frist)
                if erste in self.unsere:
                    self.namenlos += 1
                    gesehen[-1] = TITEL
                    return von_oben(gesehen), erste
                if erste is not None:
                    xdotool(u, "key", "Left")  # another submenu: back to the menu
                    z.pumpen(0.3)
            aktuell = z.naechster_fokus(taste, u, frist=frist)
            gesehen.append(aktuell)
        raise Fehlschlag(f"'{TITEL}' not in the menu; entries seen: {von_oben(gesehen)}")

    def _angelegt(self, erwartet, vorher, fall):
        warte_bis(lambda: self._bestand() != vorher, f"a new file ({fall})")
        zeit = time.monotonic()
        # Another file made by mistake may come a moment later.
        while time.monotonic() < zeit + 0.5:
            time.sleep(0.1)
        neu = self._bestand() - vorher
        if neu != {erwartet}:
            raise Fehlschlag(f"{fall}: expected only {erwartet}, found {sorted(map(str, neu))}")
        vorlage = self.appex / "Contents/Resources/Vorlagen/markdown.md"
        if erwartet.read_bytes() != vorlage.read_bytes():
            raise Fehlschlag(f"{fall}: {erwartet} does not hold the Markdown template")
        self.erledigt.append(fall)
        print(f"{fall}: created {erwartet}")

    def _gezeigt(self, datei, fall):
        """The new file is revealed in a file manager's window (recorded by the
        stand-in)."""
        warte_bis(lambda: [[datei.as_uri()], ""] in self.bus.aufrufe("ShowItems"),
                  f"the reveal of {datei} ({fall})")

    def alle(self, bildschirmfoto_pfad, hauptmenue_auch=(), untermenue_pruefen=None):
        """Runs every case. `hauptmenue_auch` names entries of the host's own that must
        stand apart from ours in the background menu; `untermenue_pruefen()` looks at our
        open submenu in the host's own terms."""
        faelle = [
            lambda: self.hintergrund(bildschirmfoto_pfad, hauptmenue_auch, untermenue_pruefen),
            self.aktuell,
            lambda: self.ausgewaehlt("one selected folder", [INNEN],
                                     self.ordner / INNEN / "Untitled.md"),
            lambda: self.ausgewaehlt("one selected file", [DATEI_B], self._frei()),
            lambda: self.ausgewaehlt("several selected files", [DATEI_A, DATEI_B],
                                     self._frei()),
            self.schreibgeschuetzt,
            self.oeffnen_danach,
            self.verwalten,
        ]
        for fall in faelle:
            beginn = time.monotonic()
            try:
                fall()
            except Fehlschlag:
                bildschirmfoto(self.umgebung, bildschirmfoto_pfad.with_name("fehlschlag.png"),
                               pflicht=False)
                raise
            print(f"  ({time.monotonic() - beginn:.1f} s)")
        print("cases passed:", "; ".join(self.erledigt))
        if self.namenlos:
            print(f"note: our entry took the focus without a name {self.namenlos} times "
                  "(Qt 5: an action's accessible stays bound to the first menu that showed it)")

    def hintergrund(self, bildschirmfoto_pfad, hauptmenue_auch, untermenue_pruefen):
        fall = "folder background"
        vorher, erwartet = self._bestand(), self._frei()

        def bei_offenem():
            bildschirmfoto(self.umgebung, bildschirmfoto_pfad)
            if untermenue_pruefen is not None:
                untermenue_pruefen()

        hauptmenue, untermenue = self.waehlen(self.hintergrundmenue(), VORLAGE, bei_offenem)
        print("background menu, entries passed:", " > ".join(map(str, hauptmenue)))
        print("our submenu:", " | ".join(untermenue))
        self._angelegt(erwartet, vorher, fall)
        self._gezeigt(erwartet, fall)
        # The template hidden in the settings is absent; the others are there.
        if VERSTECKT[1] in untermenue or VORLAGE not in untermenue:
            raise Fehlschlag(f"hidden template shown or template missing: {untermenue}")
        self.erledigt.append("hidden template absent")
        # The host's own entries stand apart from ours: another name, and once each.
        for eigenes in hauptmenue_auch:
            if hauptmenue.count(eigenes) != 1 or hauptmenue.count(TITEL) != 1:
                raise Fehlschlag(f"'{eigenes}' and '{TITEL}' not apart: {hauptmenue}")
            if eigenes in untermenue:
                raise Fehlschlag(f"the host's '{eigenes}' is inside ours: {untermenue}")
            self.erledigt.append(f"'{eigenes}' apart from ours")

    def aktuell(self):
        """Changes made while the window is open and nothing is selected show in the next
        background menu, within a second, with no view change in between."""
        fall = "current menus"
        # Hidden in the settings, as the app's switch does it.
        einstellungen_setzen(self.heim, ausgeblendet=[VERSTECKT[0], NOCH_EINE[0]])
        time.sleep(1.0)
        namen = self.untermenue_lesen(self.hintergrundmenue())
        if NOCH_EINE[1] in namen or VORLAGE not in namen:
            raise Fehlschlag(f"{fall}: '{NOCH_EINE[1]}' hidden a second ago, menu: {namen}")
        self.erledigt.append("template hidden with the window open: absent")
        einstellungen_setzen(self.heim, ausgeblendet=[VERSTECKT[0]])

        # An own template added, as the app adds it; "_" and "&" in its name.
        eigene = self.heim / EIGENE_VORLAGEN
        eigene.mkdir(parents=True, exist_ok=True)
        vorlage = eigene / f"{EIGENE}.txt"
        vorlage.write_text("eigene Vorlage\n")
        time.sleep(1.0)
        namen = self.untermenue_lesen(self.hintergrundmenue())
        if EIGENE not in namen or NOCH_EINE[1] not in namen:
            raise Fehlschlag(f"{fall}: own template '{EIGENE}' added and '{NOCH_EINE[1]}' "
                             f"shown again a second ago, menu: {namen}")
        self.erledigt.append(f"own template added with the window open: shown as '{EIGENE}'")

        # Removed while its menu is open, then chosen there: nothing is created, and the
        # failure names the template.
        vorher = self._bestand()
        titel = f"The template “{EIGENE}” no longer exists"
        self.waehlen_nach(self.hintergrundmenue(), EIGENE, vorlage.unlink)
        hinweis = warte_bis(lambda: [a for a in self.bus.aufrufe("Notify")
                                     if a[0] == "Frischblatt" and a[3] == titel],
                            f"the notification '{titel}'")[0]
        zeile = f"Frischblatt: Anlegen fehlgeschlagen in {self.ordner}: {titel}"
        warte_bis(lambda: self.systemprotokoll.zeilen(zeile), f"the log line '{zeile}'")
        time.sleep(0.5)
        if self._bestand() != vorher:
            raise Fehlschlag(f"{fall}: something was created: {self._bestand() - vorher}")
        print(f"{fall}: notification {hinweis[3]!r} / {hinweis[4]!r}")
        self.erledigt.append("stale entry chosen: log line and notification naming it")
        # And the menu after it is current again.
        time.sleep(1.0)
        namen = self.untermenue_lesen(self.hintergrundmenue())
        if EIGENE in namen or VORLAGE not in namen:
            raise Fehlschlag(f"{fall}: '{EIGENE}' removed, menu: {namen}")
        self.erledigt.append("removed own template: absent from the next menu")

    def ausgewaehlt(self, fall, namen, erwartet):
        vorher = self._bestand()
        self.waehlen(self.auswahlmenue(namen), VORLAGE)
        self._angelegt(erwartet, vorher, fall)
        self._gezeigt(erwartet, fall)

    def schreibgeschuetzt(self):
        fall = "read-only folder"
        ziel = self.ordner / SCHREIBGESCHUETZT
        vorher = self._bestand()
        self.waehlen(self.auswahlmenue([SCHREIBGESCHUETZT]), VORLAGE)
        zeile = f"Frischblatt: Anlegen fehlgeschlagen in {ziel}"
        warte_bis(lambda: self.systemprotokoll.zeilen(zeile), f"the log line '{zeile}…'")
        hinweise = lambda: [a for a in self.bus.aufrufe("Notify")  # noqa: E731
                            if a[0] == "Frischblatt" and str(ziel) in a[3]]
        hinweis = warte_bis(hinweise, "the notification of the failure")[0]
        time.sleep(0.5)
        if self._bestand() != vorher:
            raise Fehlschlag(f"{fall}: something was created: {self._bestand() - vorher}")
        print(f"{fall}: log line {self.systemprotokoll.zeilen(zeile)[0]!r}")
        print(f"{fall}: notification {hinweis[3]!r} / {hinweis[4]!r}")
        self.erledigt.append(f"{fall} (log line over /dev/log, notification)")

    def oeffnen_danach(self):
        fall = "open after create"
        einstellungen_setzen(self.heim, ausgeblendet=[VERSTECKT[0]], oeffnen=True)
        vorher, erwartet = self._bestand(), self._frei()
        gezeigt = len(self.bus.aufrufe("ShowItems"))
        self.waehlen(self.auswahlmenue([DATEI_B]), VORLAGE)
        self._angelegt(erwartet, vorher, fall)
        warte_bis(lambda: self.geoeffnet.exists() and self.geoeffnet.read_text().splitlines(),
                  f"the default application for {VORLAGE_TYP} to be asked")
        if self.geoeffnet.read_text().splitlines() != [str(erwartet)]:
            raise Fehlschlag(f"{fall}: opened {self.geoeffnet.read_text()!r}, not {erwartet}")
        if len(self.bus.aufrufe("ShowItems")) != gezeigt:
            raise Fehlschlag(f"{fall}: the new file was revealed instead of opened only")
        print(f"{fall}: the default application got {erwartet}")

    def namen_erfragen(self, name="Protokoll e2e.md"):
        """With "Ask for a name" on: choosing a template brings up the prompt with the
        focus; typing a name and Enter make the file under that name, revealed."""
        fall = "name prompt"
        u = self.umgebung
        self.nach_app()  # a window the case before brought forward has the keyboard
        einstellungen_setzen(self.heim, ausgeblendet=[VERSTECKT[0]], name_erfragen=True)
        vorher, erwartet = self._bestand(), self.ordner / name
        try:
            self.waehlen(self.auswahlmenue([DATEI_B]), VORLAGE)
            fenster = warte_bis(lambda: sichtbare_fenster(u, "--name", f"^{NAMENSABFRAGE}$"),
                                "the name prompt's window")
            programm = warte_bis(lambda: eigene_programme("frischblatt-name"),
                                 "the name prompt's process")
            kennung = startkennung(programm[0])
            if not kennung:
                raise Fehlschlag(f"{fall}: the prompt was started without a startup id")
            fokus = lambda: xdotool(u, "getwindowfocus").strip()  # noqa: E731
            warte_bis(lambda: [fokus()] == fenster, "the prompt to take the keyboard", frist=10)
            if self._bestand() != vorher:
                raise Fehlschlag(f"{fall}: created before a name was given: "
                                 f"{self._bestand() - vorher}")
            # The field holds the suggested name with its base selected: typing replaces it.
            xdotool(u, "type", "--delay", "20", name.rsplit(".", 1)[0])
            xdotool(u, "key", "Return")
            self._angelegt(erwartet, vorher, fall)
            self._gezeigt(erwartet, fall)
            warte_bis(lambda: not eigene_programme("frischblatt-name"), "the prompt to end")
        finally:
            einstellungen_setzen(self.heim, ausgeblendet=[VERSTECKT[0]])
        self.nach_app()
        print(f"{fall}: prompt window {fenster[0]} started with the startup id {kennung!r} "
              f"took the keyboard; typed and Enter made {erwartet}")

    def verwalten(self):
        fall = "manage entry"
        u = self.umgebung
        fenster = lambda: sichtbare_fenster(u, "--name", f"^{TITEL}$")  # noqa: E731
        self.waehlen(self.auswahlmenue([DATEI_B]), VERWALTEN)
        erstes = warte_bis(fenster, "the app's window")
        erste_app = eigene_programme("Frischblatt")
        # The host started it with its display's launch context: the app got a startup id,
        # which lets its window take the focus where the desktop prevents focus stealing.
        kennung = startkennung(erste_app[0]) if erste_app else None
        if not kennung:
            raise Fehlschlag(f"{fall}: the app {erste_app} was started without a startup id")
        self.nach_app()
        # The second choice starts a second app process, which hands over to the first
        # (recorded on the bus) and ends; it must show no window of its own.
        uebergaben = len(self.bus.aufrufe("nachVorne"))
        self.waehlen(self.auswahlmenue([DATEI_B]), VERWALTEN)
        zweite = warte_bis(lambda: self.bus.aufrufe("nachVorne")[uebergaben:],
                           "the second start to hand over to the running app")[0][0]
        fokus = lambda: xdotool(u, "getwindowfocus").strip()  # noqa: E731
        try:
            warte_bis(lambda: eigene_programme("Frischblatt") == erste_app
                      and [fokus()] == erstes, "the second start to end", frist=10)
        except Fehlschlag:
            pass  # told below
        time.sleep(1.0)  # a second window would show by now
        if fenster() != erstes or eigene_programme("Frischblatt") != erste_app:
            raise Fehlschlag(f"{fall}: windows {fenster()} (first {erstes}), "
                             f"app processes {eigene_programme('Frischblatt')} "
                             f"(first {erste_app})")
        # The running app brings its window forward: it takes the keyboard.
        if [fokus()] != erstes:
            raise Fehlschlag(f"{fall}: the keyboard is in window {fokus()}, not the app's")
        self.erledigt.append(f"{fall} (one window after two choices, brought forward)")
        print(f"{fall}: started with the startup id {kennung!r}; one app window {erstes[0]}; "
              f"the second start ({zweite} on the bus) handed over and ended")
