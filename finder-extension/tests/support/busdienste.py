#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""Stand-ins for two desktop services on the test session bus, started by sitzung.py.

Owns org.freedesktop.Notifications and org.freedesktop.FileManager1 and writes every call
to either as one JSON line {"methode": ..., "argumente": [...]} to the file AUFZEICHNUNG;
it also records each handover of a further app start to the running app (nachVorne, with
the caller's bus name).
Once both names are ours, it writes {"bereit": true}. The file manager under test asks
for FileManager1 itself, but only queued: the stand-in keeps it, so a revealed file is
recorded instead of opening a window that would cover the one the test drives.

With --dateimanager-zeigt, FileManager1 is left to the file manager under test, which
then reveals the file itself; its ShowItems calls are only watched and recorded.

Usage: busdienste.py AUFZEICHNUNG [--dateimanager-zeigt]
"""

import json
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

SCHNITTSTELLEN = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowFolders">
      <arg type="as" direction="in"/><arg type="s" direction="in"/>
    </method>
    <method name="ShowItems">
      <arg type="as" direction="in"/><arg type="s" direction="in"/>
    </method>
    <method name="ShowItemProperties">
      <arg type="as" direction="in"/><arg type="s" direction="in"/>
    </method>
  </interface>
</node>
"""

ANTWORTEN = {
    "Notify": GLib.Variant("(u)", (1,)),
    "GetCapabilities": GLib.Variant("(as)", (["body"],)),
    "GetServerInformation": GLib.Variant("(ssss)", ("aufzeichner", "test", "0", "1.2")),
}


def main():
    aufzeichnung = open(sys.argv[1], "a", buffering=1)
    knoten = Gio.DBusNodeInfo.new_for_xml(SCHNITTSTELLEN)
    schleife = GLib.MainLoop()
    dateimanager_zeigt = "--dateimanager-zeigt" in sys.argv[2:]
    offen = {"org.freedesktop.Notifications"}
    if not dateimanager_zeigt:
        offen.add("org.freedesktop.FileManager1")

    def aufgerufen(_verbindung, _absender, _pfad, _schnittstelle, methode, parameter, aufruf):
        argumente = parameter.unpack()
        if methode == "Notify":
            # The hints may hold values JSON cannot carry; their keys are enough.
            argumente = list(argumente)
            argumente[6] = sorted(argumente[6])
        aufzeichnung.write(json.dumps({"methode": methode, "argumente": list(argumente)}) + "\n")
        aufruf.return_value(ANTWORTEN.get(methode))

    def verbunden(verbindung, _name):
        for pfad, schnittstelle in (("/org/freedesktop/Notifications", knoten.interfaces[0]),
                                    ("/org/freedesktop/FileManager1", knoten.interfaces[1])):
            verbindung.register_object(pfad, schnittstelle, aufgerufen, None, None)

    def erhalten(_verbindung, name):
        offen.discard(name)
        if not offen:
            aufzeichnung.write(json.dumps({"bereit": True}) + "\n")

    def verloren(_verbindung, name):
        aufzeichnung.write(json.dumps({"verloren": name}) + "\n")
        schleife.quit()

    # The running app's handover: a further start of the app calls it and ends; and with
    # --dateimanager-zeigt, the reveals. Recorded by a monitor connection, which only
    # watches.
    beobachter = Gio.DBusConnection.new_for_address_sync(
        Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION),
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)

    def beobachtet(_verbindung, nachricht, eingehend):
        if eingehend and nachricht.get_member() == "nachVorne":
            aufzeichnung.write(json.dumps({"methode": "nachVorne",
                                           "argumente": [nachricht.get_sender()]}) + "\n")
            return None  # watched only: a monitor must never answer
        if (eingehend and dateimanager_zeigt and nachricht.get_member() == "ShowItems"
                and nachricht.get_body() is not None):
            aufzeichnung.write(json.dumps({"methode": "ShowItems",
                                           "argumente": list(nachricht.get_body().unpack())})
                               + "\n")
            return None
        return nachricht

    regeln = ["type='method_call',interface='org.frischblatt.Frischblatt',member='nachVorne'"]
    if dateimanager_zeigt:
        regeln.append("type='method_call',interface='org.freedesktop.FileManager1',"
                      "member='ShowItems'")

    beobachter.add_filter(beobachtet)
    beobachter.call_sync(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Monitoring",
        "BecomeMonitor",
        GLib.Variant("(asu)", (regeln, 0)),
        None, Gio.DBusCallFlags.NONE, -1, None)

    for name in sorted(offen):
        Gio.bus_own_name(Gio.BusType.SESSION, name, Gio.BusNameOwnerFlags.DO_NOT_QUEUE,
                         verbunden if name.endswith("Notifications") else None, erhalten,
                         verloren)
    schleife.run()
    return 1


if __name__ == "__main__":
    sys.exit(main())
