// Where the window opens: at its fixed place and size wherever that fits the screen's
// available area, and inside that area where it doesn't (a laptop's screen at 125 % or 150 %),
// so that the buttons and the status bar are never below the screen's edge.
#pragma once

#include <QMargins>
#include <QRect>

namespace window_fit {

// Room for the window manager's frame around the window's client area: its title bar above and
// its borders. Not known before the window is shown; this is more than common frames take.
constexpr QMargins frame_allowance{8, 40, 8, 8};

// wanted when the window's client area and its frame fit available; otherwise the window no
// larger than the room inside available, kept at wanted's place as far as it can be.
QRect placed(const QRect &wanted, const QRect &available, const QMargins &frame = frame_allowance);

// False on the platforms that draw into memory (offscreen, minimal): their one screen is a
// fixed stand-in that nobody sees, and the window keeps its own size and place there.
bool has_real_screens();

} // namespace window_fit
