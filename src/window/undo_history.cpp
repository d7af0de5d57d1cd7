// Taking changes back: see undo_history.h.
#include "undo_history.h"

#include "note_text.h"

namespace {

// Enough of a note in the status bar to recognise it.
constexpr int shown_code_points = 40;

// Line breaks are swapped for spaces one for one after the shortening, so the length it gave still
// holds.
QString quoted(const QString &note)
{
    // A line break would end the status bar's single line.
    QString line = note_text::shortened(note, shown_code_points);
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // arg() doesn't rescan what it inserts, so a note containing "%1" is shown as written, here
    // and in undone_message().
    return QStringLiteral("«%1»").arg(line);
}

} // namespace

void UndoHistory::note_deleted(const db::StoredNote &note)
{
    changes_.push_back(Change{note, db::Value(), true});
}

void UndoHistory::note_edited(std::int64_t id, const db::Value &before, const db::Value &after)
{
    // The middle field stays a default value: undoing an edit reads only the id and the two texts.
    changes_.push_back(Change{db::StoredNote{id, db::Value(), before}, after, false});
}

// Changes are undone newest first, so each edit finds the text it stored: after A to B and B to C,
// the first call turns C into B and the second B into A.
UndoHistory::Undone UndoHistory::undo(db::Connection &conn)
{
    if (changes_.empty())
        return {};
    // A copy, because pop_back() destroys the element and the text is still read afterwards.
    const Change change = changes_.back();
    const bool written =
        change.deleted ? db::restore_note(conn, change.note)
                       : db::revert_note_text(conn, change.note.id, change.after, change.note.note);
    // A throw above skips this line, which is what keeps the change for another try; a false
    // result still reaches it.
    changes_.pop_back();
    const QString text = change.note.note.text();
    if (change.deleted)
        return {written ? Outcome::note_restored : Outcome::id_taken, text};
    return {written ? Outcome::text_restored : Outcome::text_replaced, text};
}

QString UndoHistory::deleted_message()
{
    return QStringLiteral("Заметка удалена. Ctrl+Z в списке — вернуть её");
}

QString UndoHistory::edited_message()
{
    return QStringLiteral("Заметка изменена. Ctrl+Z в списке — вернуть прежний текст");
}

QString UndoHistory::undone_message(const Undone &undone)
{
    switch (undone.outcome) {
    case Outcome::nothing:
        return QStringLiteral("Нечего отменять: удалений и изменений, которые можно вернуть, нет");
    case Outcome::note_restored:
        return QStringLiteral("Заметка возвращена: %1").arg(quoted(undone.note));
    case Outcome::text_restored:
        return QStringLiteral("Прежний текст заметки возвращён: %1").arg(quoted(undone.note));
    case Outcome::id_taken:
        return QStringLiteral("Заметку не вернуть: её номер занят заметкой, добавленной в "
                              "другой копии программы. Ничего не изменено");
    case Outcome::text_replaced:
        return QStringLiteral("Прежний текст не вернуть: заметку изменили или удалили в "
                              "другой копии программы. Ничего не изменено");
    }
    // Reached only by a value outside the enumeration, as each case returns.
    return QString();
}
