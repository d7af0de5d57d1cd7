// The notes program as a process: a notebook that can't be opened ends it before any window,
// and a file that belongs to another program is left as it was. Also what the start does to
// the files it accepts.
#include "test_notebook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <sqlite3.h>

namespace {

// How a run ended, folded into one number. A process that ends by itself reports 0 or more, so
// start_notes uses negatives for the rest: -1 for a child that did not start, -2 for one still
// running after a minute, -3 for one ended by a signal. names_cause demands exactly 1, so each of
// these counts as a failed check.
struct Outcome
{
    // This default is what the bare return {} in start_notes hands back.
    int exit_code = -1;
    // With -2 this is start_notes's own sentence, not the child's output; with -1 it is empty.
    QString error; // standard error
};

// Starts notes in dir, under the command wrapper when one is given (prlimit, to lower a
// limit), and waits for the failed start: a window would run its event loop forever.
Outcome start_notes(const QString &dir, QStringList wrapper = {})
{
    // Lives for one call: each path out of the function has either seen the child end or never got
    // it started.
    QProcess notes;
    // No path is passed on the command line, so the working directory is what ties the child to
    // the test's notebook. names_cause then checks that the path it reports is the expected one.
    notes.setWorkingDirectory(dir);
    QStringList arguments = wrapper;
    // With the wrapper {"prlimit", "--fsize=8192"} the list reads prlimit, --fsize=8192, notes,
    // -platform, offscreen; without one, notes comes first. The offscreen platform lets the child
    // start without a display.
    arguments << NOTES_BINARY << "-platform"
              << "offscreen";
    // start() takes its argument list by const reference, so it sees the list after takeFirst()
    // has removed the program from it, whichever argument is evaluated first.
    notes.start(arguments.takeFirst(), arguments);
    if (!notes.waitForStarted())
        return {};
    if (!notes.waitForFinished(60000)) {
        // The kill is followed by a wait so that the child is gone before its QProcess is
        // destroyed and before the test removes or reads the notebook.
        notes.kill();
        notes.waitForFinished();
        return {-2, QStringLiteral("notes did not end: a window was shown")};
    }
    // An exit code means nothing after a crash, so the status is looked at first. prlimit replaces
    // itself with the command it runs, so a signal that ends notes under the wrapper is seen here
    // too.
    if (notes.exitStatus() != QProcess::NormalExit)
        return {-3, QString::fromUtf8(notes.readAllStandardError())};
    return {notes.exitCode(), QString::fromUtf8(notes.readAllStandardError())};
}

// The failed start's line: the notebook's full path, the cause in Russian, then in parentheses
// the engine's own words (some other line from Qt may come before it).
bool names_cause(const Outcome &outcome, const QString &path, const QString &cause)
{
    // Both values go into one arg() call, which fills the places in a single pass: a "%2" inside
    // the path would stay as it is. The opening parenthesis at the end makes the cause match
    // whole, not just as the beginning of a longer sentence.
    const QString expected =
        QString("notes: %1: %2 (").arg(QFileInfo(path).absoluteFilePath(), cause);
    // The text has to stand at the beginning of the output or right after a line break, so a line
    // from Qt may come first, but the cause in the middle of some other line doesn't count.
    return outcome.exit_code == 1 &&
           (outcome.error.startsWith(expected) || outcome.error.contains("\n" + expected));
}

// Gives an empty array both for an empty file and for one that can't be opened. Two failed reads
// would compare equal, which is why start_refuses_untouched first checks that it has read
// something.
QByteArray contents_of(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds a file through the program's own connection, which goes out of scope on return, before
// the caller reads the file or starts notes on it. Outside a BEGIN each statement is a transaction
// of its own.
void execute_all(const QString &path, const QStringList &statements)
{
    db::Connection conn(path);
    for (const QString &statement : statements)
        conn.execute(statement.toUtf8().constData());
}

// Runs statements on a plain connection of the engine's, without the program's defensive mode:
// another tool can write the schema's text itself (writable_schema).
void execute_raw(const QString &path, const QStringList &statements)
{
    sqlite3 *raw = nullptr;
    // Creates the file when it isn't there yet; the path has to be UTF-8 for this call.
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    for (const QString &statement : statements) {
        char *error = nullptr;
        const int rc = sqlite3_exec(raw, statement.toUtf8().constData(), nullptr, nullptr, &error);
        QVERIFY2(rc == SQLITE_OK, error);
    }
    // Closed before returning, so the bytes the caller reads next are the finished file and no
    // lock of this process meets the child.
    sqlite3_close(raw);
}

// The refusal for what the file's code may cost. names_cause compares it word for word up to the
// parenthesis, so a change of the program's sentence has to be made here as well.
const QString unbounded_cause = QStringLiteral(
    "Код в самом файле записной книжки вызывает функцию, работу которой программа не может "
    "ограничить, поэтому действие не выполнено, ничего не сохранено");

// The refusal for the file's shape: what its tables are, not what its code calls. The rows that
// share it are told apart by the engine's text alone.
const QString foreign_cause = QStringLiteral(
    "Файл принадлежит другой программе: это не записная книжка, и он оставлен как есть");

// A file made by statements fails the start with cause and the engine's words, and not one byte
// of it changes, so the program it came from still works on it.
void start_refuses_untouched(const QStringList &statements, const QString &cause,
                             const QString &engine_text)
{
    test::TempNotebook notebook;
    execute_raw(notebook.path(), statements);
    // Read after execute_raw has closed its connection and before the child starts; this is the
    // state the file must still have at the end.
    const QByteArray before = contents_of(notebook.path());
    QVERIFY(!before.isEmpty());

    const Outcome outcome = start_notes(notebook.dir());
    QVERIFY2(names_cause(outcome, notebook.path(), cause), qPrintable(outcome.error));
    // With both parentheses around it the engine's text must match in full. Parentheses inside the
    // text do no harm, as in the FTS4 row.
    QVERIFY2(outcome.error.contains("(" + engine_text + ")"), qPrintable(outcome.error));
    QCOMPARE(contents_of(notebook.path()), before);
    // A rollback journal left beside the file could be played back by the next SQLite program that
    // opens it, so a file with the same bytes but a journal next to it would not count as
    // untouched.
    QVERIFY(!QFile::exists(notebook.path() + "-journal"));
}

} // namespace

// Qt Test calls a slot once for each row its _data slot adds, and QFETCH picks the columns up by
// name, so the names in both must agree. The tests make their own notebooks and can run in any
// order or alone; the large notebook of the memory test is shared, but just among that test's
// rows.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void unusable_notebook_fails_the_start_data();
    void unusable_notebook_fails_the_start();
    void another_programs_database_is_left_alone_data();
    void another_programs_database_is_left_alone();
    void file_code_is_read_whole_at_start_data();
    void file_code_is_read_whole_at_start();
    void notebooks_of_other_shapes_open_data();
    void notebooks_of_other_shapes_open();
    void missing_index_is_built_from_the_notes();
    void file_size_limit_fails_the_start();
    void too_little_memory_fails_the_start_data();
    void too_little_memory_fails_the_start();
    void damaged_notes_without_an_index_are_left_alone();
    void index_declaring_gigabytes_fails_the_start();
    void newer_file_format_is_named_data();
    void newer_file_format_is_named();
};

void TestStartup::unusable_notebook_fails_the_start_data()
{
    // Picks the branch that makes the file; any value other than "directory", "garbage" and "half"
    // ends in the cut to 50 bytes.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");
    // May be a fragment of the engine's words, such as "malformed", since the test looks for it
    // without parentheses.
    QTest::addColumn<QString>("message");

    const QString damaged = "Файл записной книжки повреждён или не является записной книжкой";
    QTest::newRow("directory") << "directory"
                               << "На месте файла записной книжки — папка, а не файл"
                               << "unable to open database file";
    QTest::newRow("not a database") << "garbage" << damaged << "file is not a database";
    QTest::newRow("cut to half") << "half" << damaged << "malformed";
    QTest::newRow("cut inside the header") << "header" << damaged << "malformed";
}

void TestStartup::unusable_notebook_fails_the_start()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    QFETCH(QString, message);

    test::TempNotebook notebook;
    // Stays empty for the directory, and that steers the rest: nothing is written over it and no
    // bytes are compared at the end.
    QByteArray contents;
    if (kind == "directory") {
        QVERIFY(QDir().mkdir(notebook.path()));
    } else if (kind == "garbage") {
        // The same bytes on each run: 0, 138, 25 and so on. 251 is prime, so all its remainders
        // come up before the pattern repeats. The first byte is 0, while an SQLite file begins
        // with the letter S.
        for (int i = 0; i < 4096; ++i)
            contents.append(static_cast<char>((i * 7919) % 251));
    } else {
        // A real notebook whose end was lost, as after a copy that was cut short.
        {
            // The block around this connection ends before the file is read, so the copy is taken
            // from a finished notebook.
            db::Connection conn(notebook.path());
            db::create_database(conn);
            // One transaction for all 2000 notes; otherwise each insert would commit, and wait for
            // the disk, by itself.
            conn.execute("BEGIN");
            for (int i = 0; i < 2000; ++i)
                db::insert_note(conn, "2026-01-01 10:00:00",
                                QString("заметка номер %1 с текстом подлиннее").arg(i));
            conn.execute("COMMIT");
        }
        QFile file(notebook.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        contents = file.readAll();
        // Half a file keeps its header intact but lacks pages the header counts on. 50 bytes end
        // inside the header itself, which is 100 bytes long in an SQLite file.
        contents.truncate(kind == "half" ? contents.size() / 2 : 50);
    }
    if (!contents.isEmpty()) {
        QFile file(notebook.path());
        // The file object lives in this inner block so that its buffer is written out and the file
        // closed before notes starts.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }

    QProcess notes;
    notes.setWorkingDirectory(notebook.dir());
    notes.start(NOTES_BINARY, {"-platform", "offscreen"});
    QVERIFY(notes.waitForStarted());
    // A window would run its event loop forever; a failed start returns at once.
    QVERIFY2(notes.waitForFinished(20000), "notes did not end: a window was shown");
    // Checked before the exit code, which has no meaning after a crash.
    QCOMPARE(notes.exitStatus(), QProcess::NormalExit);
    QCOMPARE(notes.exitCode(), 1);
    // The notebook's full path, the cause in Russian, then the engine's own words.
    const QString error = QString::fromUtf8(notes.readAllStandardError());
    const QString expected_start =
        QString("notes: %1: %2 (").arg(QFileInfo(notebook.path()).absoluteFilePath(), cause);
    QVERIFY2(error.startsWith(expected_start) || error.contains("\n" + expected_start),
             qPrintable(error));
    // The cause is shared by three of the rows, so these words are what tells a file that is no
    // database from a notebook with its end missing.
    QVERIFY2(error.contains(message), qPrintable(error));

    if (!contents.isEmpty()) {
        // A damaged notebook is left exactly as it was found.
        QFile file(notebook.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), contents);
        QVERIFY(!QFile::exists(notebook.path() + "-journal"));
    }
}

// Each row is a file the start must refuse for its shape. The expected text also fixes which check
// speaks first when several would apply.
void TestStartup::another_programs_database_is_left_alone_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("engine_text");

    // Neither id nor date nor note is there; the missing id is the one reported.
    QTest::newRow("other columns") << QStringList{"CREATE TABLE notes (title TEXT, body TEXT)",
                                                  "INSERT INTO notes VALUES ('список', 'молоко')"}
                                   << "table notes has no column id";
    // With id and note present, the search for missing columns gets as far as date.
    QTest::newRow("no date")
        << QStringList{"CREATE TABLE notes (id INTEGER PRIMARY KEY, note TEXT)",
                       "INSERT INTO notes (note) VALUES ('молоко')"}
        << "table notes has no column date";
    // This view lacks the column id too, yet the message is about the view: what kind of object
    // notes is gets decided before its columns are looked at.
    QTest::newRow("a view") << QStringList{"CREATE TABLE items (a, b)",
                                           "CREATE VIEW notes AS SELECT a, b FROM items"}
                            << "notes is a view, not a table";
    // Here the columns all fit, so a check of column names alone would let the view pass.
    QTest::newRow("a view with the notebook's columns")
        << QStringList{"CREATE TABLE items (id INTEGER PRIMARY KEY, date TEXT, note TEXT)",
                       "INSERT INTO items (date, note) VALUES ('2026-01-01 10:00:00', 'x')",
                       "CREATE VIEW notes AS SELECT id, date, note FROM items"}
        << "notes is a view, not a table";
    // A virtual table also lists the right columns, so it has to be recognised by its kind.
    QTest::newRow("a virtual table with the notebook's columns")
        << QStringList{"CREATE VIRTUAL TABLE notes USING fts5(id, date, note)"}
        << "notes is a virtual table";
    // SQLite compares table names without regard to case, so NOTES is the table the program's
    // statements would reach; the message still spells it in lower case.
    QTest::newRow("name in capitals")
        << QStringList{"CREATE TABLE NOTES (title TEXT)"} << "table notes has no column id";

    // An accepted shape by itself, so in the rows that use it the refusal comes from the statement
    // that follows.
    const QString notebook_table = "CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                   " date TEXT NOT NULL, note TEXT NOT NULL)";
    const QString not_rowid = "column id of table notes is not its INTEGER PRIMARY KEY";
    // Both rows carry id 1, so a change or a delete addressed by id would hit two notes at once.
    QTest::newRow("id without a key, one id twice")
        << QStringList{"CREATE TABLE notes (id INTEGER, date TEXT, note TEXT)",
                       "INSERT INTO notes VALUES (1, '2026-01-01 10:00:00', 'a')",
                       "INSERT INTO notes VALUES (1, '2026-01-01 10:00:01', 'b')"}
        << not_rowid;
    // Only the exact type INTEGER makes a primary key another name for the rowid; INT gives an
    // ordinary column with a unique index.
    QTest::newRow("id a key, but no rowid")
        << QStringList{"CREATE TABLE notes (id INT PRIMARY KEY, date TEXT, note TEXT)"}
        << not_rowid;
    QTest::newRow("id a text key") << QStringList{"CREATE TABLE notes (id TEXT PRIMARY KEY, "
                                                  "date TEXT, note TEXT)"}
                                   << not_rowid;
    // A key over two columns lets one id appear with several dates, and id is then not the rowid
    // either.
    QTest::newRow("a key of two columns")
        << QStringList{"CREATE TABLE notes (id INTEGER, date TEXT, note TEXT,"
                       " PRIMARY KEY (id, date))"}
        << not_rowid;
    // The column is declared just as in a notebook, but the table has no rowid for it to stand
    // for, and the full-text index finds its notes by rowid.
    QTest::newRow("without rowid")
        << QStringList{"CREATE TABLE notes (id INTEGER PRIMARY KEY, date TEXT, note TEXT)"
                       " WITHOUT ROWID"}
        << not_rowid;
    // Shapes with the notebook's columns under which its statements would mean something else.
    const QString replaces = "a constraint of table notes replaces rows on conflict (ON CONFLICT "
                             "REPLACE), which would delete other notes without a word";
    // This constraint both makes the text unique and replaces on conflict; the uniqueness is
    // reported. sqlite_autoindex_notes_1 is the name SQLite itself gives to the index behind the
    // constraint.
    QTest::newRow("note unique, replacing")
        << QStringList{"CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " date TEXT NOT NULL, note TEXT NOT NULL UNIQUE ON CONFLICT REPLACE)",
                       "INSERT INTO notes (date, note) VALUES ('2026-01-01 10:00:00', 'молоко')"}
        << "table notes allows each note text only once (unique index sqlite_autoindex_notes_1)";
    // An INTEGER PRIMARY KEY has no separate index, so a look through the table's indexes would
    // not show this conflict clause.
    QTest::newRow("id replacing on conflict")
        << QStringList{"CREATE TABLE notes (id INTEGER PRIMARY KEY ON CONFLICT REPLACE"
                       " AUTOINCREMENT, date TEXT NOT NULL, note TEXT NOT NULL)"}
        << replaces;
    // The comment in the middle holds a harmless "on conflict ignore" and the real clause is in
    // lower case: the declaration has to be read without its comments and without regard to case.
    // The unique column is date, so the check for unique notes stays silent.
    QTest::newRow("a date that replaces, in lower case, after a comment")
        << QStringList{"CREATE TABLE notes (id INTEGER PRIMARY KEY, date TEXT /* on conflict"
                       " ignore */ unique on conflict replace, note TEXT)"}
        << replaces;
    // An exception in SQLite: with DESC in the column's declaration the key is not the rowid, and
    // an insert that gives no id would leave it NULL.
    QTest::newRow("id a descending key")
        << QStringList{"CREATE TABLE notes (id INTEGER PRIMARY KEY DESC, date TEXT NOT NULL,"
                       " note TEXT NOT NULL)"}
        << "column id of table notes is not the rowid (INTEGER PRIMARY KEY DESC, say), so notes "
           "would get no numbers of their own";
    // Under NOCASE the texts Milk and milk are equal in a comparison, so a statement that compares
    // notes would take one for the other.
    QTest::newRow("note without case")
        << QStringList{"CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " date TEXT NOT NULL, note TEXT NOT NULL COLLATE NOCASE)"}
        << "column note of table notes compares texts with collation NOCASE instead of BINARY";
    // The table's own declaration says nothing of this rule; it shows just in the list of indexes.
    QTest::newRow("a unique index on note made later")
        << QStringList{notebook_table, "CREATE UNIQUE INDEX one_each ON notes (note)"}
        << "table notes allows each note text only once (unique index one_each)";
    // Stricter than a unique note: Milk and milk collide here, because the index holds
    // lower(note). The index has no plain column note to find, yet it must be recognised.
    QTest::newRow("a unique index on an expression")
        << QStringList{notebook_table, "CREATE UNIQUE INDEX one_each ON notes (lower(note))"}
        << "table notes allows each note text only once (unique index one_each)";
    // The view offers the column names a query of the index would use, and its recursion has no
    // end condition. It has to be refused by its kind, without reading a row from it.
    QTest::newRow("notes_fts a view over an endless query")
        << QStringList{notebook_table,
                       "CREATE VIEW notes_fts AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL"
                       " SELECT x + 1 FROM r) SELECT x AS rowid, 'a' AS note, 'a' AS notes_fts"
                       " FROM r"}
        << "notes_fts is a view, not a full-text index";
    QTest::newRow("notes_fts a plain table")
        << QStringList{notebook_table, "CREATE TABLE notes_fts (note TEXT)"}
        << "notes_fts is a plain table, not a full-text index";
    // It is a virtual table over the right column, so neither the kind of object nor the column
    // tells it from the real index; the module does.
    QTest::newRow("notes_fts an FTS4 index")
        << QStringList{notebook_table, "CREATE VIRTUAL TABLE notes_fts USING fts4(note)"}
        << "notes_fts is not an FTS5 full-text index (no such fts5 table: main.notes_fts)";
    QTest::newRow("notes_fts FTS5 over another column")
        << QStringList{notebook_table, "CREATE VIRTUAL TABLE notes_fts USING fts5(body)"}
        << "the full-text index notes_fts is over body, not over note";
    // There is no table notes here at all. FTS5 keeps its data in a table of this very name, so
    // creating the index notes_fts would run into it.
    QTest::newRow("the index's tables without the index")
        << QStringList{"CREATE TABLE notes_fts_data (id INTEGER PRIMARY KEY, block BLOB)"}
        << "notes_fts_data is there without notes_fts";
}

void TestStartup::another_programs_database_is_left_alone()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, engine_text);

    start_refuses_untouched(statements, foreign_cause, engine_text);
}

// Each row puts a call to a costly function in a different place where SQLite keeps code in a
// file. The expected text names both the object and the function, so finding the call in the wrong
// place fails the row too.
void TestStartup::file_code_is_read_whole_at_start_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("engine_text");

    const QString table = "CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                          " date TEXT NOT NULL, note TEXT NOT NULL)";
    // With content='notes' the index stores no copy of the texts but reads them from notes by id.
    const QString index = "CREATE VIRTUAL TABLE notes_fts USING fts5(note, content='notes',"
                          " content_rowid='id')";
    const QString some_notes = "INSERT INTO notes (date, note) VALUES ('2026-01-01 10:00:00',"
                               " 'первая'), ('2026-01-01 10:00:01', 'вторая')";
    // Each character of a text of 150,000 compared with each of a set of 150,000.
    const QString quadratic =
        "trim(printf('%.*c', 150000, 'a'), printf('%.*c', 150000, 'b') || 'a')";
    // The set is 150,000 letters b and then an a, so each of the 150,000 letters of the text
    // passes all the b's before it matches: about 22.5 billion comparisons for one call. The
    // trigger comes last in the list, after the notes are inserted, so building the file doesn't
    // fire it.
    QTest::newRow("trim with a set in a trigger")
        << QStringList{table, index, some_notes,
                       "CREATE TRIGGER t AFTER INSERT ON notes BEGIN SELECT " + quadratic + "; END"}
        << "the file's trigger t calls trim(), whose work has no bound";
    // The set has just three characters here and the refusal is the same: the function's name
    // decides, not the size of its arguments.
    QTest::newRow("ltrim in a trigger on delete")
        << QStringList{table, "CREATE TRIGGER gone AFTER DELETE ON notes BEGIN SELECT"
                              " ltrim(old.note, 'abc'); END"}
        << "the file's trigger gone calls ltrim(), whose work has no bound";
    // The table is left without rows, because an insert would evaluate the CHECK while the file is
    // being built.
    QTest::newRow("a quadratic CHECK")
        << QStringList{"CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " date TEXT NOT NULL, note TEXT NOT NULL CHECK (length(" +
                       quadratic + ") >= 0))"}
        << "the file's table notes calls trim(), whose work has no bound";
    // Written into the schema's text, with notes present and no index: the start's integrity
    // check would evaluate it for every note.
    QTest::newRow("a quadratic CHECK through writable_schema")
        << QStringList{table, some_notes, "PRAGMA writable_schema = ON",
                       "UPDATE sqlite_master SET sql = 'CREATE TABLE notes (id INTEGER PRIMARY KEY"
                       " AUTOINCREMENT, date TEXT NOT NULL, note TEXT NOT NULL, CHECK (length(" +
                           QString(quadratic).replace("'", "''") + ") >= 0))' WHERE name = 'notes'",
                       "PRAGMA writable_schema = OFF"}
        << "the file's table notes calls trim(), whose work has no bound";
    // A STORED column is computed when a row is written, so the call would run inside the
    // program's own insert.
    QTest::newRow("a generated column")
        << QStringList{"CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " date TEXT NOT NULL, note TEXT NOT NULL,"
                       " hit INTEGER GENERATED ALWAYS AS (instr(note, 'x')) STORED)"}
        << "the file's table notes calls instr(), whose work has no bound";
    // SQLite computes the expression for each note it adds to the index, so saving a note would
    // run it.
    QTest::newRow("an index on an expression")
        << QStringList{table, "CREATE INDEX by_hit ON notes (instr(note, 'x'))"}
        << "the file's index by_hit calls instr(), whose work has no bound";
    // No function is written out here: the operator GLOB is a call of glob(), and the message
    // names it so.
    QTest::newRow("a partial index's condition")
        << QStringList{table, "CREATE INDEX some ON notes (date) WHERE note GLOB '*x*'"}
        << "the file's index some calls glob(), whose work has no bound";
    // The default is evaluated for an insert that leaves tag out. Its arguments are three short
    // constants, and it is refused all the same.
    QTest::newRow("a column default")
        << QStringList{"CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " date TEXT NOT NULL, note TEXT NOT NULL,"
                       " tag TEXT DEFAULT (replace('abc', 'b', 'x')))"}
        << "the file's table notes calls replace(), whose work has no bound";
    // A view is mere text until something selects from it; it is read at the start like the rest.
    QTest::newRow("a view")
        << QStringList{table, "CREATE VIEW costly AS SELECT replace(note, 'a', 'b') FROM notes"}
        << "the file's view costly calls replace(), whose work has no bound";
    // Inserting a note fires logged, its insert into log fires costly, and that one calls like().
    // A look at the triggers of notes alone would stop one step short.
    QTest::newRow("a trigger on another table a trigger of notes writes")
        << QStringList{table, "CREATE TABLE log (x TEXT)",
                       "CREATE TRIGGER logged AFTER INSERT ON notes BEGIN INSERT INTO log"
                       " VALUES (new.note); END",
                       "CREATE TRIGGER costly AFTER INSERT ON log BEGIN SELECT like('%a%', new.x);"
                       " END"}
        << "the file's trigger costly calls like(), whose work has no bound";
}

void TestStartup::file_code_is_read_whole_at_start()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, engine_text);

    start_refuses_untouched(statements, unbounded_cause, engine_text);
}

// The counterpart of the refusals above: files that differ from a notebook in ways its statements
// can bear. A check made too strict shows up here.
void TestStartup::notebooks_of_other_shapes_open_data()
{
    QTest::addColumn<QStringList>("statements");

    // The additional columns may be NULL, so an insert that gives just a date and a text still
    // succeeds.
    QTest::newRow("extra columns")
        << QStringList{"CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " date TEXT NOT NULL, note TEXT NOT NULL, colour TEXT, pinned INTEGER)"};
    // Works as long as the statements name their columns and don't count on their position.
    QTest::newRow("columns in another order and case")
        << QStringList{"CREATE TABLE notes (Note TEXT NOT NULL, ID INTEGER PRIMARY KEY "
                       "AUTOINCREMENT, DATE TEXT NOT NULL)"};
    // The opposite of the row with the lower-case clause: the same words as a default value and as
    // quoted column names are no conflict clause, so a plain search of the text would refuse a
    // good file.
    QTest::newRow("replace only in a name, a string and a comment")
        << QStringList{"CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " date TEXT NOT NULL DEFAULT 'on conflict replace', note TEXT NOT NULL,"
                       " \"conflict\" TEXT, \"replace\" TEXT) -- on conflict replace"};
    // BINARY is SQLite's default collation, so spelling it out changes nothing. The unique index
    // includes id, which differs for each note, so it can't reject one.
    QTest::newRow("note with a plain index and binary collation") << QStringList{
        "CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " date TEXT NOT NULL, note TEXT NOT NULL COLLATE BINARY)",
        "CREATE INDEX by_note ON notes (note)", "CREATE UNIQUE INDEX by_date ON notes (date, id)"};
    QTest::newRow("other tables beside it")
        << QStringList{"CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " date TEXT NOT NULL, note TEXT NOT NULL)",
                       "CREATE TABLE tags (note_id INTEGER, tag TEXT)",
                       "CREATE VIEW recent AS SELECT * FROM notes"};
    // The same places for code as in the refused files, but with functions such as length(),
    // lower() and substr(), whose work grows no faster than the text. The test's note has 13
    // characters, well under the CHECK's limit.
    QTest::newRow("cheap code of the user's own")
        << QStringList{"CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " date TEXT NOT NULL, note TEXT NOT NULL CHECK (length(note) < 100000),"
                       " size INTEGER GENERATED ALWAYS AS (length(note)) VIRTUAL,"
                       " added TEXT DEFAULT (datetime('now')))",
                       "CREATE INDEX by_case ON notes (lower(note))",
                       "CREATE INDEX recent ON notes (date) WHERE length(note) > 3",
                       "CREATE TABLE log (what TEXT)",
                       "CREATE TRIGGER logged AFTER INSERT ON notes BEGIN INSERT INTO log"
                       " VALUES (upper(substr(new.note, 1, 10)) || printf('%d', new.id)); END",
                       "CREATE VIEW short AS SELECT id, substr(note, 1, 20) FROM notes"};
    // With no table notes there is nothing to refuse: the notebook's tables are added beside
    // settings.
    QTest::newRow("another program's database without notes")
        << QStringList{"CREATE TABLE settings (key TEXT, value TEXT)",
                       "INSERT INTO settings VALUES ('theme', 'dark')"};
}

// Calls the program's database functions in this process, since a successful start would show a
// window and not return. One note goes through insert, search, edit and delete, with the index
// checked at each step.
void TestStartup::notebooks_of_other_shapes_open()
{
    QFETCH(QStringList, statements);

    test::TempNotebook notebook;
    execute_all(notebook.path(), statements);
    db::Connection conn(notebook.path());
    db::create_database(conn);
    const std::int64_t id = db::insert_note(conn, "2026-01-01 10:00:00", "молоко и хлеб");
    QCOMPARE(db::find_notes(conn, "хлеб").size(), std::size_t(1));
    QVERIFY(db::update_note_text(conn, id, "только молоко"));
    // The word has to be gone from the index as well as from the note: an index that kept the old
    // entry would still find it.
    QCOMPARE(db::find_notes(conn, "хлеб").size(), std::size_t(0));
    db::delete_note(conn, id);
    // Zero holds because none of the rows' statements puts a note into the table beforehand.
    QCOMPARE(db::list_notes(conn).size(), std::size_t(0));
    QCOMPARE(test::fts_integrity_problem(conn), QString());
}

void TestStartup::missing_index_is_built_from_the_notes()
{
    // A notebook restored from a dump of its notes alone: the table with rows, no index.
    test::TempNotebook notebook;
    QStringList statements{"CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " date TEXT NOT NULL, note TEXT NOT NULL)"};
    // Every third note gets молоко: of the numbers 1 to 300 that is 100 notes, and the other 200
    // get хлеб.
    for (int i = 1; i <= 300; ++i)
        statements << QString("INSERT INTO notes (date, note) VALUES ('2026-01-01 10:00:00',"
                              " 'заметка %1 %2')")
                          .arg(i)
                          .arg(i % 3 == 0 ? "молоко" : "хлеб");
    execute_all(notebook.path(), statements);

    {
        db::Connection conn(notebook.path());
        db::create_database(conn);
        // Right after the first start the index must already agree with the table.
        QCOMPARE(test::fts_integrity_problem(conn), QString());
        QCOMPARE(db::find_notes(conn, "молоко").size(), std::size_t(100));
        // Editing and deleting an old note updates its index entry, which must be there.
        QVERIFY(db::update_note_text(conn, 3, "теперь хлеб"));
        db::delete_note(conn, 6);
        // Notes 3 and 6 were both among the 100 with молоко; one lost the word and the other is
        // deleted, which leaves 98.
        QCOMPARE(db::find_notes(conn, "молоко").size(), std::size_t(98));
        QCOMPARE(test::fts_integrity_problem(conn), QString());

        // Take note 9 out of the index by hand: a start that rebuilt the index would put it
        // back, and an index that exists is to be left alone.
        conn.execute("INSERT INTO notes_fts(notes_fts, rowid, note)"
                     " SELECT 'delete', id, note FROM notes WHERE id = 9");
    }
    // A second start on the same file, after the first connection's block has ended.
    db::Connection conn(notebook.path());
    db::create_database(conn);
    // Note 9 is still in the table with its молоко but no longer in the index: 98 less 1 is 97. A
    // rebuilt index would give 98.
    QCOMPARE(db::find_notes(conn, "молоко").size(), std::size_t(97));
}

void TestStartup::file_size_limit_fails_the_start()
{
    // Too small for a new notebook's schema. The limit's signal, SIGXFSZ, would end the process
    // unless notes itself ignores it: this process leaves it at its default for the child.
    test::TempNotebook notebook;
    // 8192 bytes are two pages of SQLite's default size, 4096.
    const Outcome outcome = start_notes(notebook.dir(), {"prlimit", "--fsize=8192"});
    QVERIFY2(names_cause(outcome, notebook.path(),
                         "Файл записной книжки достиг наибольшего размера, который разрешает "
                         "система"),
             qPrintable(outcome.error));
    // The schema's transaction was rolled back: what is left is an empty database.
    QVERIFY(!QFile::exists(notebook.path() + "-journal"));
    // Opened after the look for the journal, because opening and reading the database could play a
    // leftover journal back and remove the trace.
    db::Connection conn(notebook.path());
    // Not even one table of the schema may remain, or the next start would find a half-made
    // notebook.
    QCOMPARE(test::schema_objects(conn), QStringList());
}

void TestStartup::too_little_memory_fails_the_start_data()
{
    QTest::addColumn<int>("megabytes");
    // From a limit the list alone would pass to one so low that only the toolkit's start fits:
    // wherever the allocation fails (the rows, the items, a decoder's buffer), the start fails
    // with the line, never with an abort.
    for (const int megabytes : {112, 116, 120, 125, 130, 140, 160, 205})
        QTest::addRow("%d MB", megabytes) << megabytes;
}

void TestStartup::too_little_memory_fails_the_start()
{
#ifdef NOTES_SANITIZED
    // Skipped before the large notebook is built, so a sanitized run doesn't pay for it.
    QSKIP("the sanitizers reserve more address space than any limit would leave");
#else
    QFETCH(int, megabytes);
    // A large notebook in a process whose address space is limited, as by `ulimit -v`.
    static test::TempNotebook notebook;
    // Static, so the first row that runs builds the file and the later ones find it. Rows can
    // therefore also be run one at a time.
    if (!QFile::exists(notebook.path())) {
        db::Connection conn(notebook.path());
        db::create_database(conn);
        // One transaction here too: 100,000 separate commits would take far longer than the test
        // itself.
        conn.execute("BEGIN");
        // 45 characters five times over make 225, or 450 bytes in a QString. For 100,000 notes
        // that is some 45 MB of text before any rows or items are counted.
        const QString text = QString("заметка подлиннее, чтобы список занял память ").repeated(5);
        for (int i = 0; i < 100000; ++i)
            db::insert_note(conn, "2026-01-01 10:00:00", text + QString::number(i));
        conn.execute("COMMIT");
    }
    // Read anew for each row, so a row is compared with the file as it was just before its own
    // start.
    const QByteArray before = contents_of(notebook.path());

    // --as counts bytes, and the megabytes are decimal: 112 becomes 112000000.
    const Outcome outcome = start_notes(
        notebook.dir(), {"prlimit", QString("--as=%1").arg(qint64(megabytes) * 1000 * 1000)});
    // Below some limit, which depends on the machine's libraries, the toolkit itself can't
    // start: it says so and aborts before the program's own code runs.
    if (outcome.exit_code == -3 &&
        (outcome.error.contains("Qt platform plugin") || outcome.error.contains("GLib")))
        QSKIP("the toolkit itself can't start under this limit");
    // Comes after the skip: a signal that remains here is not the toolkit's refusal to start, so
    // it means that notes died without reporting the lack of memory.
    QVERIFY2(outcome.exit_code != -3, qPrintable("notes was killed by a signal: " + outcome.error));
    QVERIFY2(names_cause(outcome, notebook.path(),
                         "Не хватает памяти, чтобы прочитать и показать заметки"),
             qPrintable(outcome.error));
    QCOMPARE(contents_of(notebook.path()), before);
#endif
}

// The index reads its texts from notes but is not fed by it, so the note's entry is inserted by
// hand. The UPDATE then writes into a table that belongs to the index; the program's defensive
// mode would forbid that, and execute_raw works without it.
void TestStartup::index_declaring_gigabytes_fails_the_start()
{
    // A few pages whose index declares 150 million segments: the start is refused within the
    // engine's memory bound, and the file is left as it is.
    start_refuses_untouched(
        {"CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT, date TEXT NOT NULL,"
         " note TEXT NOT NULL)",
         "CREATE VIRTUAL TABLE notes_fts USING fts5(note, content='notes', content_rowid='id')",
         "INSERT INTO notes (date, note) VALUES ('2026-01-01 10:00:00', 'заметка')",
         "INSERT INTO notes_fts (rowid, note) VALUES (1, 'заметка')",
         "UPDATE notes_fts_data SET block = X'0000000001010000C7C3A300' WHERE id = 10"},
        "Файлу записной книжки нужно больше памяти, чем программа разрешает базе данных "
        "(512 МБ): так бывает с повреждённым или чужим файлом, ничего не сохранено",
        "out of memory");
}

void TestStartup::damaged_notes_without_an_index_are_left_alone()
{
    // A dump of the notes alone whose pages were damaged afterwards: the index must not be
    // built into it.
    test::TempNotebook notebook;
    QStringList statements{"CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " date TEXT NOT NULL, note TEXT NOT NULL)"};
    // Enough notes to fill many pages, so that the page in the middle of the file holds rows.
    for (int i = 1; i <= 2000; ++i)
        statements << QString("INSERT INTO notes (date, note) VALUES ('2026-01-01 10:00:00',"
                              " 'заметка %1 с текстом подлиннее, чтобы занять страницы')")
                          .arg(i);
    execute_all(notebook.path(), statements);
    QByteArray contents = contents_of(notebook.path());
    // Scribble over the middle of a page of rows in the file's middle, past its header page.
    const int page = 4096;
    // Whole pages are counted first, so the place is always 1000 bytes into a page. A file of 61
    // pages gives 61 / 2 = 30, then 30 * 4096 + 1000 = 123880. The 300 bytes from there end well
    // before the page does.
    const int middle = (contents.size() / page / 2) * page + 1000;
    for (int i = 0; i < 300; ++i)
        contents[middle + i] = static_cast<char>(0xa5);
    {
        QFile file(notebook.path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }

    const Outcome outcome = start_notes(notebook.dir());
    QVERIFY2(names_cause(outcome, notebook.path(),
                         "Файл записной книжки повреждён или не является записной книжкой"),
             qPrintable(outcome.error));
    // Compared with the damaged bytes, not with the notebook before the damage: the start must
    // neither repair the file nor add to it.
    QCOMPARE(contents_of(notebook.path()), contents);
    QVERIFY(!QFile::exists(notebook.path() + "-journal"));
}

// Offsets into the header of an SQLite file, each with a value one above the highest that SQLite
// defines for it.
void TestStartup::newer_file_format_is_named_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");

    // The two version bytes know 1 for a rollback journal and 2 for a write-ahead log. A higher
    // write version by itself still allows reading, so this file could be opened but not written.
    QTest::newRow("newer write version") << 18 << 3;
    QTest::newRow("newer read version") << 19 << 3;
    // The schema format is a four-byte number at 44 with its highest byte first, so offset 47 is
    // its lowest byte. Formats go up to 4.
    QTest::newRow("unknown schema format") << 47 << 5;
}

void TestStartup::newer_file_format_is_named()
{
    QFETCH(int, offset);
    QFETCH(int, value);
    // Another program's database without notes: the start would add the notebook's tables.
    test::TempNotebook notebook;
    execute_all(notebook.path(), {"CREATE TABLE settings (key TEXT, value TEXT)"});
    QByteArray contents = contents_of(notebook.path());
    // One byte is changed and the rest stays a valid database, so the refusal can come from
    // nothing else.
    contents[offset] = static_cast<char>(value);
    {
        QFile file(notebook.path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }

    const Outcome outcome = start_notes(notebook.dir());
    QVERIFY2(names_cause(outcome, notebook.path(),
                         "Файл записной книжки записан более новой версией SQLite, чем та, с "
                         "которой работает программа; он оставлен как есть"),
             qPrintable(outcome.error));
    QCOMPARE(contents_of(notebook.path()), contents);
}

// The test's own process needs no GUI: the window system is a matter for the child, which gets its
// offscreen platform on the command line.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
