#!/usr/bin/python3
# Counts the objects of the application named on the command line that tell
# assistive technology they have the focus, walking its accessibility tree
# as a screen reader does. Writes one line to the file given ("  focados: 1"
# or, when it is not exactly one, "  focados: N: role "name", ...").
import sys

import pyatspi

app_name, out_path = sys.argv[1], sys.argv[2]


def walk(node, depth, found):
    if node is None or depth > 60:
        return
    try:
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            found.append('%s "%s"' % (node.getRoleName(), node.name))
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), depth + 1, found)
    except Exception:
        pass


found = []
desktop = pyatspi.Registry.getDesktop(0)
for i in range(desktop.childCount):
    app = desktop.getChildAtIndex(i)
    if app is not None and app.name == app_name:
        walk(app, 0, found)
with open(out_path, 'a') as out:
    out.write('  focados: %d%s\n' % (len(found), '' if len(found) == 1 else ': ' + ', '.join(found)))
