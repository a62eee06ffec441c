#!/usr/bin/python3
# Finds the Duvarivozeza's widgets on the accessibility bus and acts on them
# with the real pointer and keyboard (xdotool), as a technician would.
import subprocess
import sys
import time

import pyatspi


def app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a and 'duvarivozeza' in (a.name or '').lower():
            return a
    sys.exit('programa não encontrado no barramento de acessibilidade')


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find(name, role=None):
    for node in walk(app()):
        if node.name == name and (role is None or node.getRoleName() == role):
            return node
    sys.exit('não encontrado: %s' % name)


def extents(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def xdo(*args):
    subprocess.run(['xdotool', *map(str, args)], check=True)


def click(node):
    x, y, w, h = extents(node)
    xdo('mousemove', x + w // 2, y + h // 2, 'click', 1)
    time.sleep(0.4)


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        pass
    # A list shows its choice as its only selected child.
    try:
        selection = node.querySelection()
        if selection.nSelectedChildren:
            return selection.getSelectedChild(0).name
    except NotImplementedError:
        pass
    for child in walk(node):
        if child is not node and child.getState().contains(pyatspi.STATE_SELECTED):
            return child.name
    return node.name


LETTERS = ('Atkinson Hyperlegible Next', 'Source Sans 3', 'Arial')


def letter_box():
    # On Linux a list's accessible name is its current choice.
    for node in walk(app()):
        if node.getRoleName() == 'combo box' and node.name in LETTERS:
            return node
    sys.exit('lista das letras não encontrada')


def values():
    for label in ('Margem esquerda', 'Margem direita', 'Margem de cima', 'Margem de baixo', 'Tamanho da letra (%)'):
        print('%s: %s' % (label, text_of(find(label, 'text'))))
    print('Letra: %s' % letter_box().name)


def drag_right(percent):
    area = find('Área das legendas')
    x, y, w, h = extents(area)
    # The preview's box lies 2 px inside the widget; the area's right edge is
    # at the box's right edge less the right margin.
    box_w = w - 4
    right_margin = float(text_of(find('Margem direita', 'text')))
    edge = x + 2 + round(box_w * (1 - right_margin / 100)) - 2
    top = float(text_of(find('Margem de cima', 'text')))
    bottom = float(text_of(find('Margem de baixo', 'text')))
    middle = y + 2 + round((h - 4) * (top + (100 - top - bottom) / 2) / 100)
    target = edge - round(box_w * percent / 100)
    print('área em %d,%d %dx%d; puxar de %d para %d (y %d)' % (x, y, w, h, edge, target, middle))
    xdo('mousemove', edge, middle, 'mousedown', 1)
    for step in range(1, 11):
        xdo('mousemove', edge + (target - edge) * step // 10, middle)
        time.sleep(0.05)
    xdo('mouseup', 1)
    time.sleep(0.4)


def type_into(label, value):
    click(find(label, 'text'))
    xdo('key', 'ctrl+a')
    xdo('type', '--delay', '60', value)
    xdo('key', 'Tab')
    time.sleep(0.4)


def letter(name):
    box = letter_box()
    click(box)
    time.sleep(0.5)
    for node in walk(app()):
        if node.name == name and node.getRoleName() in ('list item', 'menu item'):
            click(node)
            return
    sys.exit('letra não encontrada: %s' % name)


def save(path):
    xdo('key', 'ctrl+s')
    time.sleep(1)
    click(find('Sala / local', 'text'))
    xdo('type', '--delay', '40', 'CCB – Grande Auditório')
    click(find('Técnico (nome e contacto)', 'text'))
    xdo('type', '--delay', '40', 'Rui Lopes, 912 345 678')
    click(find('Gravar…', 'push button'))
    time.sleep(1.5)
    # The file dialog proposes "Configuração CCB – Grande Auditório.json";
    # the whole path is typed over it.
    xdo('key', 'ctrl+a')
    xdo('type', '--delay', '30', path)
    xdo('key', 'Return')
    time.sleep(1)


def quit_():
    # Without a window manager the keyboard focus may have gone with the file
    # dialog: a click on the console's empty space brings it back.
    x, y, w, h = extents(find('Área das legendas'))
    xdo('mousemove', x + w // 2, y + h + 120, 'click', 1)
    time.sleep(0.3)
    xdo('key', 'ctrl+q')
    time.sleep(1)


command = sys.argv[1]
if command == 'values':
    values()
elif command == 'drag-right':
    drag_right(float(sys.argv[2]))
elif command == 'type':
    type_into(sys.argv[2], sys.argv[3])
elif command == 'letter':
    letter(sys.argv[2])
elif command == 'save':
    save(sys.argv[2])
elif command == 'quit':
    quit_()
elif command == 'dump':
    for node in walk(app()):
        if node.name:
            print(node.getRoleName(), '|', node.name)
