// What the end-to-end test needs of X that xdotool can't do:
//   e2e_helper close WINDOW  asks the window to close as a window manager would (WM_DELETE_WINDOW)
//   e2e_helper shot FILE [WINDOW]  saves a screenshot of the window, or of the screen, as PNG
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int close_window(unsigned long window)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "e2e_helper: cannot open the display\n");
        return 1;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

int screenshot(int argc, char *argv[], const char *file, unsigned long window)
{
    QGuiApplication app(argc, argv);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window);
    return shot.save(QString::fromLocal8Bit(file), "PNG") ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "close") == 0)
        return close_window(std::strtoul(argv[2], nullptr, 0));
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "shot") == 0)
        return screenshot(argc, argv, argv[2], argc == 4 ? std::strtoul(argv[3], nullptr, 0) : 0);
    std::fprintf(stderr, "usage: e2e_helper close WINDOW | shot FILE [WINDOW]\n");
    return 2;
}
