#!/usr/bin/python3
"""Prints, as JSON, what a screen reader reads over the accessibility bus of one top-level
window of a running program: each object's role, name, description, states and value, with
its children. The window is looked for until it shows, for at most a minute.

Usage: tree.py PID WINDOW-NAME
Exit status: 0 with the tree on standard output, 2 when the window never showed, 77 when
pyatspi is not installed.
"""

import json
import sys
import time

try:
    import pyatspi
except ImportError:
    print("pyatspi (python3-pyatspi) is not installed", file=sys.stderr)
    sys.exit(77)

# The states a reader of the program's windows cares about.
STATES = {
    pyatspi.STATE_FOCUSABLE: "focusable",
    pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_SHOWING: "showing",
    pyatspi.STATE_CHECKED: "checked",
    pyatspi.STATE_ENABLED: "enabled",
}


def node(accessible, depth=0):
    states = accessible.getState()
    result = {
        "role": accessible.getRoleName(),
        "name": accessible.name,
        "description": accessible.description,
        "states": [word for state, word in STATES.items() if states.contains(state)],
        "children": [],
    }
    try:
        result["value"] = accessible.queryValue().currentValue
    except NotImplementedError:
        pass
    if depth < 12:
        for i in range(accessible.childCount):
            child = accessible.getChildAtIndex(i)
            if child is not None:
                result["children"].append(node(child, depth + 1))
    return result


def window_of(pid, name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.get_process_id() != pid:
            continue
        for j in range(app.childCount):
            window = app.getChildAtIndex(j)
            if (window is not None and window.name == name
                    and window.getState().contains(pyatspi.STATE_SHOWING)):
                return app, window
    return None, None


def main():
    pid, name = int(sys.argv[1]), sys.argv[2]
    deadline = time.monotonic() + 60
    while True:
        try:
            app, window = window_of(pid, name)
        except Exception:  # the program's side of the bus is still coming up
            app, window = None, None
        if window is not None:
            break
        if time.monotonic() > deadline:
            print("no window named %r showed" % name, file=sys.stderr)
            sys.exit(2)
        time.sleep(0.1)
    json.dump({"application": app.name, "window": node(window)}, sys.stdout,
              ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main()
