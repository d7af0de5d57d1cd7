// What the notebook's words say about a search, without the window: every suggestion lists
// exactly the notes it promises over generated notebooks and queries, any text costs a bounded
// number of lookups, and every word of a long text is named or counted.
#include "database/notebook_db.h"
#include "notebook/count_texts.h"
#include "notebook/empty_list_texts.h"
#include "notebook/notebook_vocabulary.h"
#include "search/keyboard_layouts.h"
#include "search/suggestions.h"
#include "test_notebook.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// The notebook's vocabulary, counting how often it is asked.
class CountingVocabulary : public notebook_vocabulary::NotebookVocabulary
{
public:
    using NotebookVocabulary::NotebookVocabulary;
    int calls = 0;

    std::int64_t notes_with(const QString &word) override
    {
        ++calls;
        return NotebookVocabulary::notes_with(word);
    }
    bool holds(const QString &word) override
    {
        ++calls;
        return NotebookVocabulary::holds(word);
    }
    QVector<suggestions::IndexedWord> words_beginning(const QString &prefix, int limit) override
    {
        ++calls;
        return NotebookVocabulary::words_beginning(prefix, limit);
    }
    std::int64_t notes_matching(const QString &expression) override
    {
        ++calls;
        return NotebookVocabulary::notes_matching(expression);
    }
    std::int64_t notes_matching_besides_listed(const QString &expression) override
    {
        ++calls;
        return NotebookVocabulary::notes_matching_besides_listed(expression);
    }
};

} // namespace

class TestAdvice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void every_suggestion_lists_what_it_promises();
    void lookups_are_bounded_for_any_text_data();
    void lookups_are_bounded_for_any_text();
    void a_word_typed_again_costs_nothing_data();
    void a_word_typed_again_costs_nothing();
    void every_word_of_a_long_text_is_counted();

private:
    std::unique_ptr<test::TempNotebook> notebook;
    std::unique_ptr<db::Connection> conn;
};

void TestAdvice::init()
{
    notebook = std::make_unique<test::TempNotebook>();
    conn = db::open_notebook(notebook->path());
    db::create_database(*conn);
    test::store_notes(*conn, {"молоко и хлеб", "молоко", "купить молоток", "отчёт за март",
                              "отчёт готов", "встречу перенесли", "встречи по средам", "alpha beta",
                              "alpha gamma", "gamma delta", "zeta", "елка в 10 утра", "30 минут"});
}

void TestAdvice::cleanup()
{
    conn.reset();
    notebook.reset();
}

void TestAdvice::every_suggestion_lists_what_it_promises()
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
    int retyped = 0;
    for (int round = 0; round < 8; ++round) {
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
                case 5:
                    // Typed with the other keyboard layout switched on.
                    typed = keyboard_layouts::retyped(typed);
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
                    notebook_vocabulary::other_spelling(*conn, query, found);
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
            const suggestions::Advice advice =
                notebook_vocabulary::for_search(*conn, query, matched);
            if (advice.suggestion.isEmpty()) {
                // Each word the explanation names with its notes lists exactly that many, and a
                // word named otherwise than typed is said to be.
                for (const suggestions::IndexedWord &named : advice.apart + advice.excluded) {
                    if (named.word.contains(QStringLiteral(" или ")))
                        continue;
                    ++explained;
                    QCOMPARE(qint64(db::find_notes(*conn, named.word).size()), qint64(named.notes));
                    // As typed: a query FTS5 refused is explained as its quoted terms, a
                    // beginning without its star.
                    const auto bare = [](QString word) {
                        word.remove('"');
                        return word.endsWith('*') ? word.chopped(1) : word;
                    };
                    QStringList typed_words;
                    for (const QString &word : query.toLower().split(' '))
                        typed_words << bare(word);
                    const bool typed = typed_words.contains(bare(named.word));
                    const bool said = std::any_of(
                        advice.respelled.cbegin(), advice.respelled.cend(),
                        [&](const suggestions::Respelling &r) { return r.named == named.word; });
                    QVERIFY2(typed || said, qPrintable(query + " → " + named.word));
                }
                continue;
            }
            ++suggested;
            retyped += advice.retyped.isEmpty() ? 0 : 1;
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
    QVERIFY2(retyped > 5, qPrintable(QString::number(retyped)));
}

void TestAdvice::lookups_are_bounded_for_any_text_data()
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

void TestAdvice::lookups_are_bounded_for_any_text()
{
    QFETCH(QString, text);
    CountingVocabulary vocabulary(*conn);
    QString matched;
    QCOMPARE(db::find_notes(*conn, text, &matched).size(), std::size_t(0));
    const suggestions::Advice advice = suggestions::advise(text, matched, vocabulary);
    // A few hundred lookups and a handful of counts for the explanation, and past them one
    // lookup for each distinct word, so that every word named is one the notebook lacks.
    QStringList words = text.split(' ', Qt::SkipEmptyParts);
    words.removeDuplicates();
    QVERIFY2(vocabulary.calls <= 260 + words.size(), qPrintable(QString::number(vocabulary.calls)));
    QVERIFY(advice.suggestion.isEmpty());
}

void TestAdvice::a_word_typed_again_costs_nothing_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("times");
    QTest::newRow("a word another spelling finds") << "отчет" << 42;
    QTest::newRow("a word with a typo") << "meetingz" << 28;
    QTest::newRow("the field full of one word") << "отчет" << 5000;
    QTest::newRow("a word and an operator in small letters") << "alpha or" << 1000;
    QTest::newRow("words apart") << "молоко zeta" << 100;
}

void TestAdvice::a_word_typed_again_costs_nothing()
{
    QFETCH(QString, words);
    QFETCH(int, times);
    // However often the words are typed, the notebook is asked what typing them twice asks.
    const auto calls_for = [&](int repeats) {
        const QString text = QString(words + ' ').repeated(repeats).trimmed();
        CountingVocabulary vocabulary(*conn);
        QString matched;
        db::find_notes(*conn, text, &matched);
        suggestions::advise(text, matched, vocabulary);
        return vocabulary.calls;
    };
    const int twice = calls_for(2);
    QVERIFY(twice > 0);
    QCOMPARE(calls_for(times), twice);
}

void TestAdvice::every_word_of_a_long_text_is_counted()
{
    // More distinct words than are looked up: each is either named or counted among those
    // named «и ещё», or among those not looked up; none is dropped, none counted twice.
    QStringList words;
    for (int i = 0; i < 1500; ++i)
        words << QString("щ%1").arg(i);
    const QString text = words.join(' ') + " щ1 щ2";
    CountingVocabulary vocabulary(*conn);
    QString matched;
    QCOMPARE(db::find_notes(*conn, text, &matched).size(), std::size_t(0));
    const suggestions::Advice advice = suggestions::advise(text, matched, vocabulary);
    QVERIFY(advice.not_looked_up > 0);
    QCOMPARE(advice.unknown_words.size() + advice.not_looked_up, 1500);
    const QString said = empty_list_texts::nothing_found(text, advice);
    QVERIFY2(said.contains(QString(" и ещё %1.").arg(advice.unknown_words.size() - 8)),
             qPrintable(said));
    QVERIFY2(said.contains(QString("Ещё %1 слов").arg(count_texts::number(advice.not_looked_up))),
             qPrintable(said));
}

QTEST_GUILESS_MAIN(TestAdvice)
#include "tst_advice.moc"
