// The note field: see note_field.h.
#include "note_field.h"

#include "note_counter.h"
#include "notebook/note_text.h"
#include "paste_guard.h"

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
    // Taken, to be refused with a word when it comes.
    if (source && note_text::too_large_to_paste(*source))
        return true;
    return QTextEdit::canInsertFromMimeData(source);
}

void NoteField::insertFromMimeData(const QMimeData *source)
{
    if (paste_guard::accept(this, source))
        QTextEdit::insertFromMimeData(source);
}
