"""A screen-reader client of the window's text controls over AT-SPI, for the
end-to-end test of what the toolkit's bridge lets another program do to them.

Usage: atspi_text_client.py PID read-only|editable

Finds the window's application on the accessibility bus by its process id and
every object of it that offers text. read-only: none of them offers editable
text, and every edit asked of them through the editable-text interface, with
offsets and lengths at the extremes, is refused and changes no character.
editable: the body offers it; an insert's text is cut to the length the client
gives before the control sees it, as the bridge does, and an insert or a
deletion at offsets out of range changes nothing. The bridge answers true to
every edit, whatever the control did with it, so only the text tells. Prints what it checked and
ends with status 1 at the first check that fails.
"""

import sys

from gi.repository import Gio, GLib

ACCESSIBLE = "org.a11y.atspi.Accessible"
TEXT = "org.a11y.atspi.Text"
EDITABLE = "org.a11y.atspi.EditableText"
ROOT = "/org/a11y/atspi/accessible/root"
LARGEST = 2147483647
# The bridge itself makes the text of an insert as long as the client says,
# and for a control without editable text pads the control's text with spaces
# up to the offset of an insert before it sets the result as the control's
# value, which ours ignore: both before any code of the window's sees the
# call. 64 Mi characters cost 128 MB there, the largest offset or length 4 GB.
LONG = 1 << 26


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def accessibility_bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                              None, GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE, 5000,
                              None)
    flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
             Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    return Gio.DBusConnection.new_for_address_sync(reply.unpack()[0], flags, None, None)


class Client:
    def __init__(self, bus, name):
        self.bus = bus
        self.name = name

    def call(self, path, interface, method, arguments=None, reply=None):
        result = self.bus.call_sync(self.name, path, interface, method, arguments,
                                    GLib.VariantType.new(reply) if reply else None,
                                    Gio.DBusCallFlags.NONE, 10000, None)
        return result.unpack() if reply else None

    def text(self, path):
        return self.call(path, TEXT, "GetText", GLib.Variant("(ii)", (0, -1)), "(s)")[0]

    def interfaces(self, path):
        return self.call(path, ACCESSIBLE, "GetInterfaces", None, "(as)")[0]

    # The objects that offer text, depth first.
    def text_objects(self, path=ROOT):
        found = [path] if TEXT in self.interfaces(path) else []
        for _, child in self.call(path, ACCESSIBLE, "GetChildren", None, "(a(so))")[0]:
            found += self.text_objects(child)
        return found

    # An edit's answer, None when the bridge refused the call.
    def edit(self, path, method, signature, arguments):
        try:
            return self.call(path, EDITABLE, method, GLib.Variant(signature, arguments), "(b)")[0]
        except GLib.Error:
            return None


def application(bus, pid):
    names = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "ListNames", None, GLib.VariantType.new("(as)"),
                          Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    for name in names:
        if not name.startswith(":"):
            continue
        try:
            owner = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                  GLib.Variant("(s)", (name,)), GLib.VariantType.new("(u)"),
                                  Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        except GLib.Error:
            continue
        if owner == pid:
            return Client(bus, name)
    fail("no application of process %d on the accessibility bus" % pid)


READ_ONLY_EDITS = [
    ("InsertText", "(isi)", (0, "x", LONG)),
    ("InsertText", "(isi)", (LONG, "x", 1)),
    ("SetTextContents", "(s)", ("x",)),
    ("DeleteText", "(ii)", (0, LARGEST)),
    ("CutText", "(ii)", (0, LARGEST)),
    ("PasteText", "(i)", (0,)),
]


def check_read_only(client):
    objects = client.text_objects()
    if not objects:
        fail("no object offers text")
    for path in objects:
        if EDITABLE in client.interfaces(path):
            fail("%s offers editable text" % path)
        before = client.text(path)
        for method, signature, arguments in READ_ONLY_EDITS:
            # The bridge answers true to an edit whatever the control did.
            answer = client.edit(path, method, signature, arguments)
            print("%s %s%r: %s" % (path, method, arguments, answer))
            if client.text(path) != before:
                fail("%s changed with %s%r" % (path, method, arguments))
    print("%d read-only text objects refused every edit" % len(objects))


def check_editable(client):
    editable = [path for path in client.text_objects() if EDITABLE in client.interfaces(path)]
    if len(editable) != 1:
        fail("%d objects offer editable text, not the body alone" % len(editable))
    body = editable[0]
    before = client.text(body)
    client.edit(body, "InsertText", "(isi)", (0, "xyz", 1))
    if client.text(body) != "x" + before:
        fail("an insert of 'xyz' with length 1 gave %r" % client.text(body))
    before = client.text(body)
    for method, signature, arguments in [("InsertText", "(isi)", (LARGEST, "q", 1)),
                                         ("InsertText", "(isi)", (-1, "q", 1)),
                                         ("DeleteText", "(ii)", (1, LARGEST)),
                                         ("DeleteText", "(ii)", (-5, 1))]:
        client.edit(body, method, signature, arguments)
        if client.text(body) != before:
            fail("%s%r out of range changed the body to %r" % (method, arguments,
                                                               client.text(body)))
    print("the body took the insert cut to its length and refused offsets out of range")


def main():
    pid, mode = int(sys.argv[1]), sys.argv[2]
    client = application(accessibility_bus(), pid)
    if mode == "read-only":
        check_read_only(client)
    else:
        check_editable(client)


if __name__ == "__main__":
    main()
