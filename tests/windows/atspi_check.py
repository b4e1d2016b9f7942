#!/usr/bin/env python3
"""What a screen reader sees of the program's windows over AT-SPI: each top-level window's role
and name, and the notice a point note reached raises (object:state-changed:showing on a
notification, with the note's name and text). Runs the probe given as its argument on the
session's accessibility bus and exits non-zero on anything else."""
import subprocess
import sys

import pyatspi
from gi.repository import GLib

PROBE = sys.argv[1:]
NOTES = [("Primeira nota", "Texto da primeira nota"), ("Segunda nota", "Outro texto")]

failures = []
seen = []  # (name, description) of each notification that showed


def on_showing(event):
    if not event.detail1:
        return
    try:
        box = event.source
        if box.getRole() == pyatspi.ROLE_NOTIFICATION:
            seen.append((box.name, box.description))
            # Orca says the box's name, then the labels in it that say something else or, with
            # none, its description: a label must not still show the last note's name.
            labels = [x.name for x in box if x is not None and x.getRole() == pyatspi.ROLE_LABEL]
            others = [x for x in labels if x != box.name]
            if others:
                failures.append("notice %r holds the labels %r" % (box.name, others))
    except Exception as error:  # the object may be gone already
        failures.append("reading the event: %s" % error)


def on_change(event):
    pass


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "atspi-probe":
            return app
    return None


def main():
    probe = subprocess.Popen(PROBE, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    if probe.stdout.readline().strip() != "ready":
        print("the probe did not start")
        return 1
    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    # As a screen reader does: the changes of names and descriptions reach the bus (Qt sends
    # only the events someone listens to), and what is read of an object is its latest.
    pyatspi.Registry.registerEventListener(on_change, "object:property-change")
    state = {"step": 0, "tries": 0}

    def step():
        app = find_app()
        if state["step"] == 0:
            if app is None or app.childCount < 2:
                state["tries"] += 1
                if state["tries"] > 100:
                    failures.append("the probe's windows never reached the bus")
                    pyatspi.Registry.stop()
                    return False
                return True
            windows = sorted((w.getRoleName(), w.name) for w in app)
            print("windows:", windows)
            roles = {w.name: w.getRole() for w in app}
            if roles.get("Acompanhamento") != pyatspi.ROLE_FRAME:
                failures.append("the panel is no frame: %s" % windows)
            if pyatspi.ROLE_DIALOG not in roles.values():
                failures.append("the project details are no dialog: %s" % windows)
            state["step"] = 1
            state["tries"] = 0
            return True
        if state["step"] <= len(NOTES):
            name, text = NOTES[state["step"] - 1]
            probe.stdin.write("note %s|%s\n" % (name, text))
            probe.stdin.flush()
            probe.stdout.readline()
            state["step"] += 1
            return True
        # The last notices are on their way for a while.
        state["tries"] += 1
        if all(note in seen for note in NOTES) or state["tries"] > 50:
            pyatspi.Registry.stop()
            return False
        return True

    GLib.timeout_add(100, step)
    GLib.timeout_add(20000, lambda: (failures.append("timed out"), pyatspi.Registry.stop()))
    pyatspi.Registry.start()
    # What came after the last step's notices.
    probe.stdin.write("quit\n")
    probe.stdin.flush()
    probe.wait(10)
    print("notices:", seen)
    for note in NOTES:
        if note not in seen:
            failures.append("no notice for %s" % (note,))
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


sys.exit(main())
