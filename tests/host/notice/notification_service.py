#!/usr/bin/python3
"""A notification service of the test's own on the session bus: it takes the
name org.freedesktop.Notifications, writes each Notify call's summary and body
to the file named by its argument, one JSON object a line, and answers with
an id. Once it owns the name it writes "ready" to standard output."""
import json
import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
  </interface>
</node>"""

record = sys.argv[1]
served = [0]


def on_call(connection, sender, path, interface, method, parameters, invocation):
    app, _, icon, summary, body, _, _, _ = parameters.unpack()
    with open(record, "a", encoding="utf-8") as out:
        out.write(json.dumps({"app": app, "icon": icon, "summary": summary, "body": body}) + "\n")
    served[0] += 1
    invocation.return_value(GLib.Variant("(u)", (served[0],)))


def on_bus(connection, name):
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
    connection.register_object("/org/freedesktop/Notifications", info, on_call, None, None)


def on_name(connection, name):
    print("ready", flush=True)


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications",
                 Gio.BusNameOwnerFlags.NONE, on_bus, on_name, lambda *args: sys.exit(1))
GLib.MainLoop().run()
