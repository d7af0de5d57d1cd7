// The notebook file: its schema, the note statements and the full-text index that follows them.
#include "database/notebook_db.h"
#include "test_notebook.h"

#include <QFile>
#include <QTest>

#include <sqlite3.h>

// Runs the notebook's database layer against real SQLite databases and checks the schema it
// creates, the rows it returns and the state of its full-text index. A test that opens a database
// builds its own, so none relies on what another left behind. The tests that need a path or go
// through open_notebook use a temporary file, the others a database in memory. Qt Test calls a
// slot ending in _data first and then runs the slot of the same name once for each row. Failures
// of the layer arrive as db::Error, and the index is compared with the notes through
// fts_integrity_problem, where an empty string means that they agree.
class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void new_file_gets_the_schema();
    void reopening_changes_nothing();
    void waits_five_seconds_for_a_lock();
    void existing_objects_are_kept();
    void list_is_newest_first();
    void search_matching_data();
    void search_matching();
    void texts_come_back_exactly_data();
    void texts_come_back_exactly();
    void index_follows_every_change();
    void highest_id_is_never_reused();
    void errors_carry_the_engine_message();
    void words_of_the_index_data();
    void words_of_the_index();
    void quote_search_terms_data();
    void quote_search_terms();
    void commits_sync_the_directory();
    void a_small_file_cannot_take_much_memory();
};

void TestDatabase::new_file_gets_the_schema()
{
    test::TempNotebook notebook;
    auto conn = db::open_notebook(notebook.path());
    db::create_database(*conn);

    // The order counts, since QCOMPARE compares string lists item by item: tables come before
    // triggers, each group by name. AUTOINCREMENT brings sqlite_sequence, and FTS5 makes the four
    // tables with a suffix. There is no notes_fts_content because the index keeps no copy of the
    // texts.
    const QStringList expected = {
        "table notes",           "table notes_fts",         "table notes_fts_config",
        "table notes_fts_data",  "table notes_fts_docsize", "table notes_fts_idx",
        "table sqlite_sequence", "trigger notes_delete",    "trigger notes_insert",
        "trigger notes_update",
    };
    QCOMPARE(test::schema_objects(*conn), expected);
    QVERIFY(db::list_notes(*conn).empty());
    QCOMPARE(test::fts_integrity_problem(*conn), QString());
}

void TestDatabase::reopening_changes_nothing()
{
    test::TempNotebook notebook;
    {
        // The inner scope ends this connection before the file is read as plain bytes below.
        auto conn = db::open_notebook(notebook.path());
        db::create_database(*conn);
        db::insert_note(*conn, "2026-01-01 10:00:00", "первая заметка");
    }
    QFile file(notebook.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole file is compared, not just its notes. SQLite raises a change counter in the file
    // header when it commits a change, so even a rewrite with equal content would show.
    const QByteArray before = file.readAll();
    file.close();

    {
        auto conn = db::open_notebook(notebook.path());
        db::create_database(*conn);
        // QCOMPARE wants the same type on both sides, hence the std::size_t.
        QCOMPARE(db::list_notes(*conn).size(), std::size_t(1));
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestDatabase::waits_five_seconds_for_a_lock()
{
    // Another copy of the program may hold the file for a moment; a change waits for it instead
    // of failing at once. (tst_lock_wait shows the wait at work, the reliability suite between
    // processes.)
    test::TempNotebook notebook;
    auto conn = db::open_notebook(notebook.path());
    // The timeout is in milliseconds and belongs to the connection, not to the file, so it has to
    // be asked of the one open_notebook returned.
    QCOMPARE(conn->busy_timeout(), 5000);
}

void TestDatabase::existing_objects_are_kept()
{
    // A notebook whose objects differ from ours is used as it stands, never rebuilt.
    db::Connection conn(":memory:");
    // The extra column marks this table: if create_database replaced it, the column would be gone
    // from the stored SQL read below.
    conn.execute("CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT, date TEXT NOT NULL,"
                 " note TEXT NOT NULL, extra TEXT)");
    conn.execute("INSERT INTO notes (date, note) VALUES ('2020-01-01 00:00:00', 'old')");
    db::create_database(conn);
    db::Statement sql(conn, "SELECT sql FROM sqlite_master WHERE name = 'notes'", false);
    QVERIFY(sql.step());
    QVERIFY(sql.column_text(0).contains("extra"));
    // The row must survive with its id as well as its text. It was the first one inserted, so its
    // id is 1.
    QCOMPARE(test::stored_notes(conn), QStringList{"1|2020-01-01 00:00:00|old"});
}

void TestDatabase::list_is_newest_first()
{
    db::Connection conn(":memory:");
    db::create_database(conn);
    // Ids follow the order of insertion, 1 to 4, while the dates are out of order, so sorting by
    // id alone cannot give the expected list. Notes 1 and 4 share a date, and there the higher id
    // goes first: 2, 4, 1, 3.
    db::insert_note(conn, "2025-03-01 09:00:00", "b");
    db::insert_note(conn, "2026-12-31 23:59:59", "c\nс переводом строки");
    db::insert_note(conn, "2024-07-15 12:00:00", "a");
    // Two notes within one second: the later one must still come first.
    db::insert_note(conn, "2025-03-01 09:00:00", "d");

    QStringList order;
    // The date and the text go into one arg() call, which fills both places in a single pass. With
    // separate calls a "%3" inside the first text would be taken for a place to fill.
    for (const db::NoteRow &row : db::list_notes(conn))
        order << QString("%1 %2 %3").arg(row.id).arg(row.date, row.note);
    QCOMPARE(order,
             (QStringList{"2 2026-12-31 23:59:59 c\nс переводом строки", "4 2025-03-01 09:00:00 d",
                          "1 2025-03-01 09:00:00 b", "3 2024-07-15 12:00:00 a"}));
}

void TestDatabase::search_matching_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("whole word") << "молоко" << QStringList{"Купить молоко и хлеб"};
    // FTS5 compares whole words; only the star in the next row turns the letters into a prefix.
    QTest::newRow("first letters are not a word") << "мол" << QStringList{};
    QTest::newRow("prefix form") << "мол*" << QStringList{"Купить молоко и хлеб"};
    QTest::newRow("cyrillic case folded") << "МОЛОКО" << QStringList{"Купить молоко и хлеб"};
    QTest::newRow("latin case folded") << "meeting" << QStringList{"Meeting at noon"};
    QTest::newRow("diacritics folded") << "cafe" << QStringList{"Café on the corner"};
    // Folding takes é to e in the row above, yet ё and е stay two letters. This row and the next
    // hold that from both sides, each finding one note and not the other.
    QTest::newRow("yo is not ye") << "ёлка" << QStringList{"Ёлка в гостиной"};
    QTest::newRow("ye is not yo") << "елка" << QStringList{"Елка во дворе"};
    // Words with only a space between them are joined by an implicit AND, and their order in the
    // note does not matter.
    QTest::newRow("all words, any order") << "хлеб купить" << QStringList{"Купить молоко и хлеб"};
    // Two hits also show the order of results: the meeting note is dated the 5th and the milk note
    // the 4th, so the meeting comes first.
    QTest::newRow("OR") << "хлеб OR meeting"
                        << QStringList{"Meeting at noon", "Купить молоко и хлеб"};
    QTest::newRow("NOT") << "в NOT дворе" << QStringList{"Ёлка в гостиной"};
    QTest::newRow("phrase") << "\"at noon\"" << QStringList{"Meeting at noon"};
    QTest::newRow("phrase order matters") << "\"noon at\"" << QStringList{};
    QTest::newRow("no match") << "отсутствует" << QStringList{};
}

void TestDatabase::search_matching()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);

    db::Connection conn(":memory:");
    db::create_database(conn);
    // Dates in the order of the notes, so the expected lists read newest first.
    const QStringList notes = {"Ёлка в гостиной", "Елка во дворе", "Café on the corner",
                               "Купить молоко и хлеб", "Meeting at noon"};
    // Note 0 gets 2026-01-01 and note 4 gets 2026-01-05. The fixed "0" before the day allows for
    // nine notes at most.
    for (int i = 0; i < notes.size(); ++i)
        db::insert_note(conn, QString("2026-01-0%1 08:00:00").arg(i + 1), notes[i]);

    QStringList found;
    for (const db::NoteRow &row : db::search_notes(conn, query))
        found << row.note;
    QCOMPARE(found, expected);
}

void TestDatabase::texts_come_back_exactly_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("line breaks") << "первая строка\nвторая\r\nтретья";
    // Joined from pieces, because a plain C string would end at the NUL and the rest would be lost
    // before the test began.
    QTest::newRow("NUL inside") << QString("до") + QChar(0) + "после";
    QTest::newRow("leading byte-order mark") << QString(QChar(0xFEFF)) + "текст";
    // The text is nothing but marks, so dropping a leading one would change it visibly.
    QTest::newRow("two byte-order marks") << QString(2, QChar(0xFEFF));
    QTest::newRow("controls") << "a\x01\x1b[31m\x7f";
    QTest::newRow("direction marks") << QString::fromUtf8("\u200f\u202eשלום\u202c");
    // QString holds each of these characters as a surrogate pair, which has to survive the way to
    // the database and back.
    QTest::newRow("outside the BMP") << QString::fromUtf8("😀 𝄞");
}

void TestDatabase::texts_come_back_exactly()
{
    QFETCH(QString, text);
    db::Connection conn(":memory:");
    db::create_database(conn);
    const auto id = db::insert_note(conn, "2026-01-01 10:00:00", text);
    QCOMPARE(db::list_notes(conn).front().note, text);
    // Doubling the text makes the update visible, and it also moves whatever stood at the start,
    // such as the byte-order mark, into the middle.
    db::update_note_text(conn, id, text + text);
    QCOMPARE(db::list_notes(conn).front().note, text + text);
}

void TestDatabase::index_follows_every_change()
{
    db::Connection conn(":memory:");
    db::create_database(conn);
    // Returns just the texts of the matching notes, newest first, so each step below can be
    // compared with a plain list.
    auto texts_matching = [&](const QString &query) {
        QStringList texts;
        for (const db::NoteRow &row : db::search_notes(conn, query))
            texts << row.note;
        return texts;
    };

    const auto id = db::insert_note(conn, "2026-01-01 10:00:00", "старое слово");
    db::insert_note(conn, "2026-01-02 10:00:00", "соседняя заметка");
    QCOMPARE(texts_matching("старое"), QStringList{"старое слово"});
    QCOMPARE(test::fts_integrity_problem(conn), QString());

    // An update has to do two things in the index: take out the words of the old text and add
    // those of the new one. The two searches below check one half each.
    db::update_note_text(conn, id, "новое слово");
    QCOMPARE(texts_matching("старое"), QStringList{});
    QCOMPARE(texts_matching("новое"), QStringList{"новое слово"});
    QCOMPARE(test::fts_integrity_problem(conn), QString());
    // Only the text may change. This note has the older date, so it is the last in the list.
    QCOMPARE(db::list_notes(conn).back().date, QString("2026-01-01 10:00:00"));

    db::delete_note(conn, id);
    // The word stood in both the old and the new text, so an entry left over from either would be
    // found here.
    QCOMPARE(texts_matching("слово"), QStringList{});
    QCOMPARE(texts_matching("заметка"), QStringList{"соседняя заметка"});
    QCOMPARE(test::fts_integrity_problem(conn), QString());

    // The check must be able to fail: an index entry left behind by a write that bypassed the
    // triggers is found.
    conn.execute("DROP TRIGGER notes_delete");
    // id + 1 is the neighbouring note, inserted right after the first. With the trigger gone its
    // row disappears while its words stay in the index.
    db::delete_note(conn, id + 1);
    QVERIFY(!test::fts_integrity_problem(conn).isEmpty());
}

void TestDatabase::highest_id_is_never_reused()
{
    db::Connection conn(":memory:");
    db::create_database(conn);
    db::insert_note(conn, "2026-01-01 10:00:00", "a");
    // This note gets id 2. Without AUTOINCREMENT SQLite would take the largest id present plus
    // one, which is 2 again once the note is deleted; with it the next note gets 3.
    const auto highest = db::insert_note(conn, "2026-01-01 10:00:01", "b");
    db::delete_note(conn, highest);
    QVERIFY(db::insert_note(conn, "2026-01-01 10:00:02", "c") > highest);
}

void TestDatabase::errors_carry_the_engine_message()
{
    test::TempNotebook notebook;
    // A directory at the notebook's path cannot be opened as a database, whatever the user's
    // permissions are. mkdir succeeds only while nothing exists at that path yet.
    QVERIFY(QDir().mkdir(notebook.path()));
    try {
        // Both calls stand inside the try, so the test does not depend on which of them reports
        // the error.
        auto conn = db::open_notebook(notebook.path());
        db::create_database(*conn);
        QFAIL("a directory was opened as a notebook");
    } catch (const db::Error &error) {
        QVERIFY2(error.message().contains("unable to open"), qPrintable(error.message()));
    }

    db::Connection conn(":memory:");
    db::create_database(conn);
    try {
        // search_notes hands the query to FTS5 as it stands. There the hyphen is syntax, and
        // "mail" is taken for the name of a column.
        db::search_notes(conn, "e-mail");
        QFAIL("FTS5 accepted a hyphenated word as a query");
    } catch (const db::Error &error) {
        QCOMPARE(error.message(), QString("no such column: mail"));
    }
    // The failed statement was reset and can be used again at once.
    QVERIFY(db::search_notes(conn, "email").empty());
}

void TestDatabase::words_of_the_index_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("notes");
    QTest::newRow("in two notes") << "молоко" << 2;
    QTest::newRow("in one") << "хлеб" << 1;
    // Unlike the search, these lookups know no prefixes: the beginning of a stored word counts as
    // absent, and so does the star in the last row.
    QTest::newRow("only a beginning") << "молок" << 0;
    // Asked as one word, never as the query language.
    QTest::newRow("an operator word") << "AND" << 0;
    QTest::newRow("two words") << "молоко OR хлеб" << 0;
    QTest::newRow("a quote inside") << "мо\"локо" << 0;
    QTest::newRow("a star") << "мол*" << 0;
}

void TestDatabase::words_of_the_index()
{
    QFETCH(QString, word);
    QFETCH(int, notes);
    test::TempNotebook notebook;
    auto conn = db::open_notebook(notebook.path());
    db::create_database(*conn);
    db::insert_note(*conn, "2026-01-01 10:00:00", "молоко и хлеб");
    db::insert_note(*conn, "2026-01-01 10:00:01", "молоко");
    // The vocabulary is prepared once, after the schema exists and before either lookup.
    db::prepare_vocabulary(*conn);
    QCOMPARE(db::notes_with_word(*conn, word), std::int64_t(notes));
    // The yes-or-no answer has to agree with the count in each row: for the word in two notes it
    // is 2 and true, for an absent one 0 and false.
    QCOMPARE(db::any_note_holds_word(*conn, word), notes > 0);
}

void TestDatabase::quote_search_terms_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("quoted");

    QTest::newRow("hyphen") << "e-mail"
                            << "\"e-mail\"";
    // Spaces and tabs both separate terms, and a run of them leaves no empty term behind.
    QTest::newRow("several terms, extra spaces") << "  10:30\t example.com "
                                                 << "\"10:30\" \"example.com\"";
    // Within an FTS5 string a quote is written twice. The term "abc with its one leading quote
    // therefore begins with three: the opening one and the doubled one.
    QTest::newRow("inner quote doubled") << "\"abc"
                                         << "\"\"\"abc\"";
    QTest::newRow("nul separates") << QString("a") + QChar(0) + "b"
                                   << "\"a\" \"b\"";
    QTest::newRow("unpaired surrogate is still split")
        << QString(QChar(0xDC00)) + " a" << QString("\"") + QChar(0xDC00) + "\" \"a\"";
    // Once quoted, OR is an ordinary word to look for and no longer joins two terms.
    QTest::newRow("operator word") << "молоко OR"
                                   << "\"молоко\" \"OR\"";
}

void TestDatabase::quote_search_terms()
{
    QFETCH(QString, query);
    QFETCH(QString, quoted);
    QCOMPARE(db::quote_search_terms(query), quoted);
}

void TestDatabase::commits_sync_the_directory()
{
    // FULL would leave the rollback journal's removal, the commit itself, unsynced.
    test::TempNotebook notebook;
    auto conn = db::open_notebook(notebook.path());
    // SQLite does not store this setting in the file, so a second connection would report its own
    // value and not the one open_notebook chose.
    db::Statement synchronous(*conn, "PRAGMA synchronous", false);
    QVERIFY(synchronous.step());
    QCOMPARE(synchronous.column_int64(0), std::int64_t(3)); // EXTRA
    db::Statement journal(*conn, "PRAGMA journal_mode", false);
    QVERIFY(journal.step());
    // Checked together with the setting above, because EXTRA adds its directory sync only where a
    // commit deletes the journal.
    QCOMPARE(journal.column_text(0), QString("delete"));
}

void TestDatabase::a_small_file_cannot_take_much_memory()
{
    // A file of a few pages whose index declares one level of 150 million segments: FTS5 makes
    // room for all of them (1.8 GB) before it finds the file damaged. Written by a plain
    // connection of the engine's, which lets SQL write the index's own tables.
    test::TempNotebook notebook;
    sqlite3 *raw = nullptr;
    QCOMPARE(sqlite3_open(notebook.path().toUtf8().constData(), &raw), SQLITE_OK);
    // No triggers exist here, so the index gets its row by hand: with content='notes' FTS5 reads
    // texts from that table but does not follow its changes.
    const char *statements =
        "CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT, date TEXT NOT NULL,"
        " note TEXT NOT NULL);"
        "CREATE VIRTUAL TABLE notes_fts USING fts5(note, content='notes', content_rowid='id');"
        "INSERT INTO notes (date, note) VALUES ('2026-01-01 10:00:00', 'заметка');"
        "INSERT INTO notes_fts (rowid, note) VALUES (1, 'заметка');"
        "UPDATE notes_fts_data SET block = X'0000000001010000C7C3A300' WHERE id = 10;"
        "VACUUM;";
    QCOMPARE(sqlite3_exec(raw, statements, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    // Keeps the premise honest: the memory asked for comes from what the file declares, not from
    // its size.
    QVERIFY(QFile(notebook.path()).size() < 64 * 1024);

    // The argument 1 resets the mark to the memory in use now, so the figure read at the end
    // covers only the opening of this notebook.
    sqlite3_memory_highwater(1);
    try {
        auto conn = db::open_notebook(notebook.path());
        db::create_database(*conn);
        QFAIL("the notebook opened");
    } catch (const db::Error &error) {
        // The cause tells a refusal by the memory limit from a report of a damaged file, which
        // would also arrive as db::Error.
        QCOMPARE(int(error.cause()), int(db::Cause::memory_bound));
    }
    // The peak is what matters: memory that was taken and freed again before the error would still
    // show here.
    QVERIFY2(sqlite3_memory_highwater(0) < db::Connection::memory_limit,
             qPrintable(QString::number(sqlite3_memory_highwater(0))));
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
