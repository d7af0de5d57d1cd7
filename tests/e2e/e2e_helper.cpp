// What the end-to-end test needs of X that xdotool does not do reliably:
//   e2e_helper type TEXT            types TEXT with real key events, any letters included
//   e2e_helper close WINDOW         asks the window to close as a window manager would
//   e2e_helper shot FILE [WINDOW]   saves a screenshot of the window, or the screen, as PNG
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

namespace {

struct DisplayHandle
{
    Display *display = XOpenDisplay(nullptr);
    ~DisplayHandle()
    {
        if (display)
            XCloseDisplay(display);
    }
};

KeySym keysym_for(char32_t c)
{
    // Latin-1 characters are their own keysyms; everything else has a Unicode keysym.
    return c < 0x100 ? static_cast<KeySym>(c) : static_cast<KeySym>(0x01000000 | c);
}

// xdotool binds a letter missing from the keymap only for the moment of its key press, and a
// program under load reads the key after the binding is gone. Here every missing letter gets a
// key of its own, bound once and left bound, on both levels so that Shift plays no part.
bool bind_missing(Display *display, const std::vector<KeySym> &symbols)
{
    int min_keycode = 0;
    int max_keycode = 0;
    XDisplayKeycodes(display, &min_keycode, &max_keycode);
    int per_keycode = 0;
    KeySym *map = XGetKeyboardMapping(display, static_cast<KeyCode>(min_keycode),
                                      max_keycode - min_keycode + 1, &per_keycode);
    std::vector<int> spare;
    for (int keycode = min_keycode; keycode <= max_keycode; ++keycode) {
        bool empty = true;
        for (int level = 0; level < per_keycode; ++level)
            empty = empty && map[(keycode - min_keycode) * per_keycode + level] == NoSymbol;
        if (empty)
            spare.push_back(keycode);
    }
    XFree(map);

    std::size_t next = 0;
    for (const KeySym symbol : symbols) {
        if (XKeysymToKeycode(display, symbol) != 0)
            continue;
        if (next == spare.size()) {
            std::fprintf(stderr, "e2e_helper: no spare key left for keysym 0x%lx\n", symbol);
            return false;
        }
        KeySym both[2] = {symbol, symbol};
        XChangeKeyboardMapping(display, spare[next++], 2, both, 1);
        XSync(display, False);
    }
    return true;
}

int type_text(const char *utf8)
{
    DisplayHandle x;
    if (!x.display)
        return 1;
    std::vector<KeySym> symbols;
    for (const uint c : QString::fromUtf8(utf8).toUcs4())
        symbols.push_back(keysym_for(c));
    if (!bind_missing(x.display, symbols))
        return 1;

    const KeyCode shift = XKeysymToKeycode(x.display, XK_Shift_L);
    for (const KeySym symbol : symbols) {
        const KeyCode keycode = XKeysymToKeycode(x.display, symbol);
        const bool shifted = XkbKeycodeToKeysym(x.display, keycode, 0, 0) != symbol;
        if (shifted)
            XTestFakeKeyEvent(x.display, shift, True, CurrentTime);
        XTestFakeKeyEvent(x.display, keycode, True, CurrentTime);
        XTestFakeKeyEvent(x.display, keycode, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(x.display, shift, False, CurrentTime);
        XSync(x.display, False);
        // A typist's pace; the program's queue keeps the order whatever the pace.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

int close_window(unsigned long window)
{
    DisplayHandle x;
    if (!x.display)
        return 1;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x.display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x.display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x.display, window, False, NoEventMask, &event);
    XSync(x.display, False);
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
    if (argc == 3 && std::strcmp(argv[1], "type") == 0)
        return type_text(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "close") == 0)
        return close_window(std::strtoul(argv[2], nullptr, 0));
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "shot") == 0)
        return screenshot(argc, argv, argv[2], argc == 4 ? std::strtoul(argv[3], nullptr, 0) : 0);
    std::fprintf(stderr, "usage: e2e_helper type TEXT | close WINDOW | shot FILE [WINDOW]\n");
    return 2;
}
