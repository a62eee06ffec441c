#!/usr/bin/python3
# Writes what a screen reader is told, as it comes over the accessibility bus:
# where the focus goes (with the dialog it lands in, once per dialog) and each
# notification shown. Appends to the file given, one line each, after the
# step markers the walking script writes there.
import sys

import pyatspi

out = open(sys.argv[1], 'a', buffering=1)
last_dialog = [None]


def line(text):
    out.write(text.replace('\n', ' ') + '\n')


def dialog_of(node):
    while node is not None:
        try:
            if node.getRoleName() == 'dialog':
                return node
            node = node.parent
        except Exception:
            return None
    return None


def on_focus(event):
    if not event.detail1:
        return
    node = event.source
    dialog = dialog_of(node)
    if dialog is not None and dialog != last_dialog[0]:
        told = dialog.name
        if dialog.description:
            told += ' — ' + dialog.description
        line('  diálogo: ' + told)
    last_dialog[0] = dialog
    line('  foco: %s (%s)' % (node.name, node.getRoleName()))


def on_showing(event):
    if event.detail1 and event.source.getRoleName() == 'notification':
        line('  fala: ' + event.source.name)


# Listened to, as a screen reader does, so the names read are the new ones.
pyatspi.Registry.registerEventListener(lambda event: None, 'object:property-change:accessible-name')
pyatspi.Registry.registerEventListener(on_focus, 'object:state-changed:focused')
pyatspi.Registry.registerEventListener(on_showing, 'object:state-changed:showing')
pyatspi.Registry.start()
