// The size of the text another X client offers on a selection, read through a connection and a
// window of the program's own: see offered_text.h.
#pragma once

#include "offered_text.h"

namespace x11_selection {

// Where Qt runs on xcb and the X server can be reached.
bool available();

// Converts each text form of selection ("CLIPBOARD", "PRIMARY" or "XdndSelection") onto a window
// of its own and measures it against bound, within wait.
offered_text::Size measure(const char *selection, long long bound, offered_text::Wait &wait);

} // namespace x11_selection
