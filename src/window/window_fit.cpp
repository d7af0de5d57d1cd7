// Where the window opens: see window_fit.h.
#include "window_fit.h"

#include <QGuiApplication>

#include <algorithm>

namespace window_fit {

QRect placed(const QRect &wanted, const QRect &available, const QMargins &frame)
{
    const QRect room = available.marginsRemoved(frame);
    if (room.isEmpty() || room.contains(wanted))
        return wanted;
    QRect rect = wanted;
    rect.setWidth(std::min(wanted.width(), room.width()));
    rect.setHeight(std::min(wanted.height(), room.height()));
    rect.moveLeft(std::clamp(wanted.left(), room.left(), room.right() - rect.width() + 1));
    rect.moveTop(std::clamp(wanted.top(), room.top(), room.bottom() - rect.height() + 1));
    return rect;
}

bool has_real_screens()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace window_fit
