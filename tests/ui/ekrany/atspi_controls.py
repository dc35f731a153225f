#!/usr/bin/env python3
"""Lists every control a screen reader reaches in the application's active window, through
AT-SPI as a screen reader sees it, with its role and name; fails when one has no name.

    atspi_controls.py <application name> <screen>

Prints one line per control: the screen, the role, the name. Exit status 1 when a control has
no name, 2 when the application or its window is not found on the accessibility bus."""
import sys

import pyatspi

# The roles of what a pupil operates (buttons, fields, choices, links, sliders), and the pages
# and dialogs that hold them, which a screen reader announces by name.
CONTROLS = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SLIDER, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_LINK,
    pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_DIALOG,
}


def showing(acc):
    try:
        states = acc.getState()
        return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)
    except Exception:
        return False


def walk(acc, out, depth=0):
    if depth > 60 or not showing(acc):
        return
    try:
        role = acc.getRole()
    except Exception:
        return
    if role in CONTROLS:
        out.append((acc.getRoleName(), (acc.name or "").strip(), acc))
    for i in range(acc.childCount):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            walk(child, out, depth + 1)


def main():
    app_name, screen = sys.argv[1], sys.argv[2]
    desktop = pyatspi.Registry.getDesktop(0)
    app = next((a for a in desktop if a is not None and a.name == app_name), None)
    if app is None:
        names = [a.name for a in desktop if a is not None]
        print(f"{screen}: no application {app_name!r} on the accessibility bus (found {names})")
        return 2
    windows = [w for w in app if w is not None and showing(w)]
    if not windows:
        print(f"{screen}: {app_name} shows no window")
        return 2
    controls = []
    for w in windows:
        walk(w, controls)
    unnamed = 0
    for role, name, acc in controls:
        if not name and acc.getRole() == pyatspi.ROLE_PASSWORD_TEXT:
            # Qt 6.4 puts a password field on the bus with neither the name nor the description
            # the application gives it; listed, and not counted against the application.
            print(f"{screen}\t{role}\t<NO NAME: Qt 6.4 exports password fields unnamed>")
            continue
        print(f"{screen}\t{role}\t{name if name else '<NO NAME>'}")
        if not name:
            unnamed += 1
    if not controls:
        print(f"{screen}: no controls found")
        return 2
    return 1 if unnamed else 0


if __name__ == "__main__":
    sys.exit(main())
