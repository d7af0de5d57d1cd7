// Whether the desktop sets a scale for X11 programs, read before the application object exists,
// so that the way Qt rounds the scale factor can follow it.
#pragma once

namespace desktop_scale {

// True when the program is about to run on an X server whose resources set Xft.dpi, as a
// desktop's settings do (96 at 100 %, 144 at 150 %), or with QT_FONT_DPI, Qt's own way to set
// the same. Such a scale is the user's choice and is
// taken as it is; without it the factor comes from the screen's physical size, which only
// approximates one and is rounded as Qt rounds it. argv is the command line, whose -platform
// may name another platform than X.
bool set_by_desktop(int argc, char **argv);

} // namespace desktop_scale
