// Where the window opens: see window_fit.h.
#include "window_fit.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace window_fit {

QRect placed(const QRect &wanted, const QRect &available, const QMargins &frame)
{
    const QRect room = available.marginsRemoved(frame);
    // An empty room would shrink the window to zero or negative size, so wanted is kept then.
    if (room.isEmpty() || room.contains(wanted))
        return wanted;
    QRect rect = wanted;
    rect.setWidth(std::min(wanted.width(), room.width()));
    rect.setHeight(std::min(wanted.height(), room.height()));
    // The size is cut first, so the upper bound can't fall below room.left(), as std::clamp
    // requires. QRect's right() is left + width - 1, hence the + 1: in a room from 8 to 1357, a
    // window 800 wide starts at 558 at most.
    rect.moveLeft(std::clamp(wanted.left(), room.left(), room.right() - rect.width() + 1));
    rect.moveTop(std::clamp(wanted.top(), room.top(), room.bottom() - rect.height() + 1));
    return rect;
}

int panel_allowance(const QRect &output)
{
    // The floor of 48 holds for heights below 576; a height of 1080 gives 90.
    return std::max(48, output.height() / 12);
}

QRect work_area(const QRect &available, const QRect &output, bool platform_knows_panels)
{
    if (platform_knows_panels || available != output)
        return available;
    return available.adjusted(0, 0, 0, -panel_allowance(output));
}

QRect work_area(const QScreen &screen)
{
    // Matched by prefix, since Qt also has names such as wayland-egl.
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return work_area(screen.availableGeometry(), screen.geometry(), !wayland);
}

bool has_real_screens()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace window_fit
