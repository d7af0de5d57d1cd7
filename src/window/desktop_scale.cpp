// Whether the desktop sets a scale for X11 programs: see desktop_scale.h.
#include "desktop_scale.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <xcb/xcb.h>

namespace desktop_scale {

namespace {

bool runs_on_x(int argc, char **argv)
{
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0)
            platform = argv[i + 1];
    }
    if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0)
        return false;
    const char *display = std::getenv("DISPLAY");
    return display && *display;
}

} // namespace

bool set_by_desktop(int argc, char **argv)
{
    if (!runs_on_x(argc, argv))
        return false;
    // Qt's own way to set the same: a choice made on purpose.
    if (const char *font_dpi = std::getenv("QT_FONT_DPI"); font_dpi && *font_dpi)
        return true;
    int screen_number = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screen_number);
    bool found = false;
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screen_number && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem > 0) {
            // The resources as xrdb leaves them on the root window, which Qt reads too.
            const xcb_get_property_cookie_t cookie =
                xcb_get_property(connection, 0, screens.data->root, XCB_ATOM_RESOURCE_MANAGER,
                                 XCB_ATOM_STRING, 0, 1 << 20);
            if (xcb_get_property_reply_t *reply =
                    xcb_get_property_reply(connection, cookie, nullptr)) {
                const std::string resources(
                    static_cast<const char *>(xcb_get_property_value(reply)),
                    static_cast<std::size_t>(xcb_get_property_value_length(reply)));
                found = resources.rfind("Xft.dpi:", 0) == 0 ||
                        resources.find("\nXft.dpi:") != std::string::npos;
                std::free(reply);
            }
        }
    }
    xcb_disconnect(connection);
    return found;
}

} // namespace desktop_scale
