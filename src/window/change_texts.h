// What the window says when an edit or a delete meets a note that another copy of the program
// changed or deleted since the list was filled: the status bar's lines and the reasons under
// the failure warnings.
#pragma once

#include <QString>

namespace change_texts {

// Status bar: a delete that found the note gone.
QString already_deleted();
// Status bar, as the edit prompt opens: the note's stored text differs from the list's cell,
// and the prompt holds the stored one.
QString changed_since_listed();
// Status bar, as the edit prompt opens: the note is no longer stored.
QString deleted_since_listed();
// Status bar: an edit that wrote the text the note already held.
QString text_unchanged();
// Status bar: an edit that wrote nothing, the note being gone.
QString edit_not_written();

// The reason under "Не удалось изменить заметку!" when the note is gone: typed is shown with
// it, for the user to copy.
QString edit_found_note_deleted(const QString &typed);
// The reason under "Не удалось изменить заметку!" when another copy changed the note while the
// prompt was open; the prompt then comes back with what was typed.
QString edit_found_note_changed();

} // namespace change_texts
