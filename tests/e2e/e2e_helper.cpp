// What the end-to-end test needs of X that xdotool does not do reliably:
//   e2e_helper type TEXT            types TEXT with real key events, any letters included
//   e2e_helper close WINDOW         asks the window to close as a window manager would
//   e2e_helper shot FILE [WINDOW]   saves a screenshot of the window, or the screen, as PNG
//   e2e_helper tinted FILE X Y W H  counts the light, coloured pixels in that rectangle of a
//                                   screenshot: the tint under a search hit, not plain text
//   e2e_helper offer FILE           holds FILE's text on the clipboard, as a program the user
//                                   copied from does, until another program takes it over
//   e2e_helper clipboard            prints the clipboard's text
//   e2e_helper root-property NAME VALUE
//                                   sets a text property of the root window (xprop's -set
//                                   is lost when the server resets as its client leaves)
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QTimer>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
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
// key of its own, bound once and left bound: two letters to a key, one without Shift and one
// with it, so that a long text of many letters still finds room.
struct Stroke
{
    KeyCode keycode = 0;
    bool shifted = false;
};

bool strokes_for(Display *display, const std::vector<KeySym> &symbols,
                 std::map<KeySym, Stroke> &strokes)
{
    int min_keycode = 0;
    int max_keycode = 0;
    XDisplayKeycodes(display, &min_keycode, &max_keycode);
    int per_keycode = 0;
    KeySym *map = XGetKeyboardMapping(display, static_cast<KeyCode>(min_keycode),
                                      max_keycode - min_keycode + 1, &per_keycode);
    std::vector<int> spare;
    for (int keycode = min_keycode; keycode <= max_keycode; ++keycode) {
        const KeySym *levels = map + (keycode - min_keycode) * per_keycode;
        bool empty = true;
        for (int level = 0; level < per_keycode; ++level) {
            empty = empty && levels[level] == NoSymbol;
            // The first two levels are the plain and the shifted one.
            if (level < 2 && levels[level] != NoSymbol && !strokes.count(levels[level]))
                strokes[levels[level]] = {static_cast<KeyCode>(keycode), level == 1};
        }
        if (empty)
            spare.push_back(keycode);
    }
    XFree(map);

    std::vector<KeySym> missing;
    for (const KeySym symbol : symbols) {
        if (!strokes.count(symbol) &&
            std::find(missing.begin(), missing.end(), symbol) == missing.end())
            missing.push_back(symbol);
    }
    for (std::size_t i = 0; i < missing.size(); i += 2) {
        if (spare.empty()) {
            std::fprintf(stderr, "e2e_helper: no spare key left for keysym 0x%lx\n", missing[i]);
            return false;
        }
        const auto keycode = static_cast<KeyCode>(spare.back());
        spare.pop_back();
        KeySym pair[2] = {missing[i], i + 1 < missing.size() ? missing[i + 1] : missing[i]};
        XChangeKeyboardMapping(display, keycode, 2, pair, 1);
        strokes[pair[0]] = {keycode, false};
        if (pair[1] != pair[0])
            strokes[pair[1]] = {keycode, true};
    }
    XSync(display, False);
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
    std::map<KeySym, Stroke> strokes;
    if (!strokes_for(x.display, symbols, strokes))
        return 1;

    const KeyCode shift = XKeysymToKeycode(x.display, XK_Shift_L);
    for (const KeySym symbol : symbols) {
        const Stroke stroke = strokes.at(symbol);
        if (stroke.shifted)
            XTestFakeKeyEvent(x.display, shift, True, CurrentTime);
        XTestFakeKeyEvent(x.display, stroke.keycode, True, CurrentTime);
        XTestFakeKeyEvent(x.display, stroke.keycode, False, CurrentTime);
        if (stroke.shifted)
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

int offer(int argc, char *argv[], const char *file)
{
    QGuiApplication app(argc, argv);
    QFile text(QString::fromLocal8Bit(file));
    if (!text.open(QIODevice::ReadOnly))
        return 1;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QString::fromUtf8(text.readAll()));
    // Serving the text needs the event loop; it ends when the text is replaced, or after a
    // minute in case nobody ever copies anything.
    QObject::connect(clipboard, &QClipboard::dataChanged, &app, &QGuiApplication::quit);
    QTimer::singleShot(60000, &app, &QGuiApplication::quit);
    std::printf("offered\n");
    std::fflush(stdout);
    return app.exec();
}

int print_clipboard(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    std::fputs(QGuiApplication::clipboard()->text().toUtf8().constData(), stdout);
    return 0;
}

int tinted(const char *file, const QRect &area)
{
    const QImage image(QString::fromLocal8Bit(file));
    if (image.isNull())
        return 2;
    const QRect inside = area & image.rect();
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int low = std::min({pixel.red(), pixel.green(), pixel.blue()});
            const int high = std::max({pixel.red(), pixel.green(), pixel.blue()});
            // Black or grey text on a white ground is not coloured.
            count += low > 150 && high - low > 25;
        }
    }
    std::printf("%d\n", count);
    return 0;
}

int set_root_property(const char *name, const char *value)
{
    DisplayHandle x;
    if (!x.display)
        return 1;
    const Atom atom = XInternAtom(x.display, name, False);
    XChangeProperty(x.display, DefaultRootWindow(x.display), atom, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(value),
                    static_cast<int>(std::strlen(value)));
    XSync(x.display, False);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "root-property") == 0)
        return set_root_property(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "type") == 0)
        return type_text(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "close") == 0)
        return close_window(std::strtoul(argv[2], nullptr, 0));
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "shot") == 0)
        return screenshot(argc, argv, argv[2], argc == 4 ? std::strtoul(argv[3], nullptr, 0) : 0);
    if (argc == 3 && std::strcmp(argv[1], "offer") == 0)
        return offer(argc, argv, argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "clipboard") == 0)
        return print_clipboard(argc, argv);
    if (argc == 7 && std::strcmp(argv[1], "tinted") == 0)
        return tinted(argv[2], QRect(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                                     std::atoi(argv[6])));
    std::fprintf(stderr, "usage: e2e_helper type TEXT | close WINDOW | shot FILE [WINDOW] | "
                         "offer FILE | clipboard | tinted FILE X Y W H\n");
    return 2;
}
