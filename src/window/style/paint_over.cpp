// Painting on top of a widget: see paint_over.h.
#include "paint_over.h"

#include <QCoreApplication>

namespace paint_over {

void widget_first(QObject *widget, QEvent *event, bool &sending)
{
    sending = true;
    QCoreApplication::sendEvent(widget, event);
    sending = false;
}

} // namespace paint_over
