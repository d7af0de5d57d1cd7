// The notebook's changes: each one transaction that reads what it replaces, writes, and reads
// back what it wrote; see notebook_db.h.
#include "notebook_db.h"

#include <sqlite3.h>

#include <limits>

namespace db {

namespace {

[[noreturn]] void refuse_unchanged()
{
    throw Error(SQLITE_CONSTRAINT_TRIGGER, "the statement changed no row", Cause::refused);
}

// The statement ran, but the file's own code (a trigger) took back or changed what it did in
// the same statement: saying "done" would be untrue. Thrown inside the change's transaction,
// which then rolls back, so the notebook is left as it was.
[[noreturn]] void refuse_altered(const std::string &what)
{
    throw Error(SQLITE_CONSTRAINT_TRIGGER, what, Cause::altered);
}

// After an update or delete of the note id: true when it changed the row, false when there was
// no such note (another copy of the program deleted it). A note that is still there and was not
// changed means a trigger in the file ignored the change, which must not pass for done.
bool changed_or_gone(Connection &conn, std::int64_t id)
{
    if (conn.changes() > 0)
        return true;
    auto statement = conn.cached("SELECT 1 FROM notes WHERE id = ?");
    statement->bind(1, id);
    if (statement->step())
        refuse_unchanged();
    return false;
}

// The cause of a failed insert: a full "disk" may be AUTOINCREMENT's counter at its end.
[[noreturn]] void rethrow_insert_failure(Connection &conn, const Error &error)
{
    if (error.cause() == Cause::disk_full || error.cause() == Cause::growth_bound) {
        auto statement = conn.cached("SELECT seq FROM sqlite_sequence WHERE name = 'notes'");
        if (statement->step() &&
            statement->column_int64(0) == std::numeric_limits<std::int64_t>::max())
            throw Error(error.code(), error.what(), Cause::ids_exhausted);
    }
    throw error;
}

// Runs a change statement. The file's own code can make it fail with the engine's word for a
// damaged file: a trigger that deletes the row just added, before the index has it, makes the
// index's own upkeep meet a row it never held. The change is rolled back and the file is as it
// was; what failed is the file's code, and the user is told so.
void run_change(Connection &conn, Statement &statement)
{
    try {
        statement.run();
    } catch (const Error &error) {
        if (error.cause() == Cause::corrupt && conn.file_has_code())
            throw Error(error.code(), error.what(), Cause::altered);
        throw;
    }
}

// The note's text as stored now, read inside the caller's transaction; unset when it is gone.
Value stored_text(Connection &conn, std::int64_t id)
{
    auto statement = conn.cached("SELECT note FROM notes WHERE id = ?");
    statement->bind(1, id);
    return statement->step() ? statement->column_value(0) : Value();
}

// Whether the stored value reads as text: what the list would show. A column of another type
// may store a text as a number, which still reads the same.
bool reads_as(const Value &stored, const QString &text)
{
    return stored.is_set() && stored.text() == text;
}

// The one update statement of the notebook, with value bound as it is given.
template <typename Text> void write_text(Connection &conn, std::int64_t id, const Text &value)
{
    {
        GrowthBound bound(conn);
        auto statement = conn.cached("UPDATE notes SET note = ? WHERE id = ?");
        statement->bind(1, value);
        statement->bind(2, id);
        run_change(conn, *statement);
    }
    // The row was there a moment ago, inside this transaction: a trigger ignored the write.
    if (conn.changes() == 0)
        refuse_unchanged();
}

// The one delete statement of the notebook, and the check that the note is really gone.
void remove_note(Connection &conn, std::int64_t id)
{
    {
        GrowthBound bound(conn);
        auto statement = conn.cached("DELETE FROM notes WHERE id = ?");
        statement->bind(1, id);
        run_change(conn, *statement);
    }
    if (conn.changes() == 0)
        refuse_unchanged();
    if (stored_text(conn, id).is_set())
        refuse_altered("a trigger of the file put the deleted note back");
}

} // namespace

std::int64_t insert_note(Connection &conn, const QString &date, const QString &note)
{
    WriteTransaction transaction(conn);
    try {
        GrowthBound bound(conn);
        auto statement = conn.cached("INSERT INTO notes (date, note) VALUES (?, ?)");
        statement->bind(1, date);
        statement->bind(2, note);
        run_change(conn, *statement);
    } catch (const Error &error) {
        rethrow_insert_failure(conn, error);
    }
    // A statement can run to its end and store nothing: a trigger with RAISE(IGNORE) in a
    // notebook made by hand or by another program. Saying nothing would pass that off as done.
    if (conn.changes() == 0)
        refuse_unchanged();
    const std::int64_t id = sqlite3_last_insert_rowid(conn.handle());
    // Or store it and take it away again, or write something else in its place.
    if (!reads_as(stored_text(conn, id), note))
        refuse_altered("a trigger of the file removed or changed the new note");
    transaction.commit();
    return id;
}

bool update_note_text(Connection &conn, std::int64_t id, const QString &note)
{
    {
        GrowthBound bound(conn);
        auto statement = conn.cached("UPDATE notes SET note = ? WHERE id = ?");
        statement->bind(1, note);
        statement->bind(2, id);
        statement->run();
    }
    return changed_or_gone(conn, id);
}

std::optional<StoredNote> delete_note(Connection &conn, std::int64_t id)
{
    WriteTransaction transaction(conn);
    std::optional<StoredNote> deleted = read_stored_note(conn, id);
    if (!deleted)
        return std::nullopt;
    remove_note(conn, id);
    transaction.commit();
    return deleted;
}

Deletion delete_note(Connection &conn, std::int64_t id, const Value &expected)
{
    WriteTransaction transaction(conn);
    Deletion deletion;
    std::optional<StoredNote> stored = read_stored_note(conn, id);
    if (!stored) {
        deletion.result = Deletion::Result::gone;
        return deletion;
    }
    deletion.note = std::move(*stored);
    // Compared here, byte for byte, rather than in SQL, where the column's collation would
    // decide what counts as the same text.
    if (!deletion.note.note.same_as(expected)) {
        deletion.result = Deletion::Result::replaced;
        return deletion;
    }
    remove_note(conn, id);
    transaction.commit();
    deletion.result = Deletion::Result::deleted;
    return deletion;
}

TextChange edit_note_text(Connection &conn, std::int64_t id, const Value &expected,
                          const QString &note)
{
    WriteTransaction transaction(conn);
    TextChange change;
    change.before = stored_text(conn, id);
    if (!change.before.is_set()) {
        change.result = TextChange::Result::gone;
        return change;
    }
    if (!change.before.same_as(expected)) {
        change.result = TextChange::Result::replaced;
        return change;
    }
    write_text(conn, id, note);
    // What the engine made of the text (a column of another type converts it) is what an
    // undo must find there.
    change.after = stored_text(conn, id);
    if (!reads_as(change.after, note))
        refuse_altered("a trigger of the file removed the note or changed its new text");
    transaction.commit();
    change.result = TextChange::Result::changed;
    return change;
}

bool restore_note(Connection &conn, const StoredNote &note)
{
    WriteTransaction transaction(conn);
    // Another note holds the number now; writing over it would lose someone's change.
    if (stored_text(conn, note.id).is_set())
        return false;
    // The id was given out once, so AUTOINCREMENT's high-water mark already lies at or above
    // it: the next new note still gets a number never used before.
    {
        GrowthBound bound(conn);
        auto statement = conn.cached("INSERT INTO notes (id, date, note) VALUES (?, ?, ?)");
        statement->bind(1, note.id);
        statement->bind(2, note.date);
        statement->bind(3, note.note);
        run_change(conn, *statement);
    }
    if (conn.changes() == 0)
        refuse_unchanged();
    if (!reads_as(stored_text(conn, note.id), note.note.text()))
        refuse_altered("a trigger of the file removed or changed the restored note");
    transaction.commit();
    return true;
}

bool revert_note_text(Connection &conn, std::int64_t id, const Value &expected,
                      const Value &previous)
{
    WriteTransaction transaction(conn);
    // Compared here, byte for byte, rather than in SQL, where the column's collation would
    // decide what counts as the same text.
    if (!stored_text(conn, id).same_as(expected))
        return false;
    write_text(conn, id, previous);
    if (!reads_as(stored_text(conn, id), previous.text()))
        refuse_altered("a trigger of the file removed the note or changed its restored text");
    transaction.commit();
    return true;
}

} // namespace db
