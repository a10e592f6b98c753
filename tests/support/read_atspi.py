#!/usr/bin/python3
"""Reads the running program's accessibility tree over AT-SPI, as a screen reader does, and
checks the editor: the section tabs' selected state, the score and priority selectors' names,
their values and their list of choices. Opens the editor through AT-SPI actions on the athlete
card "Rossi Mario" and its sheet card "05/03/2025". Exits 0 when all holds, 1 with the reasons."""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

FIRST_ITEM = "1. Posizionamento piedi e orientamento rispetto alla linea di tiro"
SECOND_ITEM = "2. Equilibrio, baricentro e distribuzione del peso"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def children(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def find(node, role, name, shown=True):
    """The first element below node with this role and name (depth first)."""
    stack = [node]
    while stack:
        item = stack.pop()
        try:
            if item.get_role() == role and item.get_name() == name:
                if not shown or item.get_state_set().contains(Atspi.StateType.SHOWING):
                    return item
            stack.extend(reversed(list(children(item))))
        except gi.repository.GLib.Error:  # it went away while walking
            continue
    return None


def wait_for(what, look, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = look()
        if found is not None:
            return found
        time.sleep(0.2)
    sys.exit(f"not found over AT-SPI: {what}")


def application():
    def look():
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            if app.get_name() == "Deduvere":
                return app
        return None
    return wait_for("the application Deduvere", look)


def wait_until(condition, seconds=10):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)
    return True


def press(item):
    actions = item.get_action_iface()
    names = [actions.get_action_name(i) for i in range(actions.get_n_actions())]
    actions.do_action(names.index("Press"))


def text_of(item):
    text = item.get_text_iface()
    return None if text is None else text.get_text(0, text.get_character_count())


def selected(item):
    return item.get_state_set().contains(Atspi.StateType.SELECTED)


def main():
    app = application()
    card = wait_for("athlete card", lambda: find(app, Atspi.Role.LIST_ITEM, "Rossi Mario"))
    press(card)
    sheet = wait_for("sheet card", lambda: find(app, Atspi.Role.LIST_ITEM, "05/03/2025"))
    press(sheet)
    tab = wait_for("tab Fondamentali", lambda: find(app, Atspi.Role.PAGE_TAB, "Fondamentali"))
    first = find(app, Atspi.Role.PAGE_TAB, "Anagrafica")
    check(first is not None and selected(first), "Anagrafica is not selected when the editor opens")
    check(not selected(tab), "Fondamentali is selected before it is chosen")
    press(tab)
    score = wait_for("score selector", lambda: find(app, Atspi.Role.COMBO_BOX, "Val. 1–5 " + FIRST_ITEM))
    check(selected(tab), "Fondamentali is not selected once chosen")
    check(not selected(first), "Anagrafica is still selected after choosing Fondamentali")

    expected = [("Val. 1–5 " + FIRST_ITEM, "3"), ("Priorità " + SECOND_ITEM, "M - Media"), ("Val. 1–5 " + SECOND_ITEM, "")]
    for name, value in expected:
        selector = find(app, Atspi.Role.COMBO_BOX, name)
        if selector is None:
            failures.append(f"no selector named {name!r}")
            continue
        check(text_of(selector) == value, f"{name!r} reads {text_of(selector)!r}, not {value!r}")
        check(not selector.get_state_set().contains(Atspi.StateType.EXPANDED), f"{name!r} is expanded while closed")

    # Open, the list of choices is the selector's child.
    press(score)
    check(wait_until(lambda: score.get_state_set().contains(Atspi.StateType.EXPANDED)), "the open score list is not expanded")
    lists = [child for child in children(score) if child.get_role() == Atspi.Role.LIST]
    choices = [item.get_name() for item in children(lists[0])] if lists else []
    check(choices == ["1", "2", "3", "4", "5"], f"the open score list shows {choices!r}")

    if failures:
        print("\n".join(failures), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
