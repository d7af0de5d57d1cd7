#!/usr/bin/python3
# An AT-SPI client that reads the states a screen reader trusts: whether the list is focusable
# and focused, and which of its cells report the focus. Prints one line:
#   focusable=1 focused=0 focused_cells=0 names=
from atspi_tree import Atspi, note_list

table = note_list("read-states")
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
