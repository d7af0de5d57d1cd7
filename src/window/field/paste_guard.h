// A paste or drop far larger than a note is refused before Qt turns its bytes into text: a
// QString can't hold 2 GB (Qt aborts), and a text field takes minutes to lay out hundreds of
// megabytes. Text from another program is measured through the display server before Qt reads
// it (offered_text.h), with one short wait for a program that doesn't answer; the program's own
// text, and any where no such path is, by its size in memory. A paste the search field would
// cut at its maximum length is refused too. The note field checks in its own
// insertFromMimeData; the search field, a plain QLineEdit, through this event filter on each
// way text comes into it.
#pragma once

#include <QObject>

#include <functional>

class QLineEdit;
class QMenu;
class QMimeData;
class QWidget;

namespace paste_guard {

// Whether source may be taken into field: it is the clipboard's, X11's selection's or, while
// dropped is set, the drop's. Warns over field's window and returns false when it is too large
// for the field; tells the window's teller and returns false when the program offering it
// didn't hand it over.
bool accept(QWidget *field, const QMimeData *source, bool dropped = false);

// Whether source, the clipboard's or the selection's, may be pasted without a refusal: measured
// as accept() measures it, saying nothing. For a menu's Paste, which a refusal leaves enabled.
bool fits(const QMimeData *source);

// Ties what fits() found to menu, a menu deleted when it closes: while it lasts, a clipboard
// whose owner was silent is refused at once.
void menu_shown(QMenu *menu);

// Whether a drag's source can be dropped into a text field, rich text or not, answered from
// its formats alone: a drag asks this at each move.
bool may_offer_text(const QMimeData *source, bool rich);

// Watches field's paste keys, middle click, drops and context menu.
void install(QLineEdit *field);

// Where the fields of window say what a paste couldn't take: the status bar.
void set_teller(QWidget *window, std::function<void(const QString &)> tell);

// The sentences a refusal says.
QString too_large_text();
QString too_long_for_field_text(int most);
QString unanswered_text();

} // namespace paste_guard
