"""A throw-away desktop session for driving a real file manager in the end-to-end tests.

The session lives in a fresh home with its own X server (Xvfb) and its own session bus
whose only service is the accessibility bus, so no desktop helpers start. The test runs
in a process group of its own and, when it is done, ends exactly the processes of that
group. Menus are followed over the accessibility bus through the focus of their entries.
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
    laufzeit = heim / "laufzeit"
    laufzeit.mkdir(mode=0o700)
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
    einstellungen = heim / "Library/Application Support/Frischblatt/einstellungen.json"
    einstellungen.parent.mkdir(parents=True)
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


def starte_sitzung(heim, umgebung):
    """Starts the X server and the session bus and points `umgebung` and this process at
    them, so the accessibility bindings here find the same bus."""
    umgebung["DISPLAY"] = starte_x(umgebung)
    umgebung["DBUS_SESSION_BUS_ADDRESS"] = starte_bus(heim, umgebung)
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
        self.zuhoerer.register("object:state-changed:focused")

    def _ereignis(self, ereignis):
        if ereignis.detail1 != 1:
            return
        try:
            quelle = ereignis.source
            if quelle.get_role() in self.rollen:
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

    def anwendung(self):
        """The file manager on the accessibility bus, or None while it is not there."""
        self.pumpen(0.05)
        desktop = self.Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and self.ist_anwendung((app.get_name() or "").lower()):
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
        """Walks the open menu downwards until `name` has the focus; answers the entries
        passed on the way."""
        gesehen = []
        for _ in range(hoechstens):
            aktuell = self.naechster_fokus("Down", umgebung)
            if aktuell == name:
                return gesehen
            gesehen.append(aktuell)
            if len(gesehen) > 2 and aktuell is not None and gesehen.count(aktuell) > 1:
                break  # wrapped around
        raise Fehlschlag(f"'{name}' not in the menu; entries seen: {gesehen}")

    def kontextmenue(self, fenster, x, y, umgebung):
        """Right-clicks the window at (x, y) until a menu opens; answers the name of its
        first entry."""
        for _ in range(3):
            xdotool(umgebung, "mousemove", "--window", fenster, x, y, "click", "3")
            self.pumpen(1.0)
            erster = self.naechster_fokus("Down", umgebung)
            if erster is not None:
                return erster
            xdotool(umgebung, "key", "Escape")
        raise Fehlschlag("no context menu opened on the folder's background")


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


def mit_modul_im_ordner(heim, modul, modulordner, programm):
    """The command that runs `programm` in a private mount namespace in which the host's
    module folder `modulordner` also holds a link to `modul`. The nearest folder at or
    above it that exists is overlaid with a read-only layer holding the missing folders
    and the link, so the host's own modules stay in place (needs root)."""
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
    return ["unshare", "--mount", "--propagation", "private", "sh", "-c",
            'mount -t overlay overlay -o lowerdir="$1":"$2" "$2" && shift 2 && exec "$@"',
            "sh", str(schicht), str(vorhanden), *map(str, programm)]


def bildschirmfoto(umgebung, pfad):
    """Saves the whole screen of the session's X server as a PNG file at `pfad`."""
    Path(pfad).parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(
        ["/usr/bin/python3", "-c",
         "import sys, gi\n"
         "gi.require_version('Gdk', '3.0')\n"
         "from gi.repository import Gdk\n"
         "w = Gdk.get_default_root_window()\n"
         "Gdk.pixbuf_get_from_window(w, 0, 0, w.get_width(), w.get_height())"
         ".savev(sys.argv[1], 'png', [], [])\n",
         str(pfad)],
        env=ohne_vorladen(umgebung), check=True, capture_output=True)
