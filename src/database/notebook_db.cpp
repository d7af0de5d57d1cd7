// The notebook's schema and note statements: see notebook_db.h.
#include "notebook_db.h"

#include <sqlite3.h>

namespace db {

namespace {

// The index keeps no copy of the text (content='notes'); the triggers are its only writers,
// and each runs inside the statement that fired it, so a note and its index entry always
// change in one transaction.
constexpr const char *schema[] = {
    "CREATE TABLE IF NOT EXISTS notes ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " date TEXT NOT NULL,"
    " note TEXT NOT NULL)",

    "CREATE VIRTUAL TABLE IF NOT EXISTS notes_fts"
    " USING fts5(note, content='notes', content_rowid='id')",

    "CREATE TRIGGER IF NOT EXISTS notes_insert AFTER INSERT ON notes BEGIN"
    " INSERT INTO notes_fts(rowid, note) VALUES (new.id, new.note);"
    " END",

    "CREATE TRIGGER IF NOT EXISTS notes_update AFTER UPDATE ON notes BEGIN"
    " INSERT INTO notes_fts(notes_fts, rowid, note) VALUES ('delete', old.id, old.note);"
    " INSERT INTO notes_fts(rowid, note) VALUES (new.id, new.note);"
    " END",

    "CREATE TRIGGER IF NOT EXISTS notes_delete AFTER DELETE ON notes BEGIN"
    " INSERT INTO notes_fts(notes_fts, rowid, note) VALUES ('delete', old.id, old.note);"
    " END",
};

NoteRows read_rows(Statement &statement)
{
    NoteRows rows;
    while (statement.step())
        rows.append(statement.column_int64(0), statement.column_utf8(1), statement.column_utf8(2));
    return rows;
}

} // namespace

// Equal date stamps (two notes within one second) are ordered by id, so the note added last
// is always listed first.
const char *const list_statement = "SELECT id, date, note FROM notes ORDER BY date DESC, id DESC";

const char *const search_statement =
    "SELECT n.id, n.date, n.note FROM notes n JOIN notes_fts f ON n.id = f.rowid"
    " WHERE notes_fts MATCH ? ORDER BY n.date DESC, n.id DESC";

std::unique_ptr<Connection> open_notebook(const QString &path)
{
    auto conn = std::make_unique<Connection>(path);
    conn->set_busy_timeout(5000);
    return conn;
}

void create_database(Connection &conn)
{
    // Each statement runs in autocommit mode, so whatever succeeded stays committed even when
    // a later one fails.
    for (const char *statement : schema)
        conn.execute(statement);
}

NoteRows list_notes(Connection &conn)
{
    auto statement = conn.cached(list_statement);
    return read_rows(*statement);
}

NoteRows search_notes(Connection &conn, const QString &query)
{
    auto statement = conn.cached(search_statement);
    statement->bind(1, query);
    return read_rows(*statement);
}

NoteRows find_notes(Connection &conn, const QString &text)
{
    try {
        return search_notes(conn, text);
    } catch (const Error &error) {
        // A query FTS5 can't parse is a generic SQLITE_ERROR; searching for its terms as plain
        // words is what the user meant. A lock or an I/O failure is no query problem, and
        // trying again would only wait for the lock a second time.
        if (!error.is_statement_error())
            throw;
    }
    // Text of separators alone (NUL characters, say) holds no word, so nothing matches.
    const QString words = quote_search_terms(text);
    if (words.isEmpty())
        return {};
    return search_notes(conn, words);
}

QString quote_search_terms(const QString &query)
{
    // A plain loop rather than a regular expression: PCRE refuses subjects that hold an
    // unpaired surrogate, and would leave such text unsplit.
    QString quoted;
    bool in_term = false;
    for (const QChar c : query) {
        // FTS5 reads a NUL as the end of a quoted phrase; like white space it separates words.
        if (c.isSpace() || c.isNull()) {
            if (in_term)
                quoted += QLatin1Char('"');
            in_term = false;
            continue;
        }
        if (!in_term)
            quoted += quoted.isEmpty() ? QLatin1String("\"") : QLatin1String(" \"");
        in_term = true;
        quoted += c;
        if (c == QLatin1Char('"'))
            quoted += c;
    }
    if (in_term)
        quoted += QLatin1Char('"');
    return quoted;
}

std::int64_t insert_note(Connection &conn, const QString &date, const QString &note)
{
    auto statement = conn.cached("INSERT INTO notes (date, note) VALUES (?, ?)");
    statement->bind(1, date);
    statement->bind(2, note);
    statement->run();
    return sqlite3_last_insert_rowid(conn.handle());
}

bool update_note_text(Connection &conn, std::int64_t id, const QString &note)
{
    auto statement = conn.cached("UPDATE notes SET note = ? WHERE id = ?");
    statement->bind(1, note);
    statement->bind(2, id);
    statement->run();
    return sqlite3_changes(conn.handle()) > 0;
}

void delete_note(Connection &conn, std::int64_t id)
{
    auto statement = conn.cached("DELETE FROM notes WHERE id = ?");
    statement->bind(1, id);
    statement->run();
}

} // namespace db
