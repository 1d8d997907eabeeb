"""The end-to-end run shared by the GTK 3 file managers (Nemo, Caja, Thunar): one start of
the real host in the throw-away session of sitzung.py covers every case.

- the folder's background, twice: "Untitled.md", then "Untitled 2.md";
- one selected folder: the new file goes inside it;
- the manage entry: the app starts;
- the extension switched off with the registry tool: no entry;
- where the host checks its own switch on every request (Caja), that switch alone hides
  the entry too, which proves the name the tool writes there.

The host loads modules only from its compiled-in module folder, so it runs in a private
mount namespace in which that folder, or the nearest folder above it that exists, is
overlaid with a layer holding a link to the built module (needs root; otherwise the run
is skipped). The menus are walked with keys and read over the accessibility bus. While
the template submenu is open, the screen is saved to BILD.

Usage: <host script> HEIM MODUL MODULORDNER PLUGINKIT APPEX KENNUNG BILD
"""

import gettext
import os
import signal
import subprocess
from dataclasses import dataclass, field
from pathlib import Path

from sitzung import (Fehlschlag, Zugang, ausfuehren, bildschirmfoto, eigene_gruppe,
                     fenster_bereit, mit_modul_im_ordner, prozesse_der_gruppe,
                     starte_sitzung, umgebung_fuer, warte_bis, wie_nach_erstem_start, xdotool)

UEBERSPRUNGEN = 77
MARKDOWN = "Markdown Document"


@dataclass
class Gastgeber:
    name: str            # for messages
    programm: list       # the command that opens a window on a folder (appended)
    klasse: str          # the window class
    # Whether the host reads its own extension switch on every request; then the
    # registry tool's name in it is checked in the running host.
    schalter: tuple = field(default_factory=tuple)  # (schema, key, name) or ()


def texte(appex):
    """The extension's English menu texts, from its own string table."""
    tabelle = appex / "Contents/Resources/locale/en/LC_MESSAGES/Localizable.mo"
    with open(tabelle, "rb") as datei:
        uebersetzung = gettext.GNUTranslations(datei)
    return uebersetzung.gettext("menu.titel"), uebersetzung.gettext("menu.verwalten")


def main(gastgeber, argumente):
    heim, modul, modulordner, pluginkit, appex = map(Path, argumente[:5])
    kennung, bild = argumente[5], Path(argumente[6])
    if os.geteuid() != 0:
        print(f"skipped: overlaying {gastgeber.name}'s module folder needs root")
        return UEBERSPRUNGEN
    eigene_gruppe(heim)
    umgebung = umgebung_fuer(heim, {
        # Settings in a file below the home, shared by the host and the registry tool.
        "GDK_BACKEND": "x11", "GSETTINGS_BACKEND": "keyfile", "GIO_USE_VFS": "local",
        "GTK_USE_PORTAL": "0",
    }, ohne=("NO_AT_BRIDGE", "GTK_A11Y"))
    titel, verwalten = texte(appex)

    ordner = heim / "Arbeit"
    unterordner = ordner / "Unterordner"
    unterordner.mkdir(parents=True)
    wie_nach_erstem_start(heim, pluginkit, appex, kennung, umgebung)
    protokoll = heim / f"{gastgeber.klasse}.log"
    vorlage = (appex / "Contents/Resources/Vorlagen/markdown.md").read_bytes()
    app = appex.parents[1] / "MacOS" / "Frischblatt"

    def ablauf():
        starte_sitzung(heim, umgebung)
        subprocess.Popen(
            mit_modul_im_ordner(heim, modul, modulordner, [*gastgeber.programm, str(ordner)]),
            env=umgebung, stdout=open(protokoll, "w"), stderr=subprocess.STDOUT)
        fenster = fenster_bereit(gastgeber.klasse, f"{gastgeber.name}'s window", umgebung)
        zugang = Zugang(lambda name: gastgeber.klasse in name,
                        ("MENU_ITEM", "MENU", "CHECK_MENU_ITEM", "RADIO_MENU_ITEM"))
        warte_bis(zugang.anwendung, f"{gastgeber.name} on the accessibility bus")
        zugang.pumpen(1.5)

        def bereit():
            """Our window in front with the keyboard, whatever opened in between."""
            xdotool(umgebung, "key", "Escape")
            xdotool(umgebung, "windowraise", fenster)
            xdotool(umgebung, "windowfocus", "--sync", fenster)
            zugang.pumpen(0.5)

        def hintergrundmenue(neu_laden=False):
            """Opens the background menu; answers the names in it. These hosts ask for
            their menus when the view changes, not when a menu opens: `neu_laden`
            reloads the view first."""
            bereit()
            if neu_laden:
                xdotool(umgebung, "key", "ctrl+r")
                zugang.pumpen(1.5)
            zugang.kontextmenue(fenster, "700", "550", umgebung)
            return [name for _, name in zugang.geschwister()]

        def vorlage_waehlen(eintrag, foto=None):
            """From an open menu: our submenu, then `eintrag` in it, each chosen through
            its accessible action, as the keyboard walk through several hosts' menus
            reports unnamed focus changes on the way. Answers the submenu's entries."""
            unser = kind(zugang.fokus_quelle.get_parent(), titel)
            unser.do_action(0)
            eintraege = warte_bis(lambda: kinder(unser), "the submenu")
            namen = [name for _, name in eintraege]
            if MARKDOWN not in namen or verwalten not in namen:
                raise Fehlschlag(f"unexpected submenu: {namen}")
            if foto:
                zugang.pumpen(0.5)
                bildschirmfoto(umgebung, foto)
                print(f"screenshot of the open submenu: {foto}")
            kind(unser, eintrag).do_action(0)
            return eintraege

        def erwarte_neu(datei):
            warte_bis(datei.exists, f"{datei}")
            if datei.read_bytes() != vorlage:
                raise Fehlschlag(f"{datei} does not hold the Markdown template")
            print(f"created {datei}")

        # The folder's background, twice: the second file takes the next free name.
        for name, foto in (("Untitled.md", bild), ("Untitled 2.md", None)):
            if titel not in hintergrundmenue():
                raise Fehlschlag(f"no '{titel}' in the background menu")
            eintraege = vorlage_waehlen(MARKDOWN, foto)
            erwarte_neu(ordner / name)
        rollen = [rolle.value_nick for rolle, _ in eintraege]
        print(f"{gastgeber.name}'s submenu roles: {sorted(set(rollen))}")

        # One selected folder: the view takes the keyboard, finds the folder by its name
        # and opens the selection's menu.
        bereit()
        xdotool(umgebung, "mousemove", "--window", fenster, "700", "550", "click", "1")
        xdotool(umgebung, "type", "--delay", "80", "Unterordner")
        zugang.pumpen(1.0)
        xdotool(umgebung, "key", "Escape")  # closes the type-ahead, keeps the selection
        zugang.pumpen(0.3)
        xdotool(umgebung, "key", "shift+F10")
        zugang.pumpen(1.0)
        if zugang.naechster_fokus("Down", umgebung) is None:
            raise Fehlschlag("no menu opened for the selected folder")
        namen = [name for _, name in zugang.geschwister()]
        if titel not in namen:
            raise Fehlschlag(f"no '{titel}' in the folder's menu: {namen}")
        vorlage_waehlen(MARKDOWN)
        erwarte_neu(unterordner / "Untitled.md")

        # The manage entry starts the app.
        hintergrundmenue()
        vorlage_waehlen(verwalten)
        gestartet = warte_bis(lambda: [p for p in prozesse_der_gruppe() if laeuft(p, app)],
                              f"the app {app}")
        print("the manage entry started the app")
        # Its window would lie over the file manager's.
        for pid in gestartet:
            os.kill(pid, signal.SIGTERM)

        # Switched off with the registry tool: no entry, without a restart.
        subprocess.run([str(pluginkit), "-e", "ignore", "-i", kennung], env=umgebung,
                       check=True)
        namen = hintergrundmenue(neu_laden=True)
        if titel in namen:
            raise Fehlschlag(f"'{titel}' still shown while switched off: {namen}")
        print("switched off: no entry")

        if gastgeber.schalter:
            # Switched on again, then off in the host's own switch alone.
            schema, schluessel, name = gastgeber.schalter
            subprocess.run([str(pluginkit), "-e", "use", "-i", kennung], env=umgebung,
                           check=True)
            if titel not in hintergrundmenue(neu_laden=True):
                raise Fehlschlag(f"no '{titel}' after switching on again")
            subprocess.run(["gsettings", "set", schema, schluessel, f"['{name}']"],
                           env=umgebung, check=True)
            zugang.pumpen(1.0)
            namen = hintergrundmenue(neu_laden=True)
            if titel in namen:
                raise Fehlschlag(f"{gastgeber.name} does not know its switch '{name}'")
            print(f"{gastgeber.name}'s own switch hides '{name}'")
        xdotool(umgebung, "key", "Escape")
        return 0

    return ausfuehren(ablauf, protokoll)


def laeuft(pid, programm):
    try:
        return Path(f"/proc/{pid}/exe").resolve() == programm.resolve()
    except OSError:
        return False


def kinder(objekt):
    """Role and name of each child of an accessible object that has a name."""
    ergebnis = []
    for i in range(objekt.get_child_count()):
        k = objekt.get_child_at_index(i)
        if k is not None:
            ergebnis.append((k.get_role(), k.get_name()))
    return ergebnis


def kind(objekt, name):
    for i in range(objekt.get_child_count()):
        k = objekt.get_child_at_index(i)
        if k is not None and k.get_name() == name:
            return k
    raise Fehlschlag(f"no '{name}' in {[n for _, n in kinder(objekt)]}")
