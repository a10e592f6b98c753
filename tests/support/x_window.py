#!/usr/bin/python3
"""Waits for a shown top-level X window by its title, and closes it the way a window manager does.

x_window.py wait TITLE    exits 0 once such a window is shown, 1 after 30 seconds
x_window.py close TITLE   waits as above, then sends it WM_DELETE_WINDOW
"""
import sys
import time

from Xlib import X, Xatom, display, protocol


def title(connection, window):
    utf8 = connection.intern_atom("UTF8_STRING")
    for name, kind in (("_NET_WM_NAME", utf8), ("WM_NAME", Xatom.STRING)):
        prop = window.get_full_property(connection.intern_atom(name), kind)
        if prop is not None:
            value = prop.value
            return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
    return None


def shown_window(connection, wanted):
    for window in connection.screen().root.query_tree().children:
        try:
            if window.get_attributes().map_state == X.IsViewable and title(connection, window) == wanted:
                return window
        except Exception:  # the window went away while looking
            continue
    return None


def wait_for(connection, wanted):
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        window = shown_window(connection, wanted)
        if window is not None:
            return window
        time.sleep(0.1)
    sys.exit(f"no shown window titled {wanted!r}")


def close(connection, window):
    protocols = connection.intern_atom("WM_PROTOCOLS")
    delete = connection.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event)
    connection.flush()


def main():
    action, wanted = sys.argv[1], sys.argv[2]
    connection = display.Display()
    window = wait_for(connection, wanted)
    if action == "close":
        close(connection, window)


if __name__ == "__main__":
    main()
