// The size of what another program offers: see offered_text.h.
#include "offered_text.h"

#include "wayland_offer.h"
#include "x11_selection.h"

#include <QByteArray>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <poll.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

namespace offered_text {

namespace {

// How long the other program may take before the wait cursor shows.
constexpr std::chrono::milliseconds moment{150};

// The wait cursor, put on at once: the event loop that would send it to the display server is
// the one this wait holds up.
void show_wait_cursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (!native)
        return;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto *connection = static_cast<xcb_connection_t *>(
                native->nativeResourceForIntegration(QByteArrayLiteral("connection"))))
            xcb_flush(connection);
    } else if (auto *display = static_cast<wl_display *>(
                   native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")))) {
        wl_display_flush(display);
    }
}

} // namespace

Wait::Wait(Clock::time_point deadline, std::function<void()> slow)
    : deadline_(deadline), slow_(std::move(slow))
{}

bool Wait::until_readable(int fd)
{
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline_)
            return false;
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - now);
        if (!told_slow_)
            left = std::min(left, moment);
        pollfd watched{fd, POLLIN, 0};
        const int ready = poll(&watched, 1, int(left.count()));
        if (ready > 0)
            return true;
        if (ready == 0 && !told_slow_) {
            told_slow_ = true;
            slow_();
        }
    }
}

bool is_text_form(const QByteArray &name)
{
    return name.startsWith("text/") || name == "UTF8_STRING" || name == "STRING" ||
           name == "TEXT" || name == "COMPOUND_TEXT" || name == "C_STRING" ||
           name == "application/x-qrichtext";
}

Size measure(Source source, long long bound)
{
    // The program's own copy is in its memory, already a string.
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if ((source == Source::clipboard && clipboard->ownsClipboard()) ||
        (source == Source::selection && clipboard->ownsSelection()))
        return Size::unknown;

    bool cursor_shown = false;
    Wait wait(Wait::Clock::now() + longest_wait, [&cursor_shown] {
        show_wait_cursor();
        cursor_shown = true;
    });
    Size size = Size::unknown;
    if (wayland_offer::available(source)) {
        size = wayland_offer::measure(source, bound, wait);
    } else if (x11_selection::available()) {
        const char *selection = source == Source::clipboard   ? "CLIPBOARD"
                                : source == Source::selection ? "PRIMARY"
                                                              : "XdndSelection";
        size = x11_selection::measure(selection, bound, wait);
    }
    if (cursor_shown)
        QGuiApplication::restoreOverrideCursor();
    return size;
}

} // namespace offered_text
