// Painting on top of a widget from an event filter: the widget paints first, then the filter.
#pragma once

class QEvent;
class QObject;

namespace paint_over {

// Delivers the paint event to widget now, so that whatever the caller paints after it lies on
// top. sending is set while the event goes round again, and the caller's filter lets the event
// through while it is; the caller then returns true, the event being handled.
void widget_first(QObject *widget, QEvent *event, bool &sending);

} // namespace paint_over
