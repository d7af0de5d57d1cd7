// Where the window opens: at its fixed place and size wherever that fits the screen's
// available area, and inside that area where it doesn't (a laptop's screen at 125 % or 150 %),
// so that the buttons and the status bar are never below the screen's edge.
#pragma once

#include <QMargins>
#include <QRect>

class QScreen;

namespace window_fit {

// Room for the window manager's frame around the window's client area: its title bar above and
// its borders. Not known before the window is shown; this is more than common frames take.
constexpr QMargins frame_allowance{8, 40, 8, 8};

// wanted when the window's client area and its frame fit available; otherwise the window no
// larger than the room inside available, kept at wanted's place as far as it can be.
QRect placed(const QRect &wanted, const QRect &available, const QMargins &frame = frame_allowance);

// The screen's area free of panels as the platform tells it. Wayland tells a program nothing of
// panels or of its place, so there the area Qt reports is the whole output: a share of its
// height is kept for a panel, wherever the compositor has put one, unless the compositor did
// report a smaller area.
QRect work_area(const QRect &available, const QRect &output, bool platform_knows_panels);
QRect work_area(const QScreen &screen);

// The room kept for a panel where the platform can't tell: a twelfth of the output's height
// (Plasma's panel is 44 pixels, GNOME's bar 32 and its dash more), never less than 48.
int panel_allowance(const QRect &output);

// False on the platforms that draw into memory (offscreen, minimal): their one screen is a
// fixed stand-in that nobody sees, and the window keeps its own size and place there.
bool has_real_screens();

} // namespace window_fit
