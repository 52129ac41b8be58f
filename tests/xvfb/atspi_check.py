# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
"""Reads and drives the running program through the accessibility bus (AT-SPI), as a screen
reader does. Run with the system Python, which has pyatspi.

  atspi_check.py tree                  every focusable or actionable control has a name; the
                                       window is a frame; prints each control as role|name
  atspi_check.py value NAME            prints current|minimum|maximum|step of the named control
  atspi_check.py act NAME ACTION [N]   runs the named control's action N times (default 1)
  atspi_check.py describe NAME         prints the named control's description
  atspi_check.py hear NAME ACTION N    runs the action N times while listening, as a screen
                                       reader does (once a step there and back was heard);
                                       prints how many value changes the control announced
                                       and its value then
"""
import sys
import time

import pyatspi


def application():
    for _ in range(200):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "Kantora":
                return app
        time.sleep(0.1)
    sys.exit("no application Kantora on the accessibility bus")


def walk(node, seen):
    seen.append(node)
    for child in node:
        if child is not None:
            walk(child, seen)
    return seen


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def find(name):
    # The tree is built as the window comes up; wait for the control to be there.
    for _ in range(100):
        for node in walk(application(), []):
            if node.name == name and node.getRoleName() != "label":
                return node
        time.sleep(0.1)
    sys.exit("no control named %r" % name)


def tree():
    app = application()
    frames = [child for child in app if child is not None]
    if not frames or frames[0].getRoleName() != "frame" or frames[0].name != "Kantora":
        sys.exit("the window is not a frame named Kantora: %r" %
                 [(f.getRoleName(), f.name) for f in frames])
    unnamed = []
    controls = 0
    for node in walk(app, []):
        focusable = node.getState().contains(pyatspi.STATE_FOCUSABLE)
        acts = actions(node)
        if not (focusable or acts):
            continue
        controls += 1
        if not node.name.strip():
            unnamed.append("%s with actions %s" % (node.getRoleName(), acts))
        print("%s|%s" % (node.getRoleName(), node.name))
    if unnamed:
        sys.exit("controls without a name: " + "; ".join(unnamed))
    if controls == 0:
        sys.exit("no control found")


def value(name):
    node = find(name)
    v = node.queryValue()
    print("%g|%g|%g|%g" % (v.currentValue, v.minimumValue, v.maximumValue, v.minimumIncrement))


def act(name, action, times):
    node = find(name)
    names = actions(node)
    if action not in names:
        sys.exit("%r has no action %r, only %s" % (name, action, names))
    for _ in range(times):
        if not node.queryAction().doAction(names.index(action)):
            sys.exit("action %r of %r failed" % (action, name))


def hear(name, action, times):
    from gi.repository import GLib

    node = find(name)
    announced = []

    def heard(event):
        if event.source == node:
            announced.append(event)

    def wait_until(done, seconds):
        # Runs the loop until done() holds, at most that long; a loaded machine delivers late.
        loop = GLib.MainLoop()
        start = time.monotonic()

        def check():
            if done() or time.monotonic() - start > seconds:
                loop.quit()
                return False
            return True

        GLib.timeout_add(50, check)
        loop.run()

    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-value")
    # The program learns of a new listener through the registry, some time after it registered,
    # and a loaded machine takes longer: steps there and back until one is heard, so that none
    # of the counted steps is lost to that delay.
    inverse = {"Increase": "Decrease", "Decrease": "Increase"}[action]
    for _ in range(6):
        act(name, action, 1)
        act(name, inverse, 1)
        wait_until(lambda: announced, 5)
        if announced:
            break
    if not announced:
        sys.exit("the program announced no change of %r" % name)
    wait_until(lambda: len(announced) >= 2, 20)
    announced.clear()
    act(name, action, times)
    wait_until(lambda: len(announced) >= times, 20)
    # A moment more for announcements beyond the steps taken.
    wait_until(lambda: False, 0.5)
    pyatspi.Registry.deregisterEventListener(heard, "object:property-change:accessible-value")
    print("%d %g" % (len(announced), node.queryValue().currentValue))


def main(argv):
    if argv[1:2] == ["tree"]:
        tree()
    elif argv[1:2] == ["value"] and len(argv) == 3:
        value(argv[2])
    elif argv[1:2] == ["act"] and len(argv) in (4, 5):
        act(argv[2], argv[3], int(argv[4]) if len(argv) == 5 else 1)
    elif argv[1:2] == ["hear"] and len(argv) == 5:
        hear(argv[2], argv[3], int(argv[4]))
    elif argv[1:2] == ["describe"] and len(argv) == 3:
        print(find(argv[2]).description)
    else:
        sys.exit(__doc__)


main(sys.argv)
