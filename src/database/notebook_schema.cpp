// The notebook's schema and how a file is opened and checked before anything of it runs:
// see notebook_db.h.
#include "notebook_db.h"
#include "schema_code.h"

#include <QStringList>

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

void sync_directory_of(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    const QByteArray directory = slash < 0    ? QByteArray(".")
                                 : slash == 0 ? QByteArray("/")
                                              : path.left(slash);
    const int fd = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // A failure leaves the file as durable as the system makes it anyway; its contents are
    // synced at every commit.
    ::fsync(fd);
    ::close(fd);
}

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

} // namespace

bool FileStamp::operator==(const FileStamp &other) const
{
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modified_ns == other.modified_ns;
}

FileStamp file_stamp(const QString &path)
{
    struct stat file
    {};
    FileStamp stamp;
    if (stat(path.toUtf8().constData(), &file) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = file.st_dev;
    stamp.inode = file.st_ino;
    stamp.size = file.st_size;
    stamp.modified_ns = std::int64_t(file.st_mtim.tv_sec) * 1000000000 + file.st_mtim.tv_nsec;
    return stamp;
}

std::unique_ptr<Connection> open_notebook(const QString &path)
{
    // A write past the process's file-size limit raises SIGXFSZ, whose default action ends the
    // process before the engine can roll the change back and report it; ignored, the write
    // fails with EFBIG like any other, and the user keeps what was typed.
    std::signal(SIGXFSZ, SIG_IGN);
    const bool existed = file_stamp(path).exists;
    auto conn = std::make_unique<Connection>(path);
    conn->set_busy_timeout(5000);
    // In the rollback journal's DELETE mode a commit is the journal's removal; FULL syncs the
    // journal and the file but not the directory after that removal, so a power cut can bring
    // the journal back and roll a reported change back with it. EXTRA syncs the directory too.
    conn->execute("PRAGMA synchronous = EXTRA");
    Statement synchronous(*conn, "PRAGMA synchronous", false);
    if (!synchronous.step() || synchronous.column_int64(0) != 3)
        throw Error(SQLITE_MISUSE, "the engine does not sync the directory after a commit "
                                   "(PRAGMA synchronous = EXTRA)");
    // The engine syncs the directory for its journal but not for a new database: the file made
    // just now must survive a power cut as well as what is written into it.
    if (!existed)
        sync_directory_of(path.toUtf8());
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

} // namespace db
