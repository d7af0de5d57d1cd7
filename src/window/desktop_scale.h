// Whether the desktop sets a scale, read before the application object exists, so that the
// way Qt rounds the scale factor can follow it; and which platform Qt will run on, decided as
// Qt decides it, so that no server is asked that Qt won't use.
#pragma once

namespace desktop_scale {

enum class Platform { x11, wayland, other };

// The platform Qt 5 starts on: the -platform argument, else QT_QPA_PLATFORM, else the session
// type (XDG_SESSION_TYPE wayland, with a Wayland display to reach), else X11. Of a list
// ("wayland;xcb") the first, which Qt tries first.
Platform platform_qt_uses(int argc, char **argv);

// True when the desktop's font DPI sets the scale, as a desktop's settings do (96 at 100 %, 144
// at 150 %): QT_FONT_DPI, Qt's own way, on either platform; Plasma's QT_WAYLAND_FORCE_DPI on
// Wayland; Xft.dpi in the X server's resources on X11. Such a scale is the user's choice and is
// taken as it is; without it the factor comes from the screen, which only approximates one, and
// is rounded as Qt rounds it. Never connects to an X server when Qt will run on Wayland.
bool set_by_desktop(int argc, char **argv);

} // namespace desktop_scale
