// The size of the text another Wayland client offers, read from a data device of the program's
// own: see offered_text.h.
#pragma once

#include "offered_text.h"

namespace wayland_offer {

// Makes the program's own data device on Qt's Wayland display and seat, so that it hears of
// each new clipboard offer as Qt does. Nothing elsewhere.
void start();

// Where start() made the device.
bool available(offered_text::Source source);

// Receives each text form of the clipboard's offer or the drag's into a pipe read up to one
// byte past bound, then closed, within wait.
offered_text::Size measure(offered_text::Source source, long long bound, offered_text::Wait &wait);

} // namespace wayland_offer
