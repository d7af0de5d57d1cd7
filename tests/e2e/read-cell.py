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

from atspi_tree import Atspi, note_list
from gi.repository import GLib

signal_file = sys.argv[1]
table = note_list("read-cell")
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
