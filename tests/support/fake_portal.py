#!/usr/bin/python3
"""A stand-in for the desktop portal's FileChooser on a private session bus, for tests.

It answers every OpenFile (of a file, or of a folder with the option directory) and SaveFile call as FAKE_PORTAL_ANSWER says ("uri:<uri>" gives
response 0 with that uri, "cancel" response 1, "other" response 2, "error" a D-Bus error,
"vanish" no Response at all: the portal leaves the bus while its dialog is open), sends
the Response after the reply or, with FAKE_PORTAL_EARLY=1, before it, and appends what it was
asked as one JSON line per call to FAKE_PORTAL_RECORD."""
import json
import os

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BUS_NAME = "org.freedesktop.portal.Desktop"
ANSWER = os.environ.get("FAKE_PORTAL_ANSWER", "cancel")
EARLY = os.environ.get("FAKE_PORTAL_EARLY") == "1"
RECORD = os.environ["FAKE_PORTAL_RECORD"]


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, code, results):
        pass


class FileChooser(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/portal/desktop")
        self.bus = bus

    def answer(self, method, parent, title, options, sender):
        with open(RECORD, "a") as record:
            record.write(json.dumps({
                "method": method, "title": str(title),
                "modal": bool(options.get("modal", True)), "multiple": bool(options.get("multiple", False)),
                "current_name": str(options.get("current_name", "")),
                "directory": bool(options.get("directory", False)),
                "filters": [[str(name), [[int(kind), str(pattern)] for kind, pattern in patterns]]
                            for name, patterns in options.get("filters", [])],
            }) + "\n")
        if ANSWER == "error":
            raise dbus.exceptions.DBusException("Accesso al portale negato",
                                                name="org.freedesktop.DBus.Error.AccessDenied")
        token = str(options["handle_token"])
        path = "/org/freedesktop/portal/desktop/request/%s/%s" % (sender[1:].replace(".", "_"), token)
        request = Request(self.bus, path)
        if ANSWER == "vanish":
            GLib.timeout_add(100, lambda: os._exit(0))
            return dbus.ObjectPath(path)
        if ANSWER.startswith("uri:"):
            code, results = 0, {"uris": dbus.Array([ANSWER[4:]], signature="s")}
        else:
            code, results = (1 if ANSWER == "cancel" else 2), {}
        results = dbus.Dictionary(results, signature="sv")
        if EARLY:
            request.Response(code, results)
        else:
            GLib.timeout_add(100, lambda: (request.Response(code, results), False)[1])
        return dbus.ObjectPath(path)

    @dbus.service.method("org.freedesktop.portal.FileChooser", in_signature="ssa{sv}", out_signature="o",
                         sender_keyword="sender")
    def OpenFile(self, parent, title, options, sender=None):
        return self.answer("OpenFile", parent, title, options, sender)

    @dbus.service.method("org.freedesktop.portal.FileChooser", in_signature="ssa{sv}", out_signature="o",
                         sender_keyword="sender")
    def SaveFile(self, parent, title, options, sender=None):
        return self.answer("SaveFile", parent, title, options, sender)


if __name__ == "__main__":
    DBusGMainLoop(set_as_default=True)
    session = dbus.SessionBus()
    chooser = FileChooser(session)
    name = dbus.service.BusName(BUS_NAME, session)
    GLib.MainLoop().run()
