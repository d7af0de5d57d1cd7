// What the window says about a change: a note added, and an edit or a delete that meets a note
// that another copy of the program
// changed or deleted since the list was filled: the status bar's lines and the reasons under
// the failure warnings.
#pragma once

#include <QString>

#include <cstdint>

namespace change_texts {

// Status bar: a note added, named by its beginning.
QString added(const QString &note);

// Status bar: a delete that found the note gone.
QString already_deleted();
// Status bar, as the edit prompt opens: the note's stored text differs from the list's cell,
// and the prompt holds the stored one.
QString changed_since_listed();
// Status bar, as the delete question opens: the note's stored text differs from the list's
// cell, and the question shows the stored one.
QString changed_since_listed_for_delete();
// Status bar: the window came back to the front and found the notebook changed by another
// program, so the list was read again.
QString list_caught_up();
// The note's text was put on the clipboard.
QString copied(const QString &note);
// What the window says as it opens: how many notes there are, and where the keys go.
QString window_opened(std::int64_t notes);
// A refresh when the user came back failed: the list shows what was read before.
QString list_not_caught_up();
// The file at the notebook's path is another than the one that was open; the list now shows
// its notes (created: there was none, and an empty notebook was made).
QString file_replaced(bool created);
// Status bar: an edit that wrote the text the note already held.
QString text_unchanged();
// Status bar: an edit that wrote nothing, the note being gone.
QString edit_not_written();

// The reason under "Не удалось изменить заметку!" when the note is gone before the prompt
// opens: nobody types into a note that is no longer there.
QString edit_of_deleted_note();
// The reason under "Не удалось удалить заметку!" when another copy changed the note while the
// question was open; now is the text it holds now.
QString delete_found_note_changed(const QString &now);

// The reason under "Не удалось изменить заметку!" when the note is gone: typed is shown with
// it, for the user to copy.
QString edit_found_note_deleted(const QString &typed);
// The reason under "Не удалось изменить заметку!" when another copy changed the note while the
// prompt was open; the prompt then comes back with what was typed.
QString edit_found_note_changed();

} // namespace change_texts
