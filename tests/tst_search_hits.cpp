// The words a search marks in a note, held to the full-text index itself: what FTS5 returns and
// what its highlight() marks, over generated notes and queries.
#include "search/search_hits.h"
#include "test_notebook.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <map>

using search_hits::Query;
using search_hits::Span;
using test::marked;

namespace {

// highlight()'s output with \1 and \2 around each span, read back into spans of the plain text.
QVector<Span> spans_of_highlight(const QString &highlighted)
{
    QVector<Span> spans;
    int plain = 0;
    for (const QChar c : highlighted) {
        if (c == QChar(1))
            spans.push_back(Span{plain, plain});
        else if (c == QChar(2))
            spans.back().end = plain;
        else
            ++plain;
    }
    return spans;
}

const QStringList vocabulary{
    "молоко",
    "Молоко",
    "МОЛОКО",
    "молоток",
    "мол",
    "ёлка",
    "Ёлка",
    "елка",
    "ЕЛКА",
    "ёж",
    "еж",
    "встреча",
    "Встречи",
    "хлеб",
    "йод",
    "milk",
    "Milk",
    "MILK",
    "meeting",
    "meet",
    "meetings",
    "bread",
    "Report",
    "café",
    "Café",
    "CAFÉ",
    "cafe",
    "naïve",
    "naive",
    "résumé",
    "über",
    "Über",
    "uber",
    "crème",
    "creme",
    "Ñandú",
    "10",
    "2026",
    "3d",
    "007",
    "and",
    "or",
    "not",
    "Near",
    "x1y2",
    // Where the index's reading of characters departs from Unicode's categories: combining
    // marks alone, after a letter, and those it does not take off; format characters, a bidi
    // isolate among them, inside words and alone; Greek with its final sigma.
    "\u0301",
    "e\u0301",
    "cafe\u0301",
    "\u0301a",
    "x\u0305y",
    "ab\u2066cd",
    "\u2066",
    "a\u200db",
    "a\u00adb",
    "ΣΟΦΟΣ",
    "σοφος",
    "σοφοσ",
    "σοφός",
    "ς",
    "Σ",
    "q\u0483",
};
const QStringList separators{" ",    " ",  " ",  ", ",  ". ",       "! ",     "? ",     " — ",
                             " «",   "» ", " (", ") ",  "-",        "'",      ":",      "\n",
                             "\n\n", "_",  "/",  " + ", " \u0301 ", "\u2066", "\u200d", " \u2069 "};

// Queries that FTS5 refuses, so that the window searches their words instead.
const QStringList refused{"e-mail", "10:30", "молоко.", "\"молоко", "NOT",        "OR молоко",
                          "(ёлка",  "café!", "a-b c",   "meet :",   "молоко AND", "x.y milk"};

// Notes and queries made at random from the vocabulary above, the same ones on every run.
class Samples
{
public:
    explicit Samples(quint32 start) : random_(start) {}

    int below(int n) { return static_cast<int>(random_.bounded(n)); }
    const QString &pick(const QStringList &list) { return list[below(list.size())]; }

    QString note()
    {
        QString text = pick(vocabulary);
        const int words = 1 + below(14);
        for (int i = 0; i < words; ++i)
            text += pick(separators) + pick(vocabulary);
        return text;
    }

    QString term(const QStringList &notes)
    {
        switch (below(8)) {
        case 0: {
            // The first letters of a word, as a prefix.
            const QString word = pick(vocabulary);
            return word.left(1 + below(word.size())) + '*';
        }
        case 1: {
            // Two or three words as they stand in a note: a phrase.
            const QStringList words =
                pick(notes).split(QRegularExpression("[^\\w]+"), Qt::SkipEmptyParts);
            if (words.size() < 2)
                return pick(vocabulary);
            const int from = below(words.size() - 1);
            const int count = std::min<int>(2 + below(2), words.size() - from);
            return '"' + words.mid(from, count).join(' ') + '"';
        }
        case 2:
            return '"' + pick(vocabulary) + ' ' + pick(vocabulary) + "\"";
        case 3:
            return pick(vocabulary) + " + " + pick(vocabulary);
        case 4:
            return '^' + pick(vocabulary);
        case 5:
            return "\"«" + pick(vocabulary) + "»\"*";
        default:
            return pick(vocabulary);
        }
    }

    // A query of operators over terms. Without with_or there is no OR, and the right side of a
    // NOT holds no NOT of its own: the queries whose marks FTS5 decides from the note alone.
    QString expression(const QStringList &notes, int depth, bool with_or, bool with_not = true)
    {
        if (depth == 0 || below(3) == 0)
            return term(notes);
        const QString left = expression(notes, depth - 1, with_or, with_not);
        const int choice = below(with_or ? 7 : 5);
        const bool negated = choice == 0 || choice == 2;
        if (negated && !with_not)
            return left + ' ' + expression(notes, depth - 1, with_or, with_not);
        const QString right = expression(notes, depth - 1, with_or, with_or || !negated);
        switch (choice) {
        case 0:
            return left + " NOT " + right;
        case 1:
            return left + " AND " + right;
        case 2:
            return '(' + left + " NOT " + right + ')';
        case 3:
            return "note: " + left;
        case 4:
            return left + ' ' + right;
        case 5:
            return left + " OR " + right;
        default:
            return '(' + left + ") OR (" + right + ')';
        }
    }

private:
    QRandomGenerator random_;
};

} // namespace

class TestSearchHits : public QObject
{
    Q_OBJECT

private slots:
    void marks_data();
    void marks();
    void agrees_with_the_index();
    void repeats_come_out_data();
    void repeats_come_out();
    void without_repeats_lists_the_same_notes();
};

void TestSearchHits::marks_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("expected");

    // Cases that show the rules at a glance; the generated test below holds them all to FTS5.
    QTest::newRow("whole words, any case") << "молоко"
                                           << "Молоко, хлеб и МОЛОКО; молоток"
                                           << "[Молоко], хлеб и [МОЛОКО]; молоток";
    QTest::newRow("first letters find nothing") << "мол"
                                                << "молоко"
                                                << "молоко";
    QTest::newRow("prefix") << "мол*"
                            << "молоко и молоток, но не смола"
                            << "[молоко] и [молоток], но не смола";
    QTest::newRow("ё is not е") << "ёлка"
                                << "ёлка, елка, Ёлка"
                                << "[ёлка], елка, [Ёлка]";
    QTest::newRow("Latin accents are not") << "cafe"
                                           << "café CAFÉ cafe"
                                           << "[café] [CAFÉ] [cafe]";
    QTest::newRow("phrase where it stands") << "\"хлеб молоко\""
                                            << "молоко хлеб, хлеб — молоко"
                                            << "молоко хлеб, [хлеб — молоко]";
    QTest::newRow("OR marks what matched") << "кефир OR хлеб"
                                           << "хлеб и молоко"
                                           << "[хлеб] и молоко";
    QTest::newRow("NOT marks its left side only") << "хлеб NOT (молоко сыр)"
                                                  << "хлеб молоко"
                                                  << "[хлеб] молоко";
    QTest::newRow("a failed branch marks nothing") << "(хлеб сыр) OR молоко"
                                                   << "хлеб молоко"
                                                   << "хлеб [молоко]";
    QTest::newRow("overlapping phrases merge") << "\"a b\" OR \"b c\""
                                               << "a b c"
                                               << "[a b c]";
    QTest::newRow("adjacent words stay apart") << "a b"
                                               << "a b"
                                               << "[a] [b]";
    QTest::newRow("words inside punctuation") << "10"
                                              << "e-mail в 10:30"
                                              << "e-mail в [10]:30";
    QTest::newRow("no match") << "сыр"
                              << "хлеб"
                              << "хлеб";
    QTest::newRow("punctuation alone drops out beside words") << "хлеб \"«»\""
                                                              << "хлеб"
                                                              << "[хлеб]";
    QTest::newRow("punctuation alone matches nothing with AND") << "хлеб AND \"«»\""
                                                                << "хлеб"
                                                                << "хлеб";
    QTest::newRow("combining marks belong to the word")
        << QString("cafe\u0301s") << QString("cafe\u0301s") << QString("[cafe\u0301s]");
}

void TestSearchHits::marks()
{
    QFETCH(QString, query);
    QFETCH(QString, note);
    QFETCH(QString, expected);
    const Query parsed = Query::parse(query);
    QVERIFY(parsed.is_valid());
    QCOMPARE(marked(note, parsed.hits(note)), expected);
    QCOMPARE(parsed.matches(note), expected != note);
}

void TestSearchHits::agrees_with_the_index()
{
    // Two exceptions, both documented in search_hits.h:
    // - NEAR groups are left out: their distances are not followed, and such a query marks
    //   nothing. Everything else FTS5 accepts is generated below.
    // - Under OR, and on the right of a NOT that holds another NOT, what highlight() marks
    //   depends on where FTS5's cursors stand among the other notes: it can leave out a branch
    //   that matched, or mark the right side of a NOT whose left side failed. For such queries
    //   only the notes found are compared; the marks are compared exactly for all others.
    db::Connection conn(":memory:");
    db::create_database(conn);
    Samples generate(20261214);
    QStringList notes;
    conn.execute("BEGIN");
    for (int i = 0; i < 2000; ++i) {
        notes << generate.note();
        db::insert_note(conn, "2026-01-01 10:00:00", notes.back());
    }
    conn.execute("COMMIT");

    std::vector<std::pair<QString, bool>> queries; // the text, and whether marks compare exactly
    for (const QString &query : refused)
        queries.emplace_back(query, true);
    for (int i = 0; i < 600; ++i)
        queries.emplace_back(generate.expression(notes, 3, false), true);
    for (int i = 0; i < 300; ++i)
        queries.emplace_back(generate.expression(notes, 3, true), false);

    int marked_notes = 0;
    for (const auto &[query, exact] : queries) {
        QString matched;
        const db::NoteRows rows = db::find_notes(conn, query, &matched);
        if (matched.isEmpty())
            continue;
        const Query parsed = Query::parse(matched);
        QVERIFY2(parsed.is_valid(), qPrintable(matched));

        std::map<std::int64_t, QVector<Span>> highlighted;
        db::Statement highlight(conn,
                                "SELECT rowid, highlight(notes_fts, 0, char(1), char(2))"
                                " FROM notes_fts WHERE notes_fts MATCH ?",
                                false);
        highlight.bind(1, matched);
        while (highlight.step())
            highlighted[highlight.column_int64(0)] = spans_of_highlight(highlight.column_text(1));
        QCOMPARE(highlighted.size(), rows.size());

        for (int i = 0; i < notes.size(); ++i) {
            const auto found = highlighted.find(i + 1);
            const bool returned = found != highlighted.end();
            QVERIFY2(parsed.matches(notes[i]) == returned,
                     qPrintable(QString("%1 on %2: FTS5 %3").arg(matched, notes[i]).arg(returned)));
            if (!returned)
                continue;
            const QVector<Span> spans = parsed.hits(notes[i]);
            QVERIFY2(!spans.isEmpty(), qPrintable(matched + " marks nothing in " + notes[i]));
            if (!exact)
                continue;
            QVERIFY2(spans == found->second, qPrintable(QString("%1\nours: %2\nFTS5: %3")
                                                            .arg(matched, marked(notes[i], spans),
                                                                 marked(notes[i], found->second))));
            ++marked_notes;
        }
    }
    // The generated queries must actually find notes, or the comparison proves little.
    QVERIFY2(marked_notes > 5000, qPrintable(QString::number(marked_notes)));
}

void TestSearchHits::repeats_come_out_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("once");
    QTest::newRow("side by side") << "молоко молоко молоко"
                                  << "молоко";
    QTest::newRow("AND") << "молоко AND молоко"
                         << "молоко";
    QTest::newRow("OR") << "молоко OR хлеб OR молоко"
                        << "молоко OR хлеб";
    QTest::newRow("a beginning") << "мол* мол*"
                                 << "мол*";
    QTest::newRow("at the start") << "^молоко ^молоко"
                                  << "^молоко";
    QTest::newRow("quoted") << "\"купить молоко\" \"купить молоко\""
                            << "\"купить молоко\"";
    QTest::newRow("joined by +") << "купить + молоко купить + молоко"
                                 << "купить + молоко";
    QTest::newRow("a column filter") << "note:молоко note:молоко"
                                     << "note:молоко";
    QTest::newRow("a NEAR member") << "NEAR(молоко молоко хлеб, 10)"
                                   << "NEAR(молоко хлеб, 10)";
    QTest::newRow("groups") << "(молоко OR хлеб) AND (молоко OR хлеб)"
                            << "(молоко OR хлеб)";
    QTest::newRow("branches of words") << "a b OR a b"
                                       << "a b";
    QTest::newRow("inside a group") << "сыр AND (a a a)"
                                    << "сыр AND (a)";
    QTest::newRow("NOT again and again") << "молоко NOT хлеб NOT хлеб NOT сыр NOT хлеб"
                                         << "молоко NOT хлеб NOT сыр";
    QTest::newRow("NOT of itself") << "молоко NOT молоко NOT молоко"
                                   << "молоко NOT молоко";
    QTest::newRow("NOT keeps a mixed level as it is") << "молоко NOT хлеб молоко"
                                                      << "молоко NOT хлеб молоко";
    QTest::newRow("refused: as it was") << "молоко \""
                                        << "молоко \"";
    QTest::newRow("nothing repeated") << "молоко AND хлеб"
                                      << "молоко AND хлеб";
}

void TestSearchHits::repeats_come_out()
{
    QFETCH(QString, expression);
    QFETCH(QString, once);
    QCOMPARE(search_hits::without_repeats(expression), once);
}

void TestSearchHits::without_repeats_lists_the_same_notes()
{
    // Generated queries, and the same queries with their text typed twice, count exactly the
    // notes FTS5 counts for them as typed.
    db::Connection conn(":memory:");
    db::create_database(conn);
    Samples generate(20270103);
    QStringList notes;
    conn.execute("BEGIN");
    for (int i = 0; i < 500; ++i) {
        notes << generate.note();
        db::insert_note(conn, "2026-01-01 10:00:00", notes.back());
    }
    conn.execute("COMMIT");
    const auto count = [&](const QString &query) -> qint64 {
        db::Statement statement(conn, "SELECT count(*) FROM notes_fts WHERE notes_fts MATCH ?",
                                false);
        statement.bind(1, query);
        try {
            return statement.step() ? statement.column_int64(0) : 0;
        } catch (const db::Error &) {
            return -1;
        }
    };
    int changed = 0;
    for (int i = 0; i < 2000; ++i) {
        const QString query = generate.expression(notes, 3, i % 2 == 0);
        for (const QString &typed : {query, query + ' ' + query}) {
            const qint64 listed = count(typed);
            if (listed < 0)
                continue;
            const QString once = search_hits::without_repeats(typed);
            changed += once != typed;
            QVERIFY2(count(once) == listed, qPrintable(typed + " → " + once));
        }
    }
    QVERIFY2(changed > 500, qPrintable(QString::number(changed)));
}

QTEST_GUILESS_MAIN(TestSearchHits)
#include "tst_search_hits.moc"
