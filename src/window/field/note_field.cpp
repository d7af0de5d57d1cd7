// The note field: see note_field.h.
#include "note_field.h"

#include "note_counter.h"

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
