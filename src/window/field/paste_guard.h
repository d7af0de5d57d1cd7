// A paste or drop far larger than a note is refused before Qt turns its bytes into text: a
// QString can't hold 2 GB (Qt aborts), and a text field takes minutes to lay out hundreds of
// megabytes. The note field checks in its own insertFromMimeData; the search field, a plain
// QLineEdit, through this event filter on each way text comes into it.
#pragma once

#include <QObject>

class QLineEdit;
class QMimeData;
class QWidget;

namespace paste_guard {

// Whether source may be taken into a field; warns over field's window and returns false when
// it is too large.
bool accept(QWidget *field, const QMimeData *source);

// Watches field's paste keys, middle click, drops and context menu.
void install(QLineEdit *field);

} // namespace paste_guard
