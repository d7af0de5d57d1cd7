#!/usr/bin/python3
# An AT-SPI client that reads the states a screen reader trusts: whether the list is focusable
# and focused, and which of its cells report the focus. Prints one line:
#   focusable=1 focused=0 focused_cells=0 names=
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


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


desktop = Atspi.get_desktop(0)
app = next((desktop.get_child_at_index(i) for i in range(desktop.get_child_count())
            if desktop.get_child_at_index(i).get_name() == "notes"), None)
if app is None:
    sys.exit("read-states: no application named notes")
table = find(app, Atspi.Role.TABLE, "Список заметок")
if table is None:
    sys.exit("read-states: no list named Список заметок")
states = table.get_state_set()
focused = []
for row in range(Atspi.Table.get_n_rows(table)):
    for column in range(Atspi.Table.get_n_columns(table)):
        cell = Atspi.Table.get_accessible_at(table, row, column)
        if cell.get_state_set().contains(Atspi.StateType.FOCUSED):
            focused.append(cell.get_name())
print("focusable=%d focused=%d focused_cells=%d names=%s" % (
    states.contains(Atspi.StateType.FOCUSABLE), states.contains(Atspi.StateType.FOCUSED),
    len(focused), "|".join(focused)), flush=True)
