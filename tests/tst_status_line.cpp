// The status bar: what was done and how many notes are listed share its width without
// running into each other, and a text too long for its room is shortened at a word boundary
// with its whole wording kept for the tooltip and a screen reader.
#include "notebook/change_texts.h"
#include "notebook/count_texts.h"
#include "notebook/undo_history.h"
#include "search/suggestions.h"
#include "test_support.h"
#include "window/field/paste_guard.h"
#include "window/notebook_app.h"
#include "window/status/status_line.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>

class TestStatusLine : public QObject
{
    Q_OBJECT

private slots:
    void shortened_at_a_word_boundary_data();
    void shortened_at_a_word_boundary();
    void message_and_count_fit_data();
    void message_and_count_fit();
    void every_text_whole_at_the_default_size_data();
    void every_text_whole_at_the_default_size();
    void undo_hint_says_where_it_acts();
    void quoted_note_ends_at_a_word_data();
    void quoted_note_ends_at_a_word();
};

void TestStatusLine::shortened_at_a_word_boundary_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fits"); // the widest text the room is made for
    QTest::addColumn<QString>("shown");

    QTest::newRow("fits whole") << "Заметка удалена"
                                << "Заметка удалена"
                                << "Заметка удалена";
    QTest::newRow("last word dropped") << "Заметка удалена совсем"
                                       << "Заметка удалена…"
                                       << "Заметка удалена…";
    QTest::newRow("never mid-word") << "Заметка удалена совсем"
                                    << "Заметка удалена сов…"
                                    << "Заметка удалена…";
    QTest::newRow("punctuation before the cut goes") << "Заметка удалена. Ctrl+Z — вернуть"
                                                     << "Заметка удалена. Ctrl+Z —…"
                                                     << "Заметка удалена. Ctrl+Z…";
    QTest::newRow("a comma too") << "Найдено, и ещё"
                                 << "Найдено, и…"
                                 << "Найдено, и…";
    QTest::newRow("one word too long: cut where it must be") << "Превеликодушнейший"
                                                             << "Превели…"
                                                             << "Превели…";
}

void TestStatusLine::shortened_at_a_word_boundary()
{
    QFETCH(QString, text);
    QFETCH(QString, fits);
    QFETCH(QString, shown);
    const QFontMetrics metrics(QApplication::font());
    const int width = metrics.horizontalAdvance(fits);
    const QString got = StatusLine::shortened(text, metrics, width);
    QVERIFY(metrics.horizontalAdvance(got) <= width);
    // A single word too long for the room: how much of it fits is the font's business.
    if (!text.contains(' ')) {
        QVERIFY(got.endsWith(QChar(0x2026)));
        QVERIFY(text.startsWith(got.chopped(1)));
        return;
    }
    QCOMPARE(got, shown);
}

namespace {

// The longest beginning a message quotes, and the largest counts.
const QString long_note =
    QStringLiteral("Длинная заметка про подготовку к ежеквартальному отчёту и встрече");

// Every message a command leaves in the status bar.
QStringList command_messages()
{
    using Outcome = UndoHistory::Outcome;
    return {
        change_texts::added(long_note),
        UndoHistory::deleted_message(long_note),
        UndoHistory::edited_message(QString(), long_note),
        // Quoted where the edit changed it, past the beginning.
        UndoHistory::edited_message(long_note, long_note + QStringLiteral(" завтра утром")),
        UndoHistory::undone_message({Outcome::nothing, QString()}),
        UndoHistory::undone_message({Outcome::note_restored, long_note}),
        UndoHistory::undone_message({Outcome::text_restored, long_note}),
        UndoHistory::undone_message({Outcome::id_taken, long_note, 1, false}),
        UndoHistory::undone_message({Outcome::id_taken, long_note, 1, true}),
        UndoHistory::undone_message({Outcome::text_replaced, long_note, 1, false}),
        UndoHistory::undone_message({Outcome::text_replaced, long_note, 1, true}),
        UndoHistory::undone_message({Outcome::note_gone, long_note, 1, true}),
        change_texts::already_deleted(),
        change_texts::changed_since_listed(),
        change_texts::changed_since_listed_for_delete(),
        change_texts::list_caught_up(),
        change_texts::list_not_caught_up(),
        change_texts::file_replaced(false),
        change_texts::file_replaced(true),
        change_texts::text_unchanged(),
        change_texts::edit_not_written(),
        // A paste the other program didn't hand over.
        paste_guard::unanswered_text(),
    };
}

} // namespace

void TestStatusLine::message_and_count_fit_data()
{
    QTest::addColumn<int>("point_size");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("count");

    const QStringList messages = command_messages();
    suggestions::Advice respelled;
    respelled.respelled = {{"отчеты", "отчёты"}, {"малоко", "молоко"}};
    const QStringList counts = {
        count_texts::count(55620, 100000, true), count_texts::everything_listed(100000),
        count_texts::count(55620, 100000, true) + ". " + count_texts::also("отчёт", 21025),
        count_texts::count(0, 100000, true) + ". " +
            count_texts::how_read("отчеты малоко", respelled)};
    for (const int point_size : {0, 12}) {
        for (const int width : {800, 500}) {
            for (int m = 0; m < messages.size(); ++m) {
                for (int c = 0; c < counts.size(); ++c)
                    QTest::addRow("%d pt, %d px, message %d, count %d", point_size, width, m, c)
                        << point_size << width << messages[m] << counts[c];
            }
        }
    }
}

namespace {

// Where a label's text stands: QLabel draws a single line from its left edge.
QRect text_rect(const QLabel *label)
{
    const int width = label->fontMetrics().horizontalAdvance(label->text());
    return QRect(label->geometry().topLeft(), QSize(width, label->height()));
}

// shown is whole, or a beginning of whole up to a word's end followed by "…", whose whole
// wording the label keeps for its tooltip and a screen reader.
void verify_whole_or_shortened(const QLabel *label, const QString &whole)
{
    const QString shown = label->text();
    QCOMPARE(label->accessibleName(), whole);
    if (shown == whole) {
        QVERIFY(label->toolTip().isEmpty());
        return;
    }
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    const QString head = shown.chopped(1);
    QVERIFY2(whole.startsWith(head), qPrintable(shown));
    const QChar next = whole.at(head.size());
    QVERIFY2(!next.isLetterOrNumber(), qPrintable(shown + " | " + whole));
    QCOMPARE(label->toolTip(), whole);
    // The tooltip stands for the text, not for a description of it.
    QVERIFY(!label->accessibleDescription().isEmpty());
}

} // namespace

void TestStatusLine::message_and_count_fit()
{
    QFETCH(int, point_size);
    QFETCH(int, width);
    QFETCH(QString, message);
    QFETCH(QString, count);
    const QFont font = QApplication::font();
    auto restore = qScopeGuard([&] { QApplication::setFont(font); });
    if (point_size > 0) {
        QFont larger = font;
        larger.setPointSize(point_size);
        QApplication::setFont(larger);
    }
    test::TempNotebook notebook;
    NotebookApp window(notebook.path());
    window.resize(width, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *status = window.findChild<StatusLine *>();
    status->set_count(count);
    status->show_message(message);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    const auto *shown_message = window.findChild<QLabel *>("status_message");
    const auto *shown_count = window.findChild<QLabel *>("count_label");
    QVERIFY(shown_message && shown_count);
    QCOMPARE(status->message(), message);
    verify_whole_or_shortened(shown_message, message);
    verify_whole_or_shortened(shown_count, count);
    // Each text within its own label, and the two apart.
    QVERIFY(text_rect(shown_message).right() <= shown_message->geometry().right());
    QVERIFY(text_rect(shown_count).right() <= shown_count->geometry().right());
    QVERIFY2(!text_rect(shown_message).intersects(text_rect(shown_count)),
             qPrintable(shown_message->text() + " | " + shown_count->text()));
    // Both inside the bar.
    QVERIFY(window.statusBar()->rect().contains(text_rect(shown_count)));
    // The count's first sentence stays whole beside any message, and at the window's own
    // width so does a search's count alone.
    QVERIFY2(shown_count->text().startsWith(count.section(". ", 0, 0)),
             qPrintable(shown_count->text()));
    if (width == 800 && count.startsWith("Найдено") && !count.contains(". "))
        QCOMPARE(shown_count->text(), count);

    // Without a message the count has the bar to itself again.
    status->clear_message();
    QCoreApplication::processEvents();
    QCOMPARE(shown_message->text(), QString());
    if (width == 800)
        QCOMPARE(shown_count->text(), count);
}

void TestStatusLine::every_text_whole_at_the_default_size_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("count");

    // What the bar holds after each command and during a search, at a hundred thousand notes:
    // after a change the list shows every note, the search text set aside or not; a search
    // clears the last message.
    const QStringList after_a_change = {count_texts::count(100000, 100000, false),
                                        count_texts::everything_listed(100000)};
    for (const QString &count : after_a_change) {
        QTest::addRow("add, %s", qPrintable(count)) << QString() << count;
        for (const QString &message : command_messages())
            QTest::addRow("%s | %s", qPrintable(message), qPrintable(count)) << message << count;
    }
    QTest::newRow("clear") << QString() << count_texts::count(100000, 100000, false);
    QTest::newRow("search") << QString() << count_texts::count(55620, 100000, true);
    QTest::newRow("search, another spelling")
        << QString()
        << count_texts::count(55620, 100000, true) + ". " + count_texts::also("отчёт", 21025);
    QTest::newRow("search, a sign read as a space")
        << QString()
        << count_texts::count(55620, 100000, true) + ". " +
               count_texts::sign_read(suggestions::sign_reading("молоко -кефирчик"));
    suggestions::Advice respelled;
    respelled.respelled = {{"отчеты", "отчёты"}, {"малоко", "молоко"}};
    QTest::newRow("search, words named as the notes write them")
        << QString()
        << count_texts::count(0, 100000, true) + ". " +
               count_texts::how_read("отчеты малоко", respelled);
    QTest::newRow("caught up, a search")
        << change_texts::list_caught_up()
        << count_texts::count(55620, 100000, true) + ". " + count_texts::also("отчёт", 21025);
}

void TestStatusLine::every_text_whole_at_the_default_size()
{
    QFETCH(QString, message);
    QFETCH(QString, count);
    // The font of a desktop that sets none: Qt's own on X11, Sans Serif at 9 points (the
    // offscreen platform's is larger; the 12-point case above holds the shortening there).
    const QFont font = QApplication::font();
    auto restore = qScopeGuard([&] { QApplication::setFont(font); });
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    test::TempNotebook notebook;
    NotebookApp window(notebook.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.width(), 800);
    auto *status = window.findChild<StatusLine *>();
    status->set_count(count);
    status->show_message(message);
    QCoreApplication::processEvents();
    const auto *shown_message = window.findChild<QLabel *>("status_message");
    const auto *shown_count = window.findChild<QLabel *>("count_label");
    QCOMPARE(shown_message->text(), message);
    QCOMPARE(shown_count->text(), count);
    QVERIFY2(!text_rect(shown_message).intersects(text_rect(shown_count)),
             qPrintable(message + " | " + count));
}

void TestStatusLine::undo_hint_says_where_it_acts()
{
    // In the text fields Ctrl+Z is their own undo; the hint sends the user to the list.
    for (const QString &hint :
         {UndoHistory::deleted_message("a"), UndoHistory::edited_message("b", "a")})
        QVERIFY2(hint.contains("Ctrl+Z в списке"), qPrintable(hint));
}

void TestStatusLine::quoted_note_ends_at_a_word_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("short") << "купить хлеб"
                           << "«купить хлеб»";
    QTest::newRow("cut after a whole word") << long_note << "«Длинная заметка про…»";
    QTest::newRow("cut inside a word") << "вечером позвонить маме и папе"
                                       << "«вечером позвонить…»";
    QTest::newRow("a word ends right at the cut") << "вечером позвонить ей и папе"
                                                  << "«вечером позвонить ей…»";
    QTest::newRow("punctuation before the cut goes") << "купить: хлеб, молоко, сыр и кефир"
                                                     << "«купить: хлеб…»";
    QTest::newRow("line breaks are spaces") << "первая строка\nвторая"
                                            << "«первая строка вторая»";
    QTest::newRow("one long word")
        << QString(40, QChar(0x0436)) << "«" + QString(20, QChar(0x0436)) + "…»";
}

void TestStatusLine::quoted_note_ends_at_a_word()
{
    QFETCH(QString, note);
    QFETCH(QString, quoted);
    QCOMPARE(UndoHistory::undone_message({UndoHistory::Outcome::note_restored, note}),
             "Заметка возвращена: " + quoted);
}

QTEST_MAIN(TestStatusLine)
#include "tst_status_line.moc"
