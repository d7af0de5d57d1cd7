// Taking changes back: see undo_history.h.
#include "undo_history.h"

#include "note_text.h"

namespace {

// Enough of a note to recognise it, and short enough that the message and the count share the
// status bar of a window 800 pixels wide.
constexpr int shown_code_points = 20;

QString quoted(const QString &note)
{
    return note_text::quoted_beginning(note, shown_code_points);
}

// What the next Ctrl+Z does after a refusal: the refused change stays and is tried again.
QString next_try(bool older)
{
    return older ? QStringLiteral("Ctrl+Z — ещё раз, затем ранее")
                 : QStringLiteral("Ctrl+Z — ещё раз");
}

} // namespace

void UndoHistory::note_deleted(const db::StoredNote &note)
{
    changes_.push_back(Change{note, db::Value(), true});
}

void UndoHistory::note_edited(std::int64_t id, const db::Value &before, const db::Value &after)
{
    changes_.push_back(Change{db::StoredNote{id, db::Value(), before}, after, false});
}

bool UndoHistory::take_back(db::Connection &conn, const Change &change)
{
    return change.deleted
               ? db::restore_note(conn, change.note)
               : db::revert_note_text(conn, change.note.id, change.after, change.note.note);
}

UndoHistory::Undone UndoHistory::undo(db::Connection &conn)
{
    for (std::size_t i = changes_.size(); i-- > 0;) {
        Change &change = changes_[i];
        const QString text = change.note.note.text();
        if (take_back(conn, change)) {
            const Outcome outcome =
                change.deleted ? Outcome::note_restored : Outcome::text_restored;
            const std::int64_t id = change.note.id;
            changes_.erase(changes_.begin() + static_cast<std::ptrdiff_t>(i));
            return {outcome, text, id};
        }
        // Refused for the first time: say so and stop, so one key takes back at most one
        // change, and the user knows what the next one will try.
        const bool told = change.refused;
        change.refused = true;
        if (!told || i == 0) {
            const Outcome outcome = change.deleted ? Outcome::id_taken
                                    : db::read_stored_note(conn, change.note.id)
                                        ? Outcome::text_replaced
                                        : Outcome::note_gone;
            return {outcome, text, change.note.id, i > 0};
        }
    }
    return {};
}

QString UndoHistory::deleted_message(const QString &note)
{
    return QStringLiteral("Удалена %1. Ctrl+Z в списке — вернуть").arg(quoted(note));
}

QString UndoHistory::edited_message(const QString &before, const QString &after)
{
    return QStringLiteral("Изменена %1. Ctrl+Z в списке — вернуть")
        .arg(note_text::quoted_change(before, after, shown_code_points));
}

QString UndoHistory::undone_message(const Undone &undone)
{
    switch (undone.outcome) {
    case Outcome::nothing:
        return QStringLiteral("Нечего отменять: удалений и изменений нет");
    case Outcome::note_restored:
        return QStringLiteral("Заметка возвращена: %1").arg(quoted(undone.note));
    case Outcome::text_restored:
        return QStringLiteral("Прежний текст возвращён: %1").arg(quoted(undone.note));
    case Outcome::id_taken:
        return QStringLiteral("Номер занят в другой копии. %1").arg(next_try(undone.older));
    case Outcome::text_replaced:
        return QStringLiteral("Изменена в другой копии. %1").arg(next_try(undone.older));
    case Outcome::note_gone:
        return QStringLiteral("Удалена в другой копии. %1").arg(next_try(undone.older));
    }
    return QString();
}
