// The notebook's schema and note statements: see notebook_db.h.
#include "notebook_db.h"

#include "schema_code.h"

#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <limits>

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
    // A write past the process's file-size limit raises SIGXFSZ, whose default action ends the
    // process before the engine can roll the change back and report it; ignored, the write
    // fails with EFBIG like any other, and the user keeps what was typed.
    std::signal(SIGXFSZ, SIG_IGN);
    auto conn = std::make_unique<Connection>(path);
    conn->set_busy_timeout(5000);
    return conn;
}

namespace {

// What a file holds under the notebook's two table names, read once before anything is made.
struct Existing
{
    QString notes_type; // empty when there is no notes
    QString notes_sql;
    bool index = false;
    QString index_type;
    QString index_sql;
    QString shadow_table; // one of the index's own tables, when there is one
};

Existing read_existing(Connection &conn)
{
    // Names are matched as the engine matches them: without regard to ASCII case. The index's
    // own tables are named after it (notes_fts_data, notes_fts_config, ...).
    Statement objects(conn,
                      "SELECT lower(name), type, coalesce(sql, '') FROM sqlite_master"
                      " WHERE name COLLATE NOCASE IN ('notes', 'notes_fts')"
                      " OR lower(name) GLOB 'notes_fts_*'",
                      false);
    Existing existing;
    while (objects.step()) {
        const QString name = objects.column_text(0);
        if (name == QLatin1String("notes_fts")) {
            existing.index = true;
            existing.index_type = objects.column_text(1);
            existing.index_sql = objects.column_text(2);
        } else if (name == QLatin1String("notes")) {
            existing.notes_type = objects.column_text(1);
            existing.notes_sql = objects.column_text(2);
        } else if (objects.column_text(1) == QLatin1String("table")) {
            existing.shadow_table = name;
        }
    }
    return existing;
}

// The words of an SQL text in capitals, without its comments, string literals and quoted
// names, which may hold any word at all.
QStringList sql_words(const QString &sql)
{
    QStringList words;
    QString word;
    const auto end_word = [&] {
        if (!word.isEmpty())
            words << word.toUpper();
        word.clear();
    };
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-')) {
            end_word();
            while (i < sql.size() && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('*')) {
            end_word();
            const int close = sql.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? sql.size() : close + 1;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
                   c == QLatin1Char('[')) {
            end_word();
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            // A doubled quote inside stands for itself and does not end the text.
            for (++i; i < sql.size(); ++i) {
                if (sql[i] != close)
                    continue;
                if (close != QLatin1Char(']') && i + 1 < sql.size() && sql[i + 1] == close)
                    ++i;
                else
                    break;
            }
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            word += c;
        } else {
            end_word();
        }
    }
    end_word();
    return words;
}

// Throws Error with Cause::foreign when the table notes, though it has the notebook's columns,
// is declared so that the notebook's own statements would mean something else: a conflict
// that replaces rows deletes another note without a word, a unique note refuses or removes a
// second note of the same text, a collation makes the undo's comparison of texts loose, and an
// id that is not the rowid is not the index's rowid. What the engine made of the declaration
// is read from the engine wherever it tells.
void refuse_changed_meaning(Connection &conn, const Existing &existing)
{
    const auto foreign = [](const std::string &why) {
        return Error(SQLITE_ERROR, why, Cause::foreign);
    };
    // A rowid alias needs no index of its own; any other primary key gets one.
    {
        Statement keys(conn, "SELECT 1 FROM pragma_index_list('notes') WHERE origin = 'pk'", false);
        if (keys.step())
            throw foreign("column id of table notes is not the rowid (INTEGER PRIMARY KEY DESC, "
                          "say), so notes would get no numbers of their own");
    }
    const char *collation = nullptr;
    if (sqlite3_table_column_metadata(conn.handle(), "main", "notes", "note", nullptr, &collation,
                                      nullptr, nullptr, nullptr) == SQLITE_OK &&
        collation &&
        QString::fromUtf8(collation).compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0)
        throw foreign(std::string("column note of table notes compares texts with collation ") +
                      collation + " instead of BINARY");
    {
        Statement unique(conn,
                         "SELECT l.name FROM pragma_index_list('notes') l"
                         " JOIN pragma_index_xinfo(l.name) x"
                         " WHERE l.\"unique\" AND x.key AND (x.name = 'note' OR x.cid = -2)",
                         false);
        if (unique.step())
            throw foreign("table notes allows each note text only once (unique index " +
                          unique.column_text(0).toStdString() + ")");
    }
    // The conflict clause of a constraint is kept nowhere but in the declaration.
    const QStringList words = sql_words(existing.notes_sql);
    for (int i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == QLatin1String("CONFLICT") && words[i + 1] == QLatin1String("REPLACE"))
            throw foreign("a constraint of table notes replaces rows on conflict (ON CONFLICT "
                          "REPLACE), which would delete other notes without a word");
    }
}

// Throws Error with Cause::foreign when the file holds a notes that is not a notebook's table:
// the triggers that create_database adds would break the other program's own inserts for good.
void refuse_foreign_notes(Connection &conn, const Existing &existing)
{
    if (existing.notes_type.isEmpty())
        return;
    const auto foreign = [](const std::string &why) {
        return Error(SQLITE_ERROR, why, Cause::foreign);
    };
    if (existing.notes_type != QLatin1String("table"))
        throw foreign("notes is a " + existing.notes_type.toStdString() + ", not a table");
    if (existing.notes_sql.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
        throw foreign("notes is a virtual table");

    Statement columns(conn, "SELECT lower(name), upper(type), pk FROM pragma_table_info('notes')",
                      false);
    QStringList names;
    bool id_is_rowid = false;
    int key_columns = 0;
    while (columns.step()) {
        names << columns.column_text(0);
        if (columns.column_int64(2) > 0)
            ++key_columns;
        if (names.back() == QLatin1String("id") && columns.column_int64(2) == 1 &&
            columns.column_text(1) == QLatin1String("INTEGER"))
            id_is_rowid = true;
    }
    for (const char *needed : {"id", "date", "note"}) {
        if (!names.contains(QLatin1String(needed)))
            throw foreign(std::string("table notes has no column ") + needed);
    }
    // Only an INTEGER PRIMARY KEY is the rowid, unique and never NULL: with any other id one
    // delete could remove two notes, or none, and the index's rowids would not be the notes'.
    if (!id_is_rowid || key_columns != 1 ||
        existing.notes_sql.contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive))
        throw foreign("column id of table notes is not its INTEGER PRIMARY KEY");
    refuse_changed_meaning(conn, existing);
}

// Throws Error with Cause::foreign when the names of the full-text index hold something else:
// its triggers would write into it, and searches would run whatever a view runs.
void refuse_foreign_index(const Existing &existing)
{
    const auto foreign = [](const std::string &why) {
        return Error(SQLITE_ERROR, why, Cause::foreign);
    };
    if (existing.index) {
        if (existing.index_type != QLatin1String("table"))
            throw foreign("notes_fts is a " + existing.index_type.toStdString() +
                          ", not a full-text index");
        if (!existing.index_sql.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
            throw foreign("notes_fts is a plain table, not a full-text index");
    } else if (!existing.shadow_table.isEmpty()) {
        throw foreign(existing.shadow_table.toStdString() + " is there without notes_fts");
    }
}

// Throws Error with Cause::foreign when notes_fts is a virtual table of another module (FTS4,
// say), or FTS5 over other columns: its triggers and the 'delete' of an edit would fail on it.
// The module is asked of the engine, not read from the declaration's words: FTS5's own
// fts5vocab, made in the connection's temp schema, reads only an FTS5 table.
void refuse_other_full_text(Connection &conn, const Existing &existing)
{
    if (!existing.index)
        return;
    try {
        prepare_vocabulary(conn);
        Statement probe(conn, "SELECT 1 FROM temp.notes_vocab LIMIT 1", false);
        probe.step();
    } catch (const Error &error) {
        if (!error.is_statement_error())
            throw;
        throw Error(SQLITE_ERROR,
                    std::string("notes_fts is not an FTS5 full-text index (") + error.what() + ")",
                    Cause::foreign);
    }
    Statement columns(conn, "SELECT lower(name) FROM pragma_table_info('notes_fts')", false);
    QStringList names;
    while (columns.step())
        names << columns.column_text(0);
    if (names != QStringList{QStringLiteral("note")})
        throw Error(SQLITE_ERROR,
                    "the full-text index notes_fts is over " +
                        names.join(QStringLiteral(", ")).toStdString() + ", not over note",
                    Cause::foreign);
}

// Throws Error with Cause::corrupt when the engine finds the file damaged.
void refuse_damaged(Connection &conn)
{
    Statement check(conn, "PRAGMA quick_check", false);
    if (check.step() && check.column_text(0) != QLatin1String("ok"))
        throw Error(SQLITE_CORRUPT, check.column_text(0).toStdString());
}

// Lifts the connection's bound on a statement's work while it lives.
class WithoutWorkLimit
{
public:
    explicit WithoutWorkLimit(Connection &conn) : conn_(conn), limit_(conn.work_limit())
    {
        conn_.set_work_limit(std::chrono::milliseconds(0));
    }
    ~WithoutWorkLimit() { conn_.set_work_limit(limit_); }
    WithoutWorkLimit(const WithoutWorkLimit &) = delete;
    WithoutWorkLimit &operator=(const WithoutWorkLimit &) = delete;

private:
    Connection &conn_;
    std::chrono::milliseconds limit_;
};

// Whether the file holds views, or triggers other than the notebook's own three as this
// program writes them.
bool has_code_of_its_own(Connection &conn)
{
    QStringList own;
    for (const char *statement : schema) {
        const QString text = QString::fromUtf8(statement);
        if (text.startsWith(QLatin1String("CREATE TRIGGER")))
            own << QString(text).remove(QLatin1String(" IF NOT EXISTS"));
    }
    Statement code(conn, "SELECT type, sql FROM sqlite_master WHERE type IN ('view', 'trigger')",
                   false);
    while (code.step()) {
        if (code.column_text(0) == QLatin1String("view") || !own.contains(code.column_text(1)))
            return true;
    }
    return false;
}

bool has_notes(Connection &conn)
{
    Statement any(conn, "SELECT 1 FROM notes LIMIT 1", false);
    return any.step();
}

} // namespace

void create_database(Connection &conn)
{
    const Existing existing = read_existing(conn);
    refuse_foreign_notes(conn, existing);
    refuse_foreign_index(existing);
    refuse_other_full_text(conn, existing);
    // Before anything of the file's runs, the integrity check below included.
    check_schema_code(conn);
    // The index is about to be written into a file that holds notes: it must be sound first,
    // or a damaged file would be left worse than it was found.
    if (!existing.notes_type.isEmpty() && !existing.index)
        refuse_damaged(conn);

    // Each statement runs in autocommit mode, so whatever succeeded stays committed even when
    // a later one fails.
    for (const char *statement : schema)
        conn.execute(statement);
    // Asked when a statement is cut off, since the file can gain code while it is open.
    conn.set_code_check([&conn] {
        try {
            return has_code_of_its_own(conn);
        } catch (const Error &) {
            return true;
        }
    });

    // An index made next to notes that are already there (a notebook restored from a dump of
    // its table) starts empty: its notes could not be found, and the 'delete' of their edits
    // would corrupt it. An index that existed is left alone.
    if (!existing.index && has_notes(conn)) {
        // The program's own repair, not the file's code: it takes as long as the notes need.
        const WithoutWorkLimit repair(conn);
        conn.execute("INSERT INTO notes_fts(notes_fts) VALUES ('rebuild')");
    }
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

NoteRows find_notes(Connection &conn, const QString &text, QString *matched)
{
    try {
        if (matched)
            *matched = text;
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
    if (matched)
        *matched = words;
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

std::int64_t data_version(Connection &conn)
{
    auto statement = conn.cached("PRAGMA data_version");
    return statement->step() ? statement->column_int64(0) : 0;
}

void prepare_vocabulary(Connection &conn)
{
    conn.execute("CREATE VIRTUAL TABLE IF NOT EXISTS temp.notes_vocab"
                 " USING fts5vocab(main, notes_fts, row)");
}

bool index_has_default_tokenizer(Connection &conn)
{
    auto statement = conn.cached("SELECT sql FROM sqlite_master WHERE name = 'notes_fts'");
    if (!statement->step())
        return false;
    // The options are the declaration's arguments: tokenize = '…' names another tokenizer or
    // options of its own unless it names plain unicode61.
    const QString sql = statement->column_text(0);
    static const QRegularExpression tokenize(
        QStringLiteral("tokenize\\s*=\\s*(?:'((?:[^']|'')*)'|\"((?:[^\"]|\"\")*)\"|(\\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = tokenize.match(sql);
    if (!match.hasMatch())
        return true;
    QString named = match.captured(1) + match.captured(2) + match.captured(3);
    named.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
    return named.trimmed().compare(QLatin1String("unicode61"), Qt::CaseInsensitive) == 0;
}

std::int64_t notes_with_word(Connection &conn, const QString &word)
{
    auto statement = conn.cached("SELECT doc FROM temp.notes_vocab WHERE term = ?");
    statement->bind(1, word);
    return statement->step() ? statement->column_int64(0) : 0;
}

std::vector<std::pair<QString, std::int64_t>> words_beginning(Connection &conn,
                                                              const QString &prefix, int limit)
{
    // The vocabulary is in the order of the words' UTF-8 bytes, so the words that begin with
    // prefix lie between it and it followed by the highest character; a range the table can
    // seek to rather than a scan of every word.
    auto statement = conn.cached("SELECT term, doc FROM temp.notes_vocab"
                                 " WHERE term >= ? AND term <= ? LIMIT ?");
    statement->bind(1, prefix);
    constexpr char32_t highest = 0x10ffff;
    statement->bind(2, prefix + QString::fromUcs4(&highest, 1));
    statement->bind(3, std::int64_t(limit));
    std::vector<std::pair<QString, std::int64_t>> words;
    while (statement->step()) {
        QString word = statement->column_text(0);
        if (word.startsWith(prefix))
            words.emplace_back(std::move(word), statement->column_int64(1));
    }
    return words;
}

std::int64_t count_matches(Connection &conn, const QString &query)
{
    // The index alone: it holds exactly the notes' ids (its triggers keep it so), and reading
    // no note's row makes the count of a word in half the notes several times faster.
    auto statement = conn.cached("SELECT count(*) FROM notes_fts WHERE notes_fts MATCH ?");
    statement->bind(1, query);
    return statement->step() ? statement->column_int64(0) : 0;
}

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

std::optional<StoredNote> read_stored_note(Connection &conn, std::int64_t id)
{
    auto statement = conn.cached("SELECT id, date, note FROM notes WHERE id = ?");
    statement->bind(1, id);
    if (!statement->step())
        return std::nullopt;
    return StoredNote{statement->column_int64(0), statement->column_value(1),
                      statement->column_value(2)};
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
