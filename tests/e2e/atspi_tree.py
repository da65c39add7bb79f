"""Reads the running pickdemo through the AT-SPI bus, as a screen reader does, and checks that its
two-list dialog shows a list of the 20 offered items and the seven buttons by name; then presses
Cancel through the bus, as a reader's user would, and checks that the dialog goes.

Usage: atspi_tree.py SECONDS
Exits 0 when everything is found, 1 with the reason otherwise.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

BUTTONS = {"OK", "Cancel", "Add", "Remove", "Select All", "Swap Lists", "Remove All"}


def children(acc):
    # A child that goes while it is being read comes back as None.
    found = (acc.get_child_at_index(i) for i in range(acc.get_child_count()))
    return [c for c in found if c is not None]


def walk(acc):
    yield acc
    if acc.get_role() == Atspi.Role.LIST:
        return
    for child in children(acc):
        yield from walk(child)


def dialog_of(app):
    for window in children(app):
        if window.get_role() == Atspi.Role.DIALOG:
            return window
    return None


def check(dialog):
    """What is missing from the dialog, or None."""
    lists = [a for a in walk(dialog) if a.get_role() == Atspi.Role.LIST]
    items = [[item.get_name() for item in children(l)] for l in lists]
    wanted = [str(n) for n in range(1, 21)]
    if wanted not in items:
        return f"no list holds the items 1 to 20; the lists hold {items}"
    for l in lists:
        for item in children(l):
            if item.get_role() != Atspi.Role.LIST_ITEM:
                return f"an item of a list has the role {item.get_role_name()}"
    buttons = {a.get_name() for a in walk(dialog) if a.get_role() == Atspi.Role.PUSH_BUTTON}
    if not BUTTONS <= buttons:
        return f"buttons missing: {sorted(BUTTONS - buttons)}; found {sorted(buttons)}"
    return None


def cancel(app, dialog, deadline):
    """Presses Cancel through its action; 0 once pickdemo shows no dialog any more."""
    button = next(a for a in walk(dialog) if a.get_role() == Atspi.Role.PUSH_BUTTON and a.get_name() == "Cancel")
    action = button.get_action_iface()
    if action is None or action.get_n_actions() < 1:
        print("atspi: Cancel offers no action", file=sys.stderr)
        return 1
    action.do_action(0)
    while time.monotonic() < deadline:
        if dialog_of(app) is None:
            print("atspi: Cancel pressed through the bus closed the dialog")
            return 0
        time.sleep(0.2)
    print("atspi: the dialog stayed open after Cancel was pressed through the bus", file=sys.stderr)
    return 1


def main():
    deadline = time.monotonic() + float(sys.argv[1])
    why = "pickdemo never appeared on the bus"
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            if app.get_name() != "pickdemo":
                continue
            dialog = dialog_of(app)
            if dialog is None:
                why = "pickdemo shows no dialog on the bus; its windows: " + str(
                    [(w.get_role_name(), w.get_name()) for w in children(app)])
                continue
            why = check(dialog)
            if why is None:
                print("atspi: the dialog shows the 20 items and the buttons " + ", ".join(sorted(BUTTONS)))
                return cancel(app, dialog, deadline)
        time.sleep(0.2)
    print("atspi: " + why, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
