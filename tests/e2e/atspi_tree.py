# What the AT-SPI clients of these tests share: finding the program and its list in the tree a
# screen reader reads.
import sys
import time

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


def application(name, client):
    desktop = Atspi.get_desktop(0)
    for _ in range(300):
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                return app
        time.sleep(0.1)
    sys.exit(client + ": no application named " + name)


def note_list(client):
    table = find(application("notes", client), Atspi.Role.TABLE, "Список заметок")
    if table is None:
        sys.exit(client + ": no list named Список заметок")
    return table
