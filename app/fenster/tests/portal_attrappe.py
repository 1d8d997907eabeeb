#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""Stands in for the desktop's settings portal on a private session bus.

portal_attrappe.py <color-scheme>   answers Read(org.freedesktop.appearance, color-scheme)
                                    with that number; every further number on stdin becomes
                                    the new value and is announced with SettingChanged.
portal_attrappe.py ohne             a portal without the appearance settings: Read answers
                                    org.freedesktop.portal.Error.NotFound.
Prints "bereit" once it owns the portal's name."""
import sys

from gi.repository import Gio, GLib

SCHNITTSTELLE = """
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
</node>"""
PFAD = "/org/freedesktop/portal/desktop"
NAMENSRAUM = "org.freedesktop.appearance"

ohne = sys.argv[1] == "ohne"
wert = 0 if ohne else int(sys.argv[1])
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
schleife = GLib.MainLoop()


def aufruf(verbindung, absender, pfad, schnittstelle, methode, parameter, antwort):
    namensraum, schluessel = parameter.unpack()
    if methode == "Read" and not ohne and (namensraum, schluessel) == (NAMENSRAUM, "color-scheme"):
        # Read wraps the value in a second variant.
        antwort.return_value(GLib.Variant("(v)", (GLib.Variant("v", GLib.Variant("u", wert)),)))
    else:
        antwort.return_dbus_error("org.freedesktop.portal.Error.NotFound",
                                  "Requested setting not found")


def eigenschaft(verbindung, absender, pfad, schnittstelle, name):
    return GLib.Variant("u", 1)


def eingabe(kanal, bedingung):
    global wert
    zeile = sys.stdin.readline()
    if not zeile:
        schleife.quit()
        return False
    wert = int(zeile)
    bus.emit_signal(None, PFAD, "org.freedesktop.portal.Settings", "SettingChanged",
                    GLib.Variant("(ssv)", (NAMENSRAUM, "color-scheme", GLib.Variant("u", wert))))
    bus.flush_sync(None)
    print("gesendet", flush=True)
    return True


info = Gio.DBusNodeInfo.new_for_xml(SCHNITTSTELLE)
bus.register_object(PFAD, info.interfaces[0], aufruf, eigenschaft, None)


def erhalten(verbindung, name):
    print("bereit", flush=True)


Gio.bus_own_name_on_connection(bus, "org.freedesktop.portal.Desktop",
                               Gio.BusNameOwnerFlags.NONE, erhalten, lambda *a: schleife.quit())
GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, eingabe)
schleife.run()
