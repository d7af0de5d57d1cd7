// The note field: see note_field.h.
#include "note_field.h"

#include "note_counter.h"
#include "paste_guard.h"

#include <QApplication>
#include <QDropEvent>
#include <QMenu>

NoteField::NoteField(QWidget *parent) : QTextEdit(parent), counter_(new NoteCounter(this)) {}

void NoteField::set_strip_height(int height)
{
    if (viewportMargins().bottom() != height)
        setViewportMargins(0, 0, 0, height);
}

int NoteField::strip_height() const
{
    return viewportMargins().bottom();
}

bool NoteField::canInsertFromMimeData(const QMimeData *source) const
{
    // A drag's formats say enough; its text is read only when it is dropped.
    if (dragged_in_)
        return paste_guard::may_offer_text(source, acceptRichText());
    // Taken, to be refused with a word when it comes.
    if (source && !paste_guard::fits(source))
        return true;
    return QTextEdit::canInsertFromMimeData(source);
}

void NoteField::insertFromMimeData(const QMimeData *source)
{
    if (paste_guard::accept(this, source, dragged_in_))
        QTextEdit::insertFromMimeData(source);
}

namespace {

// Marks the time a drag event of another program's drag is handled.
template <class Event, class Handler>
void as_dragged_in(bool &dragged_in, Event *event, Handler &&handler)
{
    dragged_in = !event->source();
    handler();
    dragged_in = false;
}

} // namespace

void NoteField::dragEnterEvent(QDragEnterEvent *event)
{
    as_dragged_in(dragged_in_, event, [&] { QTextEdit::dragEnterEvent(event); });
}

void NoteField::dragMoveEvent(QDragMoveEvent *event)
{
    as_dragged_in(dragged_in_, event, [&] { QTextEdit::dragMoveEvent(event); });
}

void NoteField::dropEvent(QDropEvent *event)
{
    as_dragged_in(dragged_in_, event, [&] { QTextEdit::dropEvent(event); });
}

void NoteField::contextMenuEvent(QContextMenuEvent *event)
{
    QTextEdit::contextMenuEvent(event);
    // The menu QTextEdit made and showed, deleted when it closes.
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
        paste_guard::menu_shown(menu);
}
