// The questions the edit and delete commands ask: the one-line prompt for a note's new text,
// and the confirmation that says which note it deletes.
#pragma once

#include <QString>

class QWidget;

namespace note_dialogs {

// Asks for the new text of a note in a one-line prompt titled "Редактировать заметку", filled
// with text and wide enough for its title and about 60 characters. False when cancelled;
// otherwise text holds what was entered.
bool ask_new_text(QWidget *parent, QString &text);

// Asks "Удалить выбранную заметку?" (Yes, No; No by default, also for Escape and closing), with
// the note's date and its text, shortened when long, below the question.
bool confirm_delete(QWidget *parent, const QString &date, const QString &note);

// What the delete question shows below its text.
QString delete_details(const QString &date, const QString &note);

} // namespace note_dialogs
