// A search that finds nothing: what the empty list suggests from the notebook's own words, Enter
// applying it, the reasons given where nothing would help, and that every suggestion lists
// exactly the notes it promises. Real key events on the window's search field.
#include "search/suggestions.h"
#include "test_support.h"
#include "window/list_hints.h"
#include "window/list_status.h"
#include "window/note_list.h"
#include "window/notebook_app.h"
#include "window/search_advice.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSet>
#include <QTableWidget>
#include <QTest>

namespace {

// "по запросу «…» ничего не найдено." and what follows it.
QString hint(const QString &search, const QString &rest)
{
    return QString("По запросу «%1» ничего не найдено.\n%2").arg(search, rest);
}

} // namespace

class TestSuggestions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hint_for_a_search_that_finds_nothing_data();
    void hint_for_a_search_that_finds_nothing();
    void enter_over_a_list_with_rows_still_enters_it();
    void hint_reaches_a_screen_reader();
    void notebook_file_gains_nothing();
    void every_suggestion_lists_what_it_promises();
    void lookups_are_bounded_for_any_text_data();
    void lookups_are_bounded_for_any_text();
    void a_word_typed_again_costs_nothing_data();
    void a_word_typed_again_costs_nothing();
    void counts_are_true_data();
    void counts_are_true();
    void every_word_of_a_long_text_is_counted();
    void long_words_are_shown_shortened();
    void another_tokenizer_gets_no_advice();
    void offers_other_forms_and_spellings_data();
    void offers_other_forms_and_spellings();
    void status_bar_names_the_other_spelling_data();
    void status_bar_names_the_other_spelling();

private:
    QTableWidget *table() const { return test::table_of(*window); }
    QLineEdit *search() const { return test::search_input_of(*window); }
    NoteList *list() const { return table()->findChild<NoteList *>(); }
    // Types text into the empty search field, key by key.
    void search_for(const QString &text);
    // Replaces the window with one on a new notebook of notes.
    void open_notebook_of(const QStringList &notes);

    std::unique_ptr<test::TempNotebook> notebook;
    std::unique_ptr<NotebookApp> window;
};

namespace {

// The notebook's vocabulary, counting how often it is asked.
class CountingVocabulary : public suggestions::Vocabulary
{
public:
    explicit CountingVocabulary(db::Connection &conn) : conn_(conn)
    {
        db::prepare_vocabulary(conn_);
    }
    int calls = 0;

    std::int64_t notes_with(const QString &word) override
    {
        ++calls;
        return db::notes_with_word(conn_, word);
    }
    QVector<suggestions::IndexedWord> words_beginning(const QString &prefix, int limit) override
    {
        ++calls;
        QVector<suggestions::IndexedWord> words;
        for (auto &[word, notes] : db::words_beginning(conn_, prefix, limit))
            words.push_back({word, notes});
        return words;
    }
    std::int64_t notes_matching(const QString &expression) override
    {
        ++calls;
        try {
            return db::count_matches(conn_, expression);
        } catch (const db::Error &) {
            return -1;
        }
    }

private:
    db::Connection &conn_;
};

} // namespace

void TestSuggestions::init()
{
    notebook = std::make_unique<test::TempNotebook>();
    window = test::shown_window(notebook->path());
    test::add_notes(*window, {"молоко и хлеб", "молоко", "купить молоток", "отчёт за март",
                              "отчёт готов", "встречу перенесли", "встречи по средам", "alpha beta",
                              "alpha gamma", "gamma delta", "zeta", "елка в 10 утра", "30 минут"});
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestSuggestions::cleanup()
{
    window.reset();
    notebook.reset();
}

void TestSuggestions::open_notebook_of(const QStringList &notes)
{
    window.reset();
    notebook = std::make_unique<test::TempNotebook>();
    window = test::shown_window(notebook->path());
    test::add_notes(*window, notes);
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestSuggestions::search_for(const QString &text)
{
    search()->setFocus(Qt::OtherFocusReason);
    search()->clear();
    test::type_text(search(), text);
}

void TestSuggestions::hint_for_a_search_that_finds_nothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("says");
    // What Enter puts into the field, and how many notes that lists; empty when nothing.
    QTest::addColumn<QString>("applied");
    QTest::addColumn<int>("listed");

    const QString report = "В заметках есть: отчёт (2). ";
    QTest::newRow("е for ё") << "отчет" << report + "Enter — искать отчёт (2)"
                             << "отчёт" << 2;
    QTest::newRow("е for ё, in capitals") << "ОТЧЕТ" << report + "Enter — искать отчёт (2)"
                                          << "отчёт" << 2;
    QTest::newRow("е for ё, with a star") << "отчет*" << report + "Enter — искать отчёт* (2)"
                                          << "отчёт*" << 2;
    QTest::newRow("the beginning of words")
        << "мол"
        << "В заметках есть: молоко (2), молоток (1). Enter — искать мол* (3)"
        << "мол*" << 3;
    QTest::newRow("another form of the word")
        << "встреча"
        << "В заметках есть: встречи (1), встречу (1). Enter — искать встреч* (2)"
        << "встреч*" << 2;
    QTest::newRow("another form, quoted")
        << "\"встреча\""
        << "В заметках есть: встречи (1), встречу (1). Enter — искать \"встреч\"* (2)"
        << "\"встреч\"*" << 2;
    QTest::newRow("operator words in small letters") << "alpha or zeta"
                                                     << "Enter — искать alpha OR zeta (3)"
                                                     << "alpha OR zeta" << 3;
    QTest::newRow("two words fixed at once")
        << "отчет март" << report + "Enter — искать отчёт март (1)"
        << "отчёт март" << 1;
    QTest::newRow("a word fixed, another right")
        << "молоко хле"
        << "В заметках есть: хлеб (1). Enter — искать молоко хле* (1)"
        << "молоко хле*" << 1;

    QTest::newRow("no such word") << "zzzz"
                                  << "В заметках нет слов, которые начинаются с «zzzz»."
                                  << QString() << 0;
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
    QTest::newRow("a word twice, its words named once")
        << "мол мол"
        << "В заметках есть: молоко (2), молоток (1). Enter — искать мол* мол* (3)"
        << "мол* мол*" << 3;
    QTest::newRow("each word named once")
        << "зима зима зима"
        << "В заметках нет слов, которые начинаются с «зима»." << QString() << 0;
    QTest::newRow("never together")
        << "alpha zeta"
        << "Эти слова есть в заметках, но ни в одной вместе: «alpha» — 2, «zeta» — 1." << QString()
        << 0;
    QTest::newRow("NOT took every note")
        << "alpha NOT alpha"
        << "NOT исключил все заметки, где есть «alpha» — 2." << QString() << 0;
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

void TestSuggestions::hint_for_a_search_that_finds_nothing()
{
    QFETCH(QString, typed);
    QFETCH(QString, says);
    QFETCH(QString, applied);
    QFETCH(int, listed);

    search_for(typed);
    QCOMPARE(table()->rowCount(), 0);
    QCOMPARE(list()->empty_text(), hint(typed, says));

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
    QCOMPARE(search()->text(), typed);
}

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
    const QString keys = table()->accessibleDescription();
    search_for("мол");
    QCOMPARE(table()->accessibleDescription(), list()->empty_text());
    search_for("молоко");
    QCOMPARE(table()->accessibleDescription(), keys);
}

void TestSuggestions::notebook_file_gains_nothing()
{
    auto other = db::open_notebook(notebook->path());
    const QStringList before = test::schema_objects(*other);
    for (const char *typed : {"мол", "отчет", "alpha zeta", "zzzz"})
        search_for(QString::fromUtf8(typed));
    QVERIFY(list()->empty_text().contains("zzzz"));
    QCOMPARE(test::schema_objects(*other), before);
    // The lookups' table lives in the window's own connection, in its temporary schema.
    QCOMPARE(test::schema_objects(window->connection()), before);
    db::Statement temporary(window->connection(),
                            "SELECT name FROM sqlite_temp_master WHERE type = 'table'", false);
    QVERIFY(temporary.step());
    QCOMPARE(temporary.column_text(0), QString("notes_vocab"));
}

void TestSuggestions::every_suggestion_lists_what_it_promises()
{
    // Generated notebooks of Russian and English words in several forms, ё among them, and
    // generated queries; each query that lists nothing is held to its advice.
    const QStringList stems = {"молок", "встреч", "отчёт", "ёлк", "берёз", "сосн",
                               "alpha", "gamm",   "zet",   "ноч", "день"};
    const QStringList endings = {"", "а", "у", "и", "ой", "ами", "s", "o"};
    QRandomGenerator random(20261214);
    auto word = [&] {
        return stems[random.bounded(stems.size())] + endings[random.bounded(endings.size())];
    };
    int suggested = 0;
    int also_offered = 0;
    int explained = 0;
    for (int round = 0; round < 6; ++round) {
        test::TempNotebook generated;
        auto conn = db::open_notebook(generated.path());
        db::create_database(*conn);
        for (int n = 0; n < 40; ++n) {
            QStringList words;
            for (int w = 1 + random.bounded(4); w > 0; --w)
                words << word();
            db::insert_note(*conn, "2026-01-01 00:00:00", words.join(' '));
        }
        for (int q = 0; q < 150; ++q) {
            QStringList words;
            for (int w = 1 + random.bounded(3); w > 0; --w) {
                QString typed = word();
                // Typed without ё, as most do, or with ё where the notes have е.
                if (random.bounded(4) == 0)
                    typed.replace(QChar(0x0435), QChar(0x0451));
                else
                    typed.replace(QChar(0x0451), QChar(0x0435));
                switch (random.bounded(8)) {
                case 3:
                    // A typo: one letter replaced.
                    if (typed.size() > 3)
                        typed[1 + random.bounded(typed.size() - 1)] = QChar(0x0430);
                    break;
                case 4:
                    // Another ending, which only the stem reaches.
                    typed += endings[random.bounded(endings.size())];
                    break;
                case 0:
                    typed.chop(qMin(typed.size() - 1, 2));
                    break;
                case 1:
                    typed += '*';
                    break;
                case 2:
                    typed = typed.toUpper();
                    break;
                }
                words << typed;
                if (random.bounded(5) == 0)
                    words << (random.bounded(2) ? "or" : "NOT");
            }
            // A query still being typed, its operator last.
            if (random.bounded(8) == 0)
                words << (random.bounded(2) ? "OR" : "AND");
            const QString query = words.join(' ').trimmed();
            QString matched;
            const db::NoteRows found = db::find_notes(*conn, query, &matched);
            if (found.size() != 0) {
                // «Также» names a word the query does not hold, and exactly the notes it adds.
                const suggestions::IndexedWord also =
                    search_advice::other_spelling(*conn, query, matched);
                if (also.word.isEmpty())
                    continue;
                ++also_offered;
                QSet<std::int64_t> listed;
                for (std::size_t row = 0; row < found.size(); ++row)
                    listed << found.id(row);
                const db::NoteRows offered = db::find_notes(*conn, also.word);
                qint64 added = 0;
                for (std::size_t row = 0; row < offered.size(); ++row)
                    added += listed.contains(offered.id(row)) ? 0 : 1;
                QVERIFY2(added > 0, qPrintable(query + " → " + also.word));
                QCOMPARE(added, qint64(also.notes));
                QVERIFY2(!query.toLower().split(' ').contains(also.word), qPrintable(query));
                continue;
            }
            const suggestions::Advice advice = search_advice::for_search(*conn, query, matched);
            if (advice.suggestion.isEmpty()) {
                // Each word the explanation names with its notes lists exactly that many, and a
                // word named otherwise than typed is said to be.
                for (const suggestions::IndexedWord &named : advice.apart + advice.excluded) {
                    if (named.word.contains(QStringLiteral(" или ")))
                        continue;
                    ++explained;
                    QCOMPARE(qint64(db::find_notes(*conn, named.word).size()), qint64(named.notes));
                    const bool typed = query.toLower().split(' ').contains(named.word);
                    const bool said = std::any_of(
                        advice.respelled.cbegin(), advice.respelled.cend(),
                        [&](const suggestions::Respelling &r) { return r.named == named.word; });
                    QVERIFY2(typed || said, qPrintable(query + " → " + named.word));
                }
                continue;
            }
            ++suggested;
            QVERIFY2(advice.suggestion != query && advice.suggestion != matched, qPrintable(query));
            QString applied;
            const std::size_t listed = db::find_notes(*conn, advice.suggestion, &applied).size();
            QVERIFY2(listed > 0, qPrintable(query + " → " + advice.suggestion));
            QCOMPARE(qint64(listed), qint64(advice.suggestion_notes));
            QCOMPARE(applied, advice.suggestion);
        }
    }
    // The generator must reach the suggestions at all.
    QVERIFY2(suggested > 50, qPrintable(QString::number(suggested)));
    QVERIFY2(also_offered > 20, qPrintable(QString::number(also_offered)));
    QVERIFY2(explained > 20, qPrintable(QString::number(explained)));
}

void TestSuggestions::lookups_are_bounded_for_any_text_data()
{
    QTest::addColumn<QString>("text");
    const QString ye(QChar(0x0435));
    // A word of е that finds nothing would try every ё-spelling of every shorter beginning.
    QTest::newRow("a word of 1,000 е") << ye.repeated(1000);
    QTest::newRow("three such words") << QString(ye.repeated(1000) + " ").repeated(3).trimmed();
    QTest::newRow("the field full of short е-words")
        << QString(ye.repeated(7) + "ж ").repeated(4096).left(32767);
    QTest::newRow("thousands of unknown words") << QString("щщщ ").repeated(8000).left(32767);
    // Words of the notebook, never all in one note: each would be counted for the explanation.
    QTest::newRow("thousands of known words apart")
        << QString("молоко отчёт alpha zeta ").repeated(1300).left(32767);
    QStringList distinct;
    for (int i = 0; i < 3000; ++i)
        distinct << QString("щ%1").arg(i);
    QTest::newRow("thousands of distinct unknown words") << distinct.join(' ').left(32767);
}

void TestSuggestions::lookups_are_bounded_for_any_text()
{
    QFETCH(QString, text);
    CountingVocabulary vocabulary(window->connection());
    QString matched;
    QCOMPARE(db::find_notes(window->connection(), text, &matched).size(), std::size_t(0));
    const suggestions::Advice advice = suggestions::advise(text, matched, vocabulary);
    // A few hundred lookups and a handful of counts for the explanation, and past them one
    // lookup for each distinct word, so that every word named is one the notebook lacks.
    QStringList words = text.split(' ', Qt::SkipEmptyParts);
    words.removeDuplicates();
    QVERIFY2(vocabulary.calls <= 260 + words.size(), qPrintable(QString::number(vocabulary.calls)));
    QVERIFY(advice.suggestion.isEmpty());
}

void TestSuggestions::a_word_typed_again_costs_nothing_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("times");
    QTest::newRow("a word another spelling finds") << "отчет" << 42;
    QTest::newRow("a word with a typo") << "meetingz" << 28;
    QTest::newRow("the field full of one word") << "отчет" << 5000;
    QTest::newRow("a word and an operator in small letters") << "alpha or" << 1000;
    QTest::newRow("words apart") << "молоко zeta" << 100;
}

void TestSuggestions::a_word_typed_again_costs_nothing()
{
    QFETCH(QString, words);
    QFETCH(int, times);
    // However often the words are typed, the notebook is asked what typing them twice asks.
    const auto calls_for = [&](int repeats) {
        const QString text = QString(words + ' ').repeated(repeats).trimmed();
        CountingVocabulary vocabulary(window->connection());
        QString matched;
        db::find_notes(window->connection(), text, &matched);
        suggestions::advise(text, matched, vocabulary);
        return vocabulary.calls;
    };
    const int twice = calls_for(2);
    QVERIFY(twice > 0);
    QCOMPARE(calls_for(times), twice);
}

void TestSuggestions::counts_are_true_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    const auto unknown = [](int count) {
        QStringList words;
        for (int i = 0; i < count; ++i)
            words << QString("щ%1").arg(i, 3, 10, QChar('0'));
        return words.join(' ');
    };
    // Eight named, and the rest counted: however many there are.
    QTest::newRow("12 unknown words") << unknown(12) << "«щ007» и ещё 4.";
    QTest::newRow("20 unknown words") << unknown(20) << "«щ007» и ещё 12.";
    QTest::newRow("400 unknown words") << unknown(400) << "«щ007» и ещё 392.";
    QTest::newRow("a word typed twice is one") << unknown(10) + " щ000 щ001"
                                               << "«щ007» и ещё 2.";
    // Seventeen words of the notebook, never all in one note: eight counted, nine more.
    QStringList apart;
    for (int i = 0; i < 17; ++i)
        apart << QString("слово%1").arg(i);
    QTest::newRow("17 words apart") << apart.join(' ') << " и ещё 9.";
}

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
    QCOMPARE(table()->rowCount(), 0);
    const QString explained = list()->empty_text();
    QVERIFY2(explained.contains(said), qPrintable(explained));
}

void TestSuggestions::every_word_of_a_long_text_is_counted()
{
    // More distinct words than are looked up: each is either named or counted among those
    // named «и ещё», or among those not looked up; none is dropped, none counted twice.
    QStringList words;
    for (int i = 0; i < 1500; ++i)
        words << QString("щ%1").arg(i);
    const QString text = words.join(' ') + " щ1 щ2";
    CountingVocabulary vocabulary(window->connection());
    QString matched;
    QCOMPARE(db::find_notes(window->connection(), text, &matched).size(), std::size_t(0));
    const suggestions::Advice advice = suggestions::advise(text, matched, vocabulary);
    QVERIFY(advice.not_looked_up > 0);
    QCOMPARE(advice.unknown_words.size() + advice.not_looked_up, 1500);
    const QString said = list_hints::nothing_found(text, advice);
    QVERIFY2(said.contains(QString(" и ещё %1.").arg(advice.unknown_words.size() - 8)),
             qPrintable(said));
    QVERIFY2(said.contains(QString("Ещё %1 слов").arg(list_status::number(advice.not_looked_up))),
             qPrintable(said));
}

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
    search_for("гвозди молоко");
    QCOMPARE(table()->rowCount(), 0);
    QCOMPARE(list()->empty_text(), QString("По запросу «гвозди молоко» ничего не найдено."));
    window.reset();
}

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
    QTest::newRow("words together through forms and spellings")
        << QStringList{"отчётов за май нет", "отчет готов", "май", "за углом"} << "отчет за май"
        << "(отчет* OR отчёт*) AND за AND май" << 1;
    // Typed in neither spelling the note has: the corrections list nothing together, the forms
    // do.
    QTest::newRow("words together though typed otherwise")
        << QStringList{"отчетов за май пока нет", "отчёты сданы", "май", "за углом"}
        << "отчеты за май"
        << "(отчет* OR отчёт*) AND за AND май" << 1;
    QTest::newRow("English through its stem")
        << QStringList{"meeting at ten", "meetings moved"} << "meeted"
        << "meet*" << 2;
    QTest::newRow("ё typed, е in the notes") << QStringList{"позвонить вечером"} << "вечёром"
                                             << "вечером" << 1;
    QTest::newRow("ё typed in a name") << QStringList{"отправить Петрову"} << "пётрову"
                                       << "петрову" << 1;
    QTest::newRow("a typo, most notes first")
        << QStringList{"молоко", "молоко и хлеб", "малина"} << "малоко"
        << "молоко" << 2;
    QTest::newRow("two typos in a long word")
        << QStringList{"переносится на завтра"} << "перенсоитсья"
        << "переносится" << 1;
    QTest::newRow("and at the end") << QStringList{"молоко", "кефир"} << "молоко AND"
                                    << "молоко" << 1;
}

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
    QVERIFY2(said.contains("Enter — искать " + applied + " ("), qPrintable(said));
    // Enter puts the offer into the field as typed text, and it lists what it promised.
    QTest::keyClick(search(), Qt::Key_Return);
    QCOMPARE(search()->text(), applied);
    QCOMPARE(table()->rowCount(), listed);
}

void TestSuggestions::status_bar_names_the_other_spelling_data()
{
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("count");

    const QStringList reports{"отчет за май", "отчёт готов", "отчёт сдан", "молоко"};
    QTest::newRow("е typed, ё in other notes") << reports << "отчет"
                                               << "Найдено: 1 из 4. Также: «отчёт» — ещё 2 заметки";
    QTest::newRow("ё typed, е in another note")
        << reports << "отчёт"
        << "Найдено: 2 из 4. Также: «отчет» — ещё 1 заметка";
    // Only the notes it would add: one holds both spellings and is listed already.
    const QStringList hedgehogs{"ёжик в тумане", "ёжик и ежик", "ёжик", "ежик"};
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
    QTest::newRow("a word left out is not offered")
        << QStringList{"молоко", "молоко и отчёт", "молоко, отчет"} << "молоко NOT отчет"
        << "Найдено: 2 из 3";
    QTest::newRow("the stem lists more")
        << QStringList{"встреча в 10", "встречи по средам", "встречу перенесли", "молоко"}
        << "встреча"
        << "Найдено: 1 из 4. Также: «встреч*» — ещё 2 заметки";
    QTest::newRow("forms joined by OR") << QStringList{"встреча в 10", "встречи по средам",
                                                       "встречу перенесли", "встречами", "молоко"}
                                        << "встреча OR встречи"
                                        << "Найдено: 2 из 5. Также: «встреч*» — ещё 2 заметки";
    // The offer that adds the most: both spellings' beginnings rather than one spelling.
    QTest::newRow("the widest offer")
        << QStringList{"ёлка", "купить елку", "елки в лесу", "молоко"} << "елки"
        << "Найдено: 1 из 4. Также: «(елк* OR ёлк*)» — ещё 2 заметки";
    QTest::newRow("wider than the other spelling")
        << QStringList{"ёлка", "купить елку", "елка", "молоко"} << "елка"
        << "Найдено: 1 из 4. Также: «(елк* OR ёлк*)» — ещё 2 заметки";
    QTest::newRow("nothing to add") << reports << "молоко"
                                    << "Найдено: 1 из 4";
    // Named in the explanation as the notes write them: the status bar says what was typed.
    QTest::newRow("apart, in the notes' spelling")
        << QStringList{"отчёты сданы", "за углом", "май"} << "отчеты за май"
        << "Найдено: 0 из 3. В заметках: «отчёты» вместо «отчеты»";
    QTest::newRow("apart, a typo and a spelling")
        << QStringList{"ёжик в тумане", "молоко", "за углом"} << "ежик малоко"
        << "Найдено: 0 из 3. В заметках: «ёжик» вместо «ежик» и ещё 1";
    QTest::newRow("a sign is said before a spelling")
        << QStringList{"отчёты сданы", "за углом", "май"} << "отчеты -май"
        << "Найдено: 0 из 3. «-май» ищет «май»; без него: NOT май";
    QTest::newRow("apart as typed") << QStringList{"ёжик в тумане", "за углом"} << "ёжик за"
                                    << "Найдено: 0 из 2";
    // Signs that look like operators and are none: said how they were read, found or not.
    const QStringList drinks{"молоко", "кефир", "молоко и кефир"};
    QTest::newRow("a minus before a word")
        << drinks << "молоко -кефир"
        << "Найдено: 1 из 3. «-кефир» ищет «кефир»; без него: NOT кефир";
    QTest::newRow("a minus first")
        << drinks << "-молоко"
        << "Найдено: 2 из 3. «-молоко» ищет «молоко»; без него: NOT молоко";
    QTest::newRow("a bar between words") << drinks << "молоко | кефир"
                                         << "Найдено: 1 из 3. «|» — пробел; любое из слов: OR";
    QTest::newRow("a plus") << drinks << "+кефир"
                            << "Найдено: 2 из 3. «+кефир» ищет просто «кефир»";
    QTest::newRow("inside quotes a sign is the phrase's") << drinks << "\"-кефир\""
                                                          << "Найдено: 2 из 3";
    QTest::newRow("a prefix without е or ё is left as it is") << reports << "отч*"
                                                              << "Найдено: 3 из 4";
    QTest::newRow("a starred word, the other spelling")
        << QStringList{"отчёт готов", "отчёты сданы", "отчет за май", "отчетов нет"} << "отчёт*"
        << "Найдено: 2 из 4. Также: «отчет*» — ещё 2 заметки";
}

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

QTEST_MAIN(TestSuggestions)
#include "tst_suggestions.moc"
