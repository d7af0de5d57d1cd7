// A search that finds nothing: what the empty list suggests from the notebook's own words, Enter
// applying it, the reasons given where nothing would help, and the status bar's other spelling.
// Real key events on the window's search field; the advice itself is held to its promises in
// tst_advice.
#include "notebook/spoken_text.h"
#include "search/keyboard_layouts.h"
#include "test_support.h"
#include "window/list/note_list.h"
#include "window/notebook_app.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace {

// "по запросу «…» ничего не найдено." and what follows it.
QString hint(const QString &search, const QString &rest)
{
    // Both arguments go in with one arg() call, so a percent sign typed by the user is never taken
    // for a place marker: a search for "%2" stays as it is. Two chained calls would put the advice
    // inside it.
    return QString("По запросу «%1» ничего не найдено.\n%2").arg(search, rest);
}

} // namespace

// Each test works through the window as a user would and reads the answer from the list's empty
// text, the count label or the search field. Qt Test pairs a slot with its rows by the _data
// suffix, so the two names have to change together.
class TestSuggestions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds init and cleanup by name and runs them around each data row, not just around
    // each test function. So a row starts on a fresh notebook, and what Enter or typing did in the
    // row before can't reach it.
    void init();
    void cleanup();

    void hint_for_a_search_that_finds_nothing_data();
    void hint_for_a_search_that_finds_nothing();
    void enter_over_a_list_with_rows_still_enters_it();
    void hint_reaches_a_screen_reader();
    void notebook_file_gains_nothing();
    void counts_are_true_data();
    void counts_are_true();
    void long_words_are_shown_shortened();
    void another_tokenizer_gets_no_advice();
    void offers_other_forms_and_spellings_data();
    void offers_other_forms_and_spellings();
    void status_bar_names_the_other_spelling_data();
    void status_bar_names_the_other_spelling();
    void a_typo_beats_a_beginning_of_strangers_data();
    void a_typo_beats_a_beginning_of_strangers();
    void reads_the_users_layouts_data();
    void reads_the_users_layouts();

private:
    // These look the widgets up in the current window at each call. Some tests replace the window
    // halfway, and a pointer kept from before that would dangle.
    QTableWidget *table() const { return test::table_of(*window); }
    QLineEdit *search() const { return test::search_input_of(*window); }
    NoteList *list() const { return table()->findChild<NoteList *>(); }
    // Types text into the empty search field, key by key.
    void search_for(const QString &text);
    // Replaces the window with one on a new notebook of notes.
    void open_notebook_of(const QStringList &notes);

    // Declared before the window on purpose: members are destroyed in reverse order, so the window
    // is gone before the notebook it was opened on.
    std::unique_ptr<test::TempNotebook> notebook;
    std::unique_ptr<NotebookApp> window;
};

// The counts expected in the hint rows come from these thirteen notes. A note added here with
// молоко, отчёт, alpha or another searched word changes the numbers there: молоко is in two notes,
// молоток in one, отчёт in two, alpha in two, zeta in one. The numbers 10 and 30 stand in
// different notes so that "10:30" finds nothing.
void TestSuggestions::init()
{
    notebook = std::make_unique<test::TempNotebook>();
    window = test::shown_window(notebook->path());
    test::add_notes(*window, {"молоко и хлеб", "молоко", "купить молоток", "отчёт за март",
                              "отчёт готов", "встречу перенесли", "встречи по средам", "alpha beta",
                              "alpha gamma", "gamma delta", "zeta", "елка в 10 утра", "30 минут"});
    // The tests send keys and ask which widget has the focus, and hasFocus() is true only in an
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

// The window goes first, as it was opened on the notebook's path.
void TestSuggestions::cleanup()
{
    window.reset();
    notebook.reset();
}

// For tests whose counts need notes other than those of init. The old window has to be closed
// before the assignment below destroys the notebook it stands on. After this call, pointers taken
// from table(), search() or list() earlier are invalid.
void TestSuggestions::open_notebook_of(const QStringList &notes)
{
    window.reset();
    notebook = std::make_unique<test::TempNotebook>();
    window = test::shown_window(notebook->path());
    test::add_notes(*window, notes);
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

// A test may call this several times; clearing first keeps the texts from being joined. The keys
// go in one by one, so the search also passes through the beginnings of the text, and what the
// tests check is the state after the last key.
void TestSuggestions::search_for(const QString &text)
{
    search()->setFocus(Qt::OtherFocusReason);
    search()->clear();
    test::type_text(search(), text);
}

// Each row gives the text to type, the advice expected after the first line that hint() builds,
// and what Enter makes of the search. The advice is compared whole, so counts, quotation marks and
// line breaks in a row all matter.
void TestSuggestions::hint_for_a_search_that_finds_nothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("says");
    // What Enter puts into the field, and how many notes that lists; empty when nothing.
    QTest::addColumn<QString>("applied");
    // Read only where applied is not empty. Rows without an offer have 0 here, and the test checks
    // the empty list by itself.
    QTest::addColumn<int>("listed");

    // The 2 is the number of init's notes with отчёт. It is the count for the word alone and may
    // differ from the offer's own: "отчет март" below names отчёт (2) but offers a search that
    // lists 1, since only one of the two notes has март too.
    const QString report = "В заметках есть: отчёт (2). ";
    QTest::newRow("е for ё") << "отчет" << report + "Enter — искать отчёт (2)"
                             << "отчёт" << 2;
    QTest::newRow("е for ё, in capitals") << "ОТЧЕТ" << report + "Enter — искать отчёт (2)"
                                          << "отчёт" << 2;
    QTest::newRow("е for ё, with a star") << "отчет*" << report + "Enter — искать отчёт* (2)"
                                          << "отчёт*" << 2;
    // The offer's 3 is 2 + 1: молоко is in two notes, молоток in a third, and no note has both.
    // The count is of notes, so with a note holding both words it would be smaller than the sum.
    QTest::newRow("the beginning of words")
        << "мол"
        << "В заметках есть: молоко (2), молоток (1). Enter — искать мол* (3)"
        << "мол*" << 3;
    // The typed form is in no note. Its stem встреч with a star reaches both встречи and встречу,
    // one note each, hence 2.
    QTest::newRow("another form of the word")
        << "встреча"
        << "В заметках есть: встречи (1), встречу (1). Enter — искать встреч* (2)"
        << "встреч*" << 2;
    // The star has to stand after the closing quote: FTS5 reads "встреч"* as a prefix search,
    // while a star inside the quotes would be mere punctuation.
    QTest::newRow("another form, quoted")
        << "\"встреча\""
        << "В заметках есть: встречи (1), встречу (1). Enter — искать \"встреч\"* (2)"
        << "\"встреч\"*" << 2;
    // FTS5 knows its operators in capitals only. In small letters "or" is a third word to be
    // found, and no note has it. As an operator it joins the two notes of alpha and the one of
    // zeta, 3 in all.
    QTest::newRow("operator words in small letters") << "alpha or zeta"
                                                     << "Enter — искать alpha OR zeta (3)"
                                                     << "alpha OR zeta" << 3;
    QTest::newRow("two words fixed at once")
        << "отчет март" << report + "Enter — искать отчёт март (1)"
        << "отчёт март" << 1;
    // Only the word that fails is changed and named. молоко is found as typed, so the advice
    // doesn't list it, and the star goes to хле alone.
    QTest::newRow("a word fixed, another right")
        << "молоко хле"
        << "В заметках есть: хлеб (1). Enter — искать молоко хле* (1)"
        << "молоко хле*" << 1;

    // Typed with the other layout switched on: the keys' Latin letters, their punctuation (the
    // keys of х ъ ж э б ю ё), or the Russian keys of an English word.
    const QString latin_keys = "Похоже, набрано в английской раскладке: ";
    QTest::newRow("the Russian layout's word on Latin keys")
        << "vjkjrj" << latin_keys + "«vjkjrj» — «молоко».\nEnter — искать молоко (2)"
        << "молоко" << 2;
    // On these keys the bracket and the comma are letters: [ is х, k is л, t is е and the comma is
    // б. Dropping punctuation before reading the layout would lose the first and the last letter.
    QTest::newRow("the keys of х and б")
        << "[kt," << latin_keys + "«[kt,» — «хлеб».\nEnter — искать хлеб (1)"
        << "хлеб" << 1;
    QTest::newRow("the key of ё") << "jnx`n"
                                  << latin_keys + "«jnx`n» — «отчёт».\nEnter — искать отчёт (2)"
                                  << "отчёт" << 2;
    // The counterpart of the row with the comma: the full stop is the key of ю, but молокою is in
    // no note, so here the sign is taken as punctuation and молоко is offered.
    QTest::newRow("a full stop typed out of habit")
        << "vjkjrj." << latin_keys + "«vjkjrj.» — «молоко».\nEnter — искать молоко (2)"
        << "молоко" << 2;
    // The first pair is spelled out and the others counted: b and [kt, were reread, so one is
    // named and "и ещё 1" stands for the other. молоко was right as typed and isn't counted.
    QTest::newRow("words mixed, each read as it was typed")
        << "молоко b [kt," << latin_keys + "«b» — «и» и ещё 1.\nEnter — искать молоко и хлеб (1)"
        << "молоко и хлеб" << 1;
    // The opposite direction: ф, д, з, р, ф sit on the keys a, l, p, h, a.
    QTest::newRow("an English word on the Russian keys")
        << "фдзрф"
        << "Похоже, набрано в русской раскладке: «фдзрф» — «alpha».\n"
           "Enter — искать alpha (2)"
        << "alpha" << 2;
    // Russian words in Latin letters, in the schemes people use.
    const QString latin_letters = "Похоже, написано латиницей: ";
    QTest::newRow("Latin letters")
        << "moloko" << latin_letters + "«moloko» — «молоко».\nEnter — искать молоко (2)"
        << "молоко" << 2;
    QTest::newRow("Latin letters, yo for ё")
        << "otchyot" << latin_letters + "«otchyot» — «отчёт».\nEnter — искать отчёт (2)"
        << "отчёт" << 2;
    // The same е for ё slip as in Cyrillic, one step later: "otchet" spells отчет letter by
    // letter, yet the pair shown is the word the notes have, отчёт.
    QTest::newRow("Latin letters, e for ё")
        << "otchet" << latin_letters + "«otchet» — «отчёт».\nEnter — искать отчёт (2)"
        << "отчёт" << 2;
    QTest::newRow("Latin letters, the passport's kh")
        << "khleb" << latin_letters + "«khleb» — «хлеб».\nEnter — искать хлеб (1)"
        << "хлеб" << 1;
    // Three words were reread, so one is named and two are counted. Here a plain h gives х, as kh
    // does in the row above.
    QTest::newRow("Latin letters, a plain h, words together")
        << "moloko i hleb"
        << latin_letters + "«moloko» — «молоко» и ещё 2.\nEnter — искать молоко и хлеб (1)"
        << "молоко и хлеб" << 1;
    QTest::newRow("Latin letters, ch")
        << "vstrechi" << latin_letters + "«vstrechi» — «встречи».\nEnter — искать встречи (1)"
        << "встречи" << 1;
    QTest::newRow("nonsense is nonsense")
        << "qwzx"
        << "В заметках нет слов, которые начинаются с «qwzx»." << QString() << 0;

    QTest::newRow("no such word") << "zzzz"
                                  << "В заметках нет слов, которые начинаются с «zzzz»."
                                  << QString() << 0;
    // The typed star is left out of the quoted beginning, and no offer with another star is made,
    // as the prefix search has already failed.
    QTest::newRow("no such beginning: no second star")
        << "zzzz*"
        << "В заметках нет слов, которые начинаются с «zzzz»." << QString() << 0;
    QTest::newRow("ё where the notebook has е")
        << "ёлка"
        << "В заметках есть: елка (1). Enter — искать елка (1)"
        << "елка" << 1;
    QTest::newRow("a typo") << "малоко"
                            << "В заметках есть: молоко (2). Enter — искать молоко (2)"
                            << "молоко" << 2;
    // The operator is waiting for its second word. The advice says what is missing and also offers
    // what is already complete: without OR the search is молоко, 2 notes.
    QTest::newRow("an operator at the end: typing goes on")
        << "молоко OR"
        << "Запрос не закончен: допишите слово после «OR». Без него: «молоко» — 2.\n"
           "Enter — искать молоко (2)"
        << "молоко" << 2;
    QTest::newRow("an operator alone")
        << "NOT"
        << "Запрос не закончен: допишите слово после «NOT»." << QString() << 0;
    QTest::newRow("an operator first")
        << "NOT alpha"
        << "Запрос не закончен: допишите слово перед «NOT». Без него: «alpha» — 2.\n"
           "Enter — искать alpha (2)"
        << "alpha" << 2;
    // Each typed word gets its star, so the offer keeps both, but the words found for them are the
    // same two and are listed once. Repeating a word doesn't narrow the search, so the count stays
    // 3.
    QTest::newRow("a word twice, its words named once")
        << "мол мол"
        << "В заметках есть: молоко (2), молоток (1). Enter — искать мол* мол* (3)"
        << "мол* мол*" << 3;
    QTest::newRow("each word named once")
        << "зима зима зима"
        << "В заметках нет слов, которые начинаются с «зима»." << QString() << 0;
    // Both words exist, so no correction is offered. The counts are those of each word alone and
    // show that the fault lies in asking for both at once.
    QTest::newRow("never together")
        << "alpha zeta"
        << "Эти слова есть в заметках, но ни в одной вместе: «alpha» — 2, «zeta» — 1." << QString()
        << 0;
    QTest::newRow("NOT took every note")
        << "alpha NOT alpha"
        << "NOT исключил все заметки, где есть «alpha» — 2." << QString() << 0;
    // In FTS5 a colon follows a column name, so this text isn't a valid query as it stands. It is
    // searched as the words 10 and 30, which init puts into two different notes, and the advice
    // says how it was read.
    QTest::newRow("searched as plain words")
        << "10:30"
        << "Запрос прочитан как простые слова: «10», «30»." << QString() << 0;
    QTest::newRow("a lone parenthesis")
        << "("
        << "В запросе нет слов: знаки препинания поиск пропускает." << QString() << 0;
    QTest::newRow("a lone quote") << "\""
                                  << "В запросе нет слов: знаки препинания поиск пропускает."
                                  << QString() << 0;
}

// Checks the advice first and then that Enter does what the advice says. The three outcomes held
// together are the text in the field, the number of rows listed and the way back with a single
// undo.
void TestSuggestions::hint_for_a_search_that_finds_nothing()
{
    QFETCH(QString, typed);
    QFETCH(QString, says);
    QFETCH(QString, applied);
    QFETCH(int, listed);

    search_for(typed);
    QCOMPARE(table()->rowCount(), 0);
    QCOMPARE(list()->empty_text(), hint(typed, says));

    // Sent to the search field, which has the focus from search_for. With an empty list, Enter
    // applies the offer; enter_over_a_list_with_rows_still_enters_it holds the other meaning of
    // the key.
    QTest::keyClick(search(), Qt::Key_Return);
    if (applied.isEmpty()) {
        // Nothing to apply: the field keeps the text, the list stays empty.
        QCOMPARE(search()->text(), typed);
        QCOMPARE(table()->rowCount(), 0);
        return;
    }
    QCOMPARE(search()->text(), applied);
    QCOMPARE(table()->rowCount(), listed);
    // As if typed: the field's own undo brings back what the user wrote.
    QTest::keyClick(search(), Qt::Key_Z, Qt::ControlModifier);
    // One Ctrl+Z has to be enough, so the offer must replace the text as one undoable edit.
    // QLineEdit::setText() would clear the undo history, and the user's own words would be lost.
    QCOMPARE(search()->text(), typed);
}

// Guards the older meaning of Enter: while there are rows, it moves the focus to the table with
// the first row current and leaves the search text alone.
void TestSuggestions::enter_over_a_list_with_rows_still_enters_it()
{
    search_for("молоко");
    QCOMPARE(table()->rowCount(), 2);
    QTest::keyClick(search(), Qt::Key_Return);
    QCOMPARE(search()->text(), QString("молоко"));
    QVERIFY(table()->hasFocus());
    QCOMPARE(table()->currentRow(), 0);
}

void TestSuggestions::hint_reaches_a_screen_reader()
{
    // Taken before the first search, while the table describes itself in its usual way. The last
    // check needs it to prove that the advice is removed again once a search lists something.
    const QString keys = table()->accessibleDescription();
    search_for("мол");
    // The description is the advice passed through for_the_ear, not the text as drawn. Comparing
    // with the list's own text keeps this test free of the wording, which the hint rows hold.
    QCOMPARE(table()->accessibleDescription(), spoken_text::for_the_ear(list()->empty_text()));
    search_for("молоко");
    QCOMPARE(table()->accessibleDescription(), keys);
}

void TestSuggestions::notebook_file_gains_nothing()
{
    // A second connection, so the comparison shows what is in the file itself. Anything temporary
    // on the window's connection can't be seen from here.
    auto other = db::open_notebook(notebook->path());
    const QStringList before = test::schema_objects(*other);
    for (const char *typed : {"мол", "отчет", "alpha zeta", "zzzz"})
        search_for(QString::fromUtf8(typed));
    // Proves that the last search got as far as giving advice. Without it the schema could be
    // unchanged merely because no lookup had run.
    QVERIFY(list()->empty_text().contains("zzzz"));
    QCOMPARE(test::schema_objects(*other), before);
    // The lookups' table lives in the window's own connection, in its temporary schema.
    QCOMPARE(test::schema_objects(window->connection()), before);
    // sqlite_temp_master lists the temporary schema of this connection alone. It must be asked
    // through the window's connection, as on any other it would say nothing about the lookups'
    // table.
    db::Statement temporary(window->connection(),
                            "SELECT name FROM sqlite_temp_master WHERE type = 'table'", false);
    QVERIFY(temporary.step());
    QCOMPARE(temporary.column_text(0), QString("notes_vocab"));
}

void TestSuggestions::counts_are_true_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    // Builds words that are in no note, numbered with three digits: щ000, щ001 and so on. The
    // eighth is thus щ007, the last one the advice names before it starts to count.
    const auto unknown = [](int count) {
        QStringList words;
        for (int i = 0; i < count; ++i)
            words << QString("щ%1").arg(i, 3, 10, QChar('0'));
        return words.join(' ');
    };
    // Eight named, and the rest counted: however many there are.
    QTest::newRow("12 unknown words") << unknown(12) << "«щ007» и ещё 4.";
    // Twelve is 20 less the 8 named. The full stop belongs to the expected text: without it "и ещё
    // 12" would also match 120 or more.
    QTest::newRow("20 unknown words") << unknown(20) << "«щ007» и ещё 12.";
    QTest::newRow("400 unknown words") << unknown(400) << "«щ007» и ещё 392.";
    // Twelve words are typed but only ten are different, so 10 − 8 leaves 2. Counting the repeats
    // would give 4.
    QTest::newRow("a word typed twice is one") << unknown(10) + " щ000 щ001"
                                               << "«щ007» и ещё 2.";
    // Seventeen words of the notebook, never all in one note: eight counted, nine more.
    QStringList apart;
    for (int i = 0; i < 17; ++i)
        apart << QString("слово%1").arg(i);
    // The test puts each of these words into a note of its own, so each is known and no two stand
    // together: 17 − 8 = 9. The loop here and the one in counts_are_true have to build the same
    // words.
    QTest::newRow("17 words apart") << apart.join(' ') << " и ещё 9.";
}

// The limit of 100 characters splits the rows: twenty unknown words make 99 and are still typed,
// while the seventeen known ones make 125 and four hundred unknown ones 1999, so those are set at
// once. Either way the field's text changes and the search runs.
void TestSuggestions::counts_are_true()
{
    QFETCH(QString, typed);
    QFETCH(QString, said);
    QStringList notes;
    for (int i = 0; i < 17; ++i)
        notes << QString("слово%1").arg(i);
    open_notebook_of(notes);
    // Typed with real keys where that is a line's worth; a long text is pasted.
    if (typed.size() < 100)
        search_for(typed);
    else
        search()->setText(typed);
    // The advice is given only over an empty list, so this shows that the text read next belongs
    // to this search.
    QCOMPARE(table()->rowCount(), 0);
    const QString explained = list()->empty_text();
    QVERIFY2(explained.contains(said), qPrintable(explained));
}

// Five letters ж are no whole word of the note but are the beginning of its single word, so the
// advice has to name that word. It is shown as 39 letters and an ellipsis, 40 characters, and the
// limit of 400 holds for the whole advice.
void TestSuggestions::long_words_are_shown_shortened()
{
    // A file from elsewhere may hold a "word" of thousands of letters; the list names it
    // shortened, and the search text too.
    const QString huge = QString("ж").repeated(16384);
    db::insert_note(window->connection(), "2026-01-01 00:00:00", huge);
    search_for(QString("ж").repeated(5));
    const QString shown = list()->empty_text();
    QVERIFY2(shown.size() < 400, qPrintable(shown));
    QVERIFY2(shown.contains(QString("ж").repeated(39) + QChar(0x2026)), qPrintable(shown));
}

void TestSuggestions::another_tokenizer_gets_no_advice()
{
    // Under a trigram index the words are not what the suggestions think they are: the list
    // says that nothing was found, and nothing it can't know.
    window.reset();
    test::TempNotebook trigram;
    {
        // The tables are made by hand before create_database so that it meets an index with
        // another tokenizer already in place. The check at the end of the block confirms that it
        // was kept; otherwise the test would pass through the ordinary index and prove nothing.
        // The block also ends this connection before the window opens the file.
        auto conn = db::open_notebook(trigram.path());
        conn->execute("CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                      " date TEXT NOT NULL, note TEXT NOT NULL)");
        conn->execute("CREATE VIRTUAL TABLE notes_fts USING fts5(note, content='notes',"
                      " content_rowid='id', tokenize='trigram')");
        db::create_database(*conn);
        db::insert_note(*conn, "2026-01-01 00:00:00", "гвозди");
        db::insert_note(*conn, "2026-01-01 00:00:01", "молоко");
        QVERIFY(!db::index_has_default_tokenizer(*conn));
    }
    window = test::shown_window(trigram.path());
    // Both words are in the notebook, but in different notes. With the default tokenizer this
    // would bring the answer that the words never stand together, so a bare "nothing found" shows
    // that the advice was withheld.
    search_for("гвозди молоко");
    QCOMPARE(table()->rowCount(), 0);
    // Compared whole instead of through hint(), which adds a line break before the advice. Here
    // nothing may follow the first sentence, not even an empty line.
    QCOMPARE(list()->empty_text(), QString("По запросу «гвозди молоко» ничего не найдено."));
    // The notebook is a local of this test and is destroyed when it returns, before cleanup runs.
    // The window has to be closed while the file is still there.
    window.reset();
}

// Each row brings its own notes, chosen so that the typed text finds none of them and the offer
// can be counted by hand. applied is the exact query text, with stars, brackets and operators.
void TestSuggestions::offers_other_forms_and_spellings_data()
{
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("applied");
    QTest::addColumn<int>("listed");

    QTest::newRow("every form through the stem")
        << QStringList{"встречу перенесли", "встречи по средам", "встреча в 10", "встречей доволен"}
        << "встречами"
        << "встреч*" << 4;
    QTest::newRow("the instrumental through the stem")
        << QStringList{"встречу перенесли", "встречи по средам", "встреча в 10", "встречам рад"}
        << "встречей"
        << "встреч*" << 4;
    QTest::newRow("another case through the stem")
        << QStringList{"встречу перенесли", "встречи по средам", "встреча в 10", "встречей доволен"}
        << "встречам"
        << "встреч*" << 4;
    // The stem is searched in both spellings because the notes have both: отчет* lists one note
    // and отчёт* two, 3 together. The brackets keep the pair one unit if other words follow.
    QTest::newRow("the stem in both spellings")
        << QStringList{"отчет за май", "отчёт готов", "отчёты сданы"} << "отчетов"
        << "(отчет* OR отчёт*)" << 3;
    // Of the other spelling and the stem's forms, the offer that lists the most.
    QTest::newRow("the form listing the most")
        << QStringList{"отчёты сданы", "отчет за май", "отчёт готов", "отчетов нет"} << "отчеты"
        << "(отчет* OR отчёт*)" << 4;
    // Words in notes, but never together, are together through a form.
    QTest::newRow("words together through a form")
        << QStringList{"отчетов за май пока нет", "отчет готов", "май", "за углом"}
        << "отчет за май"
        << "отчет* AND за AND май" << 1;
    // Once there are brackets the ANDs have to be written out, as FTS5 puts no AND of its own
    // beside a bracketed expression. Only the first note has a form of отчёт together with за and
    // май, hence 1.
    QTest::newRow("words together through forms and spellings")
        << QStringList{"отчётов за май нет", "отчет готов", "май", "за углом"} << "отчет за май"
        << "(отчет* OR отчёт*) AND за AND май" << 1;
    // Typed in neither spelling the note has: the corrections list nothing together, the forms
    // do.
    QTest::newRow("words together though typed otherwise")
        << QStringList{"отчетов за май пока нет", "отчёты сданы", "май", "за углом"}
        << "отчеты за май"
        << "(отчет* OR отчёт*) AND за AND май" << 1;
    // Neither note has the typed form, but meeting and meetings share its stem meet, so the star
    // lists both.
    QTest::newRow("English through its stem")
        << QStringList{"meeting at ten", "meetings moved"} << "meeted"
        << "meet*" << 2;
    QTest::newRow("ё typed, е in the notes") << QStringList{"позвонить вечером"} << "вечёром"
                                             << "вечером" << 1;
    QTest::newRow("ё typed in a name") << QStringList{"отправить Петрову"} << "пётрову"
                                       << "петрову" << 1;
    // малина begins with the same three letters but is in one note and further away. молоко
    // differs in one letter and is in two notes.
    QTest::newRow("a typo, most notes first")
        << QStringList{"молоко", "молоко и хлеб", "малина"} << "малоко"
        << "молоко" << 2;
    // The two slips are с and о in each other's place and a ь too many before я.
    QTest::newRow("two typos in a long word")
        << QStringList{"переносится на завтра"} << "перенсоитсья"
        << "переносится" << 1;
    QTest::newRow("and at the end") << QStringList{"молоко", "кефир"} << "молоко AND"
                                    << "молоко" << 1;
    // In Latin letters with ь left out and тс written as ц is: read from the notebook's words.
    QTest::newRow("Latin letters, the letters the schemes lose")
        << QStringList{"встретиться и обсудить глобальный план", "план"} << "vstretitsya globalnyy"
        << "встретиться глобальный" << 1;
}

// Like the hint test, but only the offer is checked, not the words around it. Enter then proves
// that the offered query is valid and lists the expected number.
void TestSuggestions::offers_other_forms_and_spellings()
{
    QFETCH(QStringList, notes);
    QFETCH(QString, typed);
    QFETCH(QString, applied);
    QFETCH(int, listed);
    open_notebook_of(notes);

    search_for(typed);
    QCOMPARE(table()->rowCount(), 0);
    const QString said = list()->empty_text();
    // The space and the opening bracket of the count are part of the expected text. They mark the
    // end of the offer, so "встреч*" can't match a longer query that merely starts with it.
    QVERIFY2(said.contains("Enter — искать " + applied + " ("), qPrintable(said));
    // Enter puts the offer into the field as typed text, and it lists what it promised.
    QTest::keyClick(search(), Qt::Key_Return);
    QCOMPARE(search()->text(), applied);
    QCOMPARE(table()->rowCount(), listed);
}

// "Найдено" counts the notes listed now, out of the whole notebook; "ещё" counts only those the
// offered query would add. A row without a second sentence expects that nothing is offered.
void TestSuggestions::status_bar_names_the_other_spelling_data()
{
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("count");

    // One note has отчет and two have отчёт, so the two rows below see the same notebook from
    // either side: 1 found and 2 to add, or 2 found and 1 to add.
    const QStringList reports{"отчет за май", "отчёт готов", "отчёт сдан", "молоко"};
    QTest::newRow("е typed, ё in other notes") << reports << "отчет"
                                               << "Найдено: 1 из 4. Также: «отчёт» — ещё 2 заметки";
    QTest::newRow("ё typed, е in another note")
        << reports << "отчёт"
        << "Найдено: 2 из 4. Также: «отчет» — ещё 1 заметка";
    // Only the notes it would add: one holds both spellings and is listed already.
    const QStringList hedgehogs{"ёжик в тумане", "ёжик и ежик", "ёжик", "ежик"};
    // ёжик finds three notes. ежик is in two, but one of them also has ёжик and is listed already,
    // so the offer adds 1, not 2.
    QTest::newRow("a note with both counted once")
        << hedgehogs << "ёжик"
        << "Найдено: 3 из 4. Также: «ежик» — ещё 1 заметка";
    // What the query holds already, even under NOT, is never offered.
    QTest::newRow("both spellings joined by OR") << hedgehogs << "ежик OR ёжик"
                                                 << "Найдено: 4 из 4";
    QTest::newRow("both spellings, the second with ё") << reports << "отчет OR отчёт"
                                                       << "Найдено: 3 из 4";
    QTest::newRow("a form, its stem adding the rest")
        << QStringList{"встречами доволен", "встреча в 10", "встречи по средам", "встречу",
                       "молоко"}
        << "встречами"
        << "Найдено: 1 из 5. Также: «встреч*» — ещё 3 заметки";
    QTest::newRow("the other spelling excluded") << hedgehogs << "ежик NOT ёжик"
                                                 << "Найдено: 1 из 4";
    QTest::newRow("both spellings, both wanted") << hedgehogs << "ёжик ежик"
                                                 << "Найдено: 1 из 4";
    // Two notes remain after the exclusion. Offering отчёт would suggest a word related to the
    // very one the user asked to leave out.
    QTest::newRow("a word left out is not offered")
        << QStringList{"молоко", "молоко и отчёт", "молоко, отчет"} << "молоко NOT отчет"
        << "Найдено: 2 из 3";
    QTest::newRow("the stem lists more")
        << QStringList{"встреча в 10", "встречи по средам", "встречу перенесли", "молоко"}
        << "встреча"
        << "Найдено: 1 из 4. Также: «встреч*» — ещё 2 заметки";
    // Each typed form finds one note. The shared stem also reaches встречу and встречами, which
    // makes 2 more, and it is offered once for both words.
    QTest::newRow("forms joined by OR") << QStringList{"встреча в 10", "встречи по средам",
                                                       "встречу перенесли", "встречами", "молоко"}
                                        << "встреча OR встречи"
                                        << "Найдено: 2 из 5. Также: «встреч*» — ещё 2 заметки";
    // The offer that adds the most: both spellings' beginnings rather than one spelling.
    QTest::newRow("the widest offer")
        << QStringList{"ёлка", "купить елку", "елки в лесу", "молоко"} << "елки"
        << "Найдено: 1 из 4. Также: «(елк* OR ёлк*)» — ещё 2 заметки";
    // The other spelling, ёлка, would add one note. The stem in both spellings adds that one and
    // елку, 2 in all, so the wider query is named.
    QTest::newRow("wider than the other spelling")
        << QStringList{"ёлка", "купить елку", "елка", "молоко"} << "елка"
        << "Найдено: 1 из 4. Также: «(елк* OR ёлк*)» — ещё 2 заметки";
    QTest::newRow("nothing to add") << reports << "молоко"
                                    << "Найдено: 1 из 4";
    // Named in the explanation as the notes write them: the status bar says what was typed.
    QTest::newRow("apart, in the notes' spelling")
        << QStringList{"отчёты сданы", "за углом", "май"} << "отчеты за май"
        << "Найдено: 0 из 3. В заметках: «отчёты» вместо «отчеты»";
    // Two words are spelled otherwise in the notes; the first is named and the other counted,
    // which keeps the text short.
    QTest::newRow("apart, a typo and a spelling")
        << QStringList{"ёжик в тумане", "молоко", "за углом"} << "ежик малоко"
        << "Найдено: 0 из 3. В заметках: «ёжик» вместо «ежик» и ещё 1";
    // Two remarks would be true here, the sign and the spelling, and only the one about the sign
    // is shown. The minus excludes nothing, so май is searched for.
    QTest::newRow("a sign is said before a spelling")
        << QStringList{"отчёты сданы", "за углом", "май"} << "отчеты -май"
        << "Найдено: 0 из 3. «-май» ищет «май»; без него: NOT май";
    QTest::newRow("apart as typed") << QStringList{"ёжик в тумане", "за углом"} << "ёжик за"
                                    << "Найдено: 0 из 2";
    // Signs that look like operators and are none: said how they were read, found or not.
    const QStringList drinks{"молоко", "кефир", "молоко и кефир"};
    // The minus is skipped, so both words are wanted, and only the third note has them: the
    // opposite of what the sign suggests. The remark gives the operator that does exclude.
    QTest::newRow("a minus before a word")
        << drinks << "молоко -кефир"
        << "Найдено: 1 из 3. «-кефир» ищет «кефир»; без него: NOT кефир";
    QTest::newRow("a minus first")
        << drinks << "-молоко"
        << "Найдено: 2 из 3. «-молоко» ищет «молоко»; без него: NOT молоко";
    // The bar is read as a space, so this finds the one note with both words. With OR it would
    // list all three.
    QTest::newRow("a bar between words") << drinks << "молоко | кефир"
                                         << "Найдено: 1 из 3. «|» — пробел; любое из слов: OR";
    QTest::newRow("a plus") << drinks << "+кефир"
                            << "Найдено: 2 из 3. «+кефир» ищет просто «кефир»";
    // Inside quotes the minus is simply punctuation of the phrase, so both notes with кефир are
    // found and no remark is made.
    QTest::newRow("inside quotes a sign is the phrase's") << drinks << "\"-кефир\""
                                                          << "Найдено: 2 из 3";
    // The prefix stops before the letter where the spellings part, so it already finds отчет and
    // отчёт alike: 3 of 4 with nothing to add.
    QTest::newRow("a prefix without е or ё is left as it is") << reports << "отч*"
                                                              << "Найдено: 3 из 4";
    QTest::newRow("a starred word, the other spelling")
        << QStringList{"отчёт готов", "отчёты сданы", "отчет за май", "отчетов нет"} << "отчёт*"
        << "Найдено: 2 из 4. Также: «отчет*» — ещё 2 заметки";
}

// Reads the label's accessible name, not its text: the bar may shorten the text to fit, and how
// much fits depends on the font. The accessible name keeps the whole wording.
void TestSuggestions::status_bar_names_the_other_spelling()
{
    QFETCH(QStringList, notes);
    QFETCH(QString, typed);
    QFETCH(QString, count);
    open_notebook_of(notes);
    search_for(typed);
    const auto *label = window->findChild<QLabel *>("count_label");
    QCOMPARE(label->accessibleName(), count);
}

// The notebook for these rows is full of words that share a beginning with the typo, so a plain
// prefix or stem search would find something too. Each row says which reading has to win.
void TestSuggestions::a_typo_beats_a_beginning_of_strangers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("offered");
    // Among words that begin as the typo does (малоголовый, клеившийся, брасс), the word one
    // cheap edit away that notes hold is meant; a word's own forms still go through its stem.
    QTest::newRow("а for о") << "малоко"
                             << "молоко";
    // The typo shares клеи with клеившийся and клеить, but exchanging two neighbouring letters
    // gives клиент, and that is one edit.
    QTest::newRow("two letters swapped") << "клеинт"
                                         << "клиент";
    QTest::newRow("a letter left out near the start") << "этузиазм"
                                                      << "энтузиазм";
    QTest::newRow("а for о, a longer word") << "брасать"
                                            << "бросать";
    // On the Russian layout у and к lie side by side, so у for к is a slip of the finger.
    QTest::newRow("a neighbouring key") << "молоуо"
                                        << "молоко";
    QTest::newRow("a word right beside a typo") << "купить малоко"
                                                << "купить молоко";
    QTest::newRow("the word's own forms") << "встречами"
                                          << "встреч*";
    QTest::newRow("the first two letters swapped") << "килент"
                                                   << "клиент";
    // потолок is in the notes as a rival: it has the same length and letters as потокол but
    // differs in two places, while протокол needs one added letter.
    QTest::newRow("the second letter left out") << "потокол"
                                                << "протокол";
    // A beginning of a known word could also be offered with a star. Here the word itself, without
    // a star, is expected.
    QTest::newRow("the last letter left out") << "клиен"
                                              << "клиент";
    // The forms лесничий and лесничем share the stem, but е for и in an ending is a slip.
    QTest::newRow("a slip in an ending") << "лесничим"
                                         << "лесничем";
}

// Stops at the offer and doesn't press Enter: these rows are about which word is chosen. Most of
// the notes are there as rivals, so removing one may leave a row passing without testing anything.
void TestSuggestions::a_typo_beats_a_beginning_of_strangers()
{
    QFETCH(QString, typed);
    QFETCH(QString, offered);
    open_notebook_of({"купить молоко", "молоко и хлеб", "молоко", "малоголовый малолюдство",
                      "малолетний", "клиент доволен", "клеившийся", "клеить", "энтузиазм",
                      "бросать мяч", "брасс", "встречи по средам", "встречу перенесли",
                      "протокол собрания", "потолок", "лесничий", "с лесничем"});
    search_for(typed);
    QCOMPARE(table()->rowCount(), 0);
    const QString said = list()->empty_text();
    QVERIFY2(said.contains("Enter — искать " + offered + " ("), qPrintable(said));
}

// The first column lists layout names separated by commas, as the desktop would name them. An
// empty one gives the usual set.
void TestSuggestions::reads_the_users_layouts_data()
{
    QTest::addColumn<QString>("layouts");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QString>("applied");
    // With nothing said by the desktop: the Latin, Russian, Ukrainian, Belarusian and Kazakh
    // layouts.
    const QString usual;
    // The Ukrainian layout has і on the key where the Russian one has ы, which is the Latin s, so
    // the five letters read as saint.
    QTest::newRow("English on the Ukrainian keys")
        << usual << "іфште"
        << "Похоже, набрано в украинской раскладке: «іфште» — «saint».\nEnter — искать saint (1)"
        << "saint";
    QTest::newRow("English on the Belarusian keys")
        << usual << "цштвўц"
        << "Похоже, набрано в белорусской раскладке: «цштвўц» — «window».\n"
           "Enter — искать window (1)"
        << "window";
    QTest::newRow("Russian on the Ukrainian keys: і for ы")
        << usual << "подмандатній"
        << "Похоже, набрано в украинской раскладке: «подмандатній» — «подмандатный».\n"
           "Enter — искать подмандатный (1)"
        << "подмандатный";
    // Both words were reread, є to э and ї to ъ, so the first is shown and the second counted.
    QTest::newRow("Russian on the Ukrainian keys: є for э, ї for ъ")
        << usual << "єтаж подїезда"
        << "Похоже, набрано в украинской раскладке: «єтаж» — «этаж» и ещё 1.\n"
           "Enter — искать этаж подъезда (1)"
        << "этаж подъезда";
    QTest::newRow("Russian on the Belarusian keys: і for и, ў for щ")
        << usual << "пріглушаюўій"
        << "Похоже, набрано в белорусской раскладке: «пріглушаюўій» — «приглушающий».\n"
           "Enter — искать приглушающий (1)"
        << "приглушающий";
    // The word has ы as well as і, and the Ukrainian layout has no ы, so it can't have been typed
    // there as a whole. It is treated as an ordinary misspelling, without a remark about layouts.
    QTest::newRow("a Ukrainian letter in a word typed on the Russian keys")
        << usual << "вырівающий"
        << "В заметках есть: вырывающий (1). Enter — искать вырывающий (1)"
        << "вырывающий";
    QTest::newRow("the Belarusian apostrophe for ъ")
        << usual << "под'езда"
        << "Похоже, набрано в белорусской раскладке: «под'езда» — «подъезда».\n"
           "Enter — искать подъезда (1)"
        << "подъезда";
    QTest::newRow("the US keys as before")
        << usual << "ghjtrn"
        << "Похоже, набрано в английской раскладке: «ghjtrn» — «проект».\n"
           "Enter — искать проект (1)"
        << "проект";
    // The desktop names a German keyboard beside the Russian one: QWERTZ swaps y and z.
    QTest::newRow("German keys for Russian")
        << "de,ru"
        << "ztn"
        << "Похоже, набрано в немецкой раскладке: «ztn» — «нет».\nEnter — искать нет (1)"
        << "нет";
    // On German keys y lies where the US layout has z, which is the Russian я. Read through the US
    // layout it would be н, and the word would come out wrong.
    QTest::newRow("German keys, y for я")
        << "de,ru"
        << "vynm"
        << "Похоже, набрано в немецкой раскладке: «vynm» — «мять».\nEnter — искать мять (1)"
        << "мять";
}

// The layouts are state of the keyboard_layouts module, not of the window, so a new window doesn't
// reset them. They are set before the notebook is opened, and each row sets its own.
void TestSuggestions::reads_the_users_layouts()
{
    QFETCH(QString, layouts);
    QFETCH(QString, typed);
    QFETCH(QString, says);
    QFETCH(QString, applied);
    QVector<keyboard_layouts::Layout> named;
    // Skipping empty parts matters for the rows with nothing named: splitting an empty text would
    // otherwise give one layout with an empty name instead of an empty list.
    for (const QString &name : layouts.split(',', Qt::SkipEmptyParts))
        named.push_back({name, QString()});
    keyboard_layouts::set_layouts(named);
    // The expected readings need the system's layout definitions. Without them the row is reported
    // as skipped, not as failed.
    if (!keyboard_layouts::available())
        QSKIP("the system's keyboard definitions (xkb-data) are not installed");
    open_notebook_of({"saint louis", "window frame", "подмандатный округ", "этаж подъезда",
                      "приглушающий свет", "проект", "нет времени", "мять тесто",
                      "вырывающий с корнем"});
    search_for(typed);
    QCOMPARE(table()->rowCount(), 0);
    QCOMPARE(list()->empty_text(), hint(typed, says));
    QTest::keyClick(search(), Qt::Key_Return);
    QCOMPARE(search()->text(), applied);
    // Each offered query matches exactly one of the notes above, so a new note must not repeat
    // their words.
    QCOMPARE(table()->rowCount(), 1);
    // Back to the usual set, so that test functions run after this one don't read their searches
    // through German keys.
    keyboard_layouts::set_layouts({});
}

// Makes a main() with a QApplication, which widgets need. The moc file is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestSuggestions)
#include "tst_suggestions.moc"
