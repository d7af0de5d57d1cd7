#!/usr/bin/python3
# An AT-SPI client, as a screen reader is: finds the notes application and its list, reads the
# name of the list's first cell, keeps the object and listens for name changes, as a reader
# that caches names does; once told the list changed (FILE appears), reads the same cell again.
# Prints the two names and whether the cell's name change was announced.
#
#   read-cell.py FILE
import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

signal_file = sys.argv[1]


def find(node, role, name, depth=0):
    if node is None or depth > 15:
        return None
    if node.get_role() == role and node.get_name() == name:
        return node
    for i in range(node.get_child_count()):
        found = find(node.get_child_at_index(i), role, name, depth + 1)
        if found is not None:
            return found
    return None


def application(name):
    desktop = Atspi.get_desktop(0)
    for _ in range(300):
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                return app
        time.sleep(0.1)
    sys.exit("read-cell: no application named " + name)


table = find(application("notes"), Atspi.Role.TABLE, "Список заметок")
if table is None:
    sys.exit("read-cell: no list named Список заметок")
cell = Atspi.Table.get_accessible_at(table, 0, 0)
before = cell.get_name()

announced = []


def on_event(event):
    if event.source is not None and event.source.get_role() == Atspi.Role.TABLE_CELL:
        announced.append(event.type)


listener = Atspi.EventListener.new(on_event)
listener.register("object:property-change:accessible-name")
print("before=" + before, flush=True)

context = GLib.MainContext.default()
deadline = time.monotonic() + 30
while not os.path.exists(signal_file) and time.monotonic() < deadline:
    context.iteration(False)
    time.sleep(0.02)
# Let the announcements of the change arrive; a reader that hears none keeps the old name.
settle = time.monotonic() + 10
while not announced and time.monotonic() < settle:
    context.iteration(False)
    time.sleep(0.02)
for _ in range(25):
    context.iteration(False)
    time.sleep(0.02)

print("after=" + cell.get_name(), flush=True)
print("announced=" + str(len(announced)), flush=True)
