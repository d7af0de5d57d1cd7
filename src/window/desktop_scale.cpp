// Whether the desktop sets a scale for X11 programs: see desktop_scale.h.
#include "desktop_scale.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <xcb/xcb.h>

namespace desktop_scale {

namespace {

// A variable set to an empty string counts as not set.
bool is_set(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value;
}

// Whether the X server's resources, as xrdb leaves them on the root window (which Qt reads
// too), set Xft.dpi.
bool x_resources_set_dpi()
{
    // A connection of our own, to the server DISPLAY names, since Qt has none yet. xcb_connect
    // returns an object even on failure, so the error is asked for separately and the object is
    // released at the end either way.
    int screen_number = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screen_number);
    bool found = false;
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // Steps to the screen DISPLAY names: for ":0.1" the number is 1, so one step is made. The
        // count left in rem stops it at the last screen.
        for (int i = 0; i < screen_number && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem > 0) {
            // The length is in units of four bytes: 1 << 20 of them allow 4 MiB of resources.
            const xcb_get_property_cookie_t cookie =
                xcb_get_property(connection, 0, screens.data->root, XCB_ATOM_RESOURCE_MANAGER,
                                 XCB_ATOM_STRING, 0, 1 << 20);
            if (xcb_get_property_reply_t *reply =
                    xcb_get_property_reply(connection, cookie, nullptr)) {
                const std::string resources(
                    static_cast<const char *>(xcb_get_property_value(reply)),
                    static_cast<std::size_t>(xcb_get_property_value_length(reply)));
                // The name must begin a line, the first or a later one, so "*Xft.dpi:" or a
                // commented "!Xft.dpi:" does not count.
                found = resources.rfind("Xft.dpi:", 0) == 0 ||
                        resources.find("\nXft.dpi:") != std::string::npos;
                std::free(reply);
            }
        }
    }
    xcb_disconnect(connection);
    return found;
}

} // namespace

Platform platform_qt_uses(int argc, char **argv)
{
    std::string platform;
    if (const char *named = std::getenv("QT_QPA_PLATFORM"); named && *named)
        platform = named;
    else if (const char *session = std::getenv("XDG_SESSION_TYPE");
             session && std::strcmp(session, "wayland") == 0 && is_set("WAYLAND_DISPLAY"))
        platform = "wayland";
    // Read after the environment so that the argument overrides it; of several the last wins. The
    // loop ends one short of the last argument, so a closing "-platform" without a value is
    // ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0)
            platform = argv[i + 1];
    }
    // Without a semicolon find gives npos, and substr keeps the whole name. The tests below
    // compare the beginning, so "wayland-egl" counts as Wayland and "xcb:" with options as X11.
    platform = platform.substr(0, platform.find(';'));
    if (platform.empty() || platform.rfind("xcb", 0) == 0)
        return Platform::x11;
    if (platform.rfind("wayland", 0) == 0)
        return Platform::wayland;
    return Platform::other;
}

bool set_by_desktop(int argc, char **argv)
{
    switch (platform_qt_uses(argc, argv)) {
    case Platform::other:
        return false;
    case Platform::wayland:
        // "physical" asks for the screen's own DPI, which is no choice of the user's.
        if (const char *forced = std::getenv("QT_WAYLAND_FORCE_DPI");
            forced && *forced && std::strcmp(forced, "physical") != 0)
            return true;
        // Also reached when QT_WAYLAND_FORCE_DPI is "physical": that value alone doesn't rule out
        // a scale set by Qt's own variable.
        return is_set("QT_FONT_DPI");
    case Platform::x11:
        if (!is_set("DISPLAY"))
            return false;
        // The variable is tested first, which spares a connection to the server where it is set.
        return is_set("QT_FONT_DPI") || x_resources_set_dpi();
    }
    return false;
}

} // namespace desktop_scale
