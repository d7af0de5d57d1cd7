// The main window: its layout, the note list and the live search, start and close.
#include "notebook/empty_list_texts.h"
#include "notebook/spoken_text.h"
#include "test_support.h"
#include "window/field/note_counter.h"
#include "window/list/note_list.h"
#include "window/notebook_app.h"
#include "window/window_fit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <sqlite3.h>

#include <functional>

class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layout_and_texts();
    void window_fits_the_screen_data();
    void window_fits_the_screen();
    void wayland_keeps_room_for_a_panel_data();
    void wayland_keeps_room_for_a_panel();
    void resizing_keeps_note_field_height();
    void lists_every_note_newest_first();
    void search_narrows_as_letters_are_typed();
    void blank_search_lists_everything_data();
    void blank_search_lists_everything();
    void fill_keeps_row_count_and_selection_positions();
    void hostile_search_texts_data();
    void hostile_search_texts();
    void key_that_leaves_the_query_runs_nothing();
    void search_blocked_by_a_lock_marks_the_field();
    void closing_ends_the_loop_and_releases_the_file();
    void controls_name_their_keys_data();
    void controls_name_their_keys();
    void counter_shows_the_room_left_data();
    void counter_shows_the_room_left();
    void counter_never_covers_text();
    void typed_lines_stay_above_the_counter_data();
    void typed_lines_stay_above_the_counter();

private:
    void add(const QString &date, const QString &text);
    // Column 2 holds the note text; the rows are read top to bottom, so comparisons check the
    // order as well as the contents.
    QStringList shown_notes() const { return test::column_texts(table(), 2); }
    QTableWidget *table() const { return test::table_of(*window); }
    QLineEdit *search() const { return test::search_input_of(*window); }

    // Declared before window, so that if both are destroyed as members the window goes first, the
    // same order cleanup uses.
    std::unique_ptr<test::TempNotebook> notebook;
    std::unique_ptr<NotebookApp> window;
};

// The notebook comes first because the window is built on its path.
void TestWindow::init()
{
    notebook = std::make_unique<test::TempNotebook>();
    window = std::make_unique<NotebookApp>(notebook->path());
}

// The window holds an open connection to the notebook's file, so it has to go before the notebook
// does. A reset of an already empty pointer does nothing.
void TestWindow::cleanup()
{
    window.reset();
    notebook.reset();
}

// Writes through the window's own connection but past its input field and its list, so the table
// does not change until load_notes or a search runs. The caller picks the date, which lets a test
// insert notes out of date order.
void TestWindow::add(const QString &date, const QString &text)
{
    db::insert_note(window->connection(), date, text);
}

void TestWindow::layout_and_texts()
{
    QCOMPARE(window->windowTitle(), QString("Записная книжка"));
    // Checked before the window is shown, while no window manager has had a chance to move or
    // resize it.
    QCOMPARE(window->geometry(), QRect(100, 100, 800, 600));

    QTextEdit *note_input = test::note_input_of(*window);
    QVERIFY(note_input);
    QCOMPARE(note_input->placeholderText(), QString("Введите заметку (до 255 символов)"));
    QCOMPARE(search()->placeholderText(), QString("Введите запрос для поиска..."));

    const QList<QPair<QString, QString>> buttons = {{"add_button", "Добавить заметку"},
                                                    {"clear_button", "Очистить"},
                                                    {"edit_button", "Редактировать"},
                                                    {"delete_button", "Удалить"}};
    for (const auto &button : buttons) {
        auto *widget = window->findChild<QPushButton *>(button.first);
        QVERIFY2(widget, qPrintable(button.first));
        QCOMPARE(widget->text(), button.second);
    }

    QTableWidget *list = table();
    QCOMPARE(list->columnCount(), 3);
    QStringList headers;
    for (int column = 0; column < 3; ++column)
        headers << list->horizontalHeaderItem(column)->text();
    QCOMPARE(headers, (QStringList{"ID", "Дата", "Заметка"}));
    QCOMPARE(list->columnWidth(0), 50);
    QCOMPARE(list->columnWidth(1), 150);
    QCOMPARE(list->horizontalHeader()->sectionResizeMode(2), QHeaderView::Stretch);
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    // With sorting enabled a QTableWidget may move rows while they are being filled, so the
    // newest-first order has to come from the order of filling.
    QVERIFY(!list->isSortingEnabled());

    // Top to bottom: note field, buttons, search, table, actions.
    window->show();
    // The layout gives the widgets their final places when the window is shown; the y comparisons
    // below would mean little before that.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(note_input->y() < window->findChild<QPushButton *>("add_button")->y());
    QVERIFY(window->findChild<QPushButton *>("clear_button")->y() < search()->y());
    QVERIFY(search()->y() < list->y());
    QVERIFY(list->y() < window->findChild<QPushButton *>("edit_button")->y());
}

void TestWindow::window_fits_the_screen_data()
{
    // Screens' available areas in the window's own (logical) pixels: a screen's size divided
    // by its scale.
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("placed");
    const QRect fixed(100, 100, 800, 600);
    QTest::newRow("1920×1080 at 100 %") << QRect(0, 0, 1920, 1080) << fixed;
    QTest::newRow("1366×768 at 100 %") << QRect(0, 0, 1366, 768) << fixed;
    QTest::newRow("1366×768 at 100 %, a panel on top") << QRect(0, 32, 1366, 736) << fixed;
    QTest::newRow("1920×1080 at 150 %") << QRect(0, 0, 1280, 720) << fixed;
    QTest::newRow("1366×768 at 125 %") << QRect(0, 0, 1093, 614) << QRect(100, 40, 800, 566);
    QTest::newRow("1366×768 at 150 %") << QRect(0, 0, 911, 512) << QRect(100, 40, 800, 464);
    QTest::newRow("1920×1080 at 200 %") << QRect(0, 0, 960, 540) << QRect(100, 40, 800, 492);
    QTest::newRow("narrower than the window") << QRect(0, 0, 640, 480) << QRect(8, 40, 624, 432);
    QTest::newRow("a second screen to the right")
        << QRect(1920, 0, 683, 384) << QRect(1928, 40, 667, 336);
}

void TestWindow::window_fits_the_screen()
{
    QFETCH(QRect, available);
    QFETCH(QRect, placed);
    const QRect wanted(100, 100, 800, 600);
    QCOMPARE(window_fit::placed(wanted, available), placed);
    // The frame's allowance inside the area, wherever the window had to move.
    QVERIFY(available.contains(placed.marginsAdded(window_fit::frame_allowance)) ||
            placed == wanted);
}

void TestWindow::wayland_keeps_room_for_a_panel_data()
{
    // Outputs in logical pixels, as a Wayland compositor reports them: the whole output as the
    // free area, or less where the compositor tells.
    QTest::addColumn<QRect>("output");
    QTest::addColumn<QRect>("reported");
    QTest::addColumn<QSize>("size");
    QTest::newRow("1920×1080 at 100 %")
        << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1920, 1080) << QSize(800, 600);
    QTest::newRow("1920×1080 at 200 %")
        << QRect(0, 0, 960, 540) << QRect(0, 0, 960, 540) << QSize(800, 444);
    QTest::newRow("1366×768 at 150 %")
        << QRect(0, 0, 910, 512) << QRect(0, 0, 910, 512) << QSize(800, 416);
    QTest::newRow("1366×768 at 150 %, a panel the compositor reports")
        << QRect(0, 0, 910, 512) << QRect(0, 0, 910, 468) << QSize(800, 420);
}

void TestWindow::wayland_keeps_room_for_a_panel()
{
    QFETCH(QRect, output);
    QFETCH(QRect, reported);
    QFETCH(QSize, size);
    const QRect area = window_fit::work_area(reported, output, false);
    const QRect placed = window_fit::placed(QRect(100, 100, 800, 600), area);
    QCOMPARE(placed.size(), size);
    // The window, its title bar and a panel of Plasma's 44 pixels are all on the output.
    if (placed.size() != QSize(800, 600))
        QVERIFY(placed.height() + window_fit::frame_allowance.top() +
                    window_fit::frame_allowance.bottom() + 44 <=
                output.height());
    // Where the platform knows its panels, what it says is the area.
    QCOMPARE(window_fit::work_area(reported, output, true), reported);
}

void TestWindow::resizing_keeps_note_field_height()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTextEdit *note_input = test::note_input_of(*window);
    QTableWidget *list = table();
    // Both sizes are taken after the window is exposed, so that they are the laid-out sizes and
    // not the defaults of a hidden widget.
    const int table_height = list->height();
    const int notes_column = list->columnWidth(2);

    window->resize(1000, 800);
    // Height grows from 600 to 800, and the table must take all 200 pixels while the note field
    // stays at 100. The retrying compare gives the resize time to arrive through the event loop.
    // The width gains 200 as well, which goes to the stretched column 2.
    QTRY_COMPARE(list->height(), table_height + 200);
    QCOMPARE(note_input->height(), 100);
    QTRY_COMPARE(list->columnWidth(2), notes_column + 200);
}

void TestWindow::lists_every_note_newest_first()
{
    // Insertion order differs from date order on purpose: ids 1, 2 and 3 get January 2, 1 and 3.
    // Newest first by date gives 3, 1, 2, whereas ordering by id would give 3, 2, 1.
    add("2026-01-02 10:00:00", "вторая");
    add("2026-01-01 10:00:00", "первая");
    add("2026-01-03 10:00:00", "третья\nс переводом строки");
    window->load_notes();

    QCOMPARE(test::column_texts(table(), 0), (QStringList{"3", "1", "2"}));
    QCOMPARE(test::column_texts(table(), 1),
             (QStringList{"2026-01-03 10:00:00", "2026-01-02 10:00:00", "2026-01-01 10:00:00"}));
    QCOMPARE(shown_notes(), (QStringList{"третья\nс переводом строки", "вторая", "первая"}));

    // A new window on the same file shows the same notes.
    window = std::make_unique<NotebookApp>(notebook->path());
    // No load_notes call here: the constructor has to fill the list by itself.
    QCOMPARE(test::column_texts(table(), 0), (QStringList{"3", "1", "2"}));
}

void TestWindow::search_narrows_as_letters_are_typed()
{
    add("2026-01-01 10:00:00", "молоко и хлеб");
    add("2026-01-02 10:00:00", "молоток в гараже");
    add("2026-01-03 10:00:00", "позвонить маме");
    window->load_notes();

    // Words match whole, so the first three steps find nothing although two notes begin with those
    // letters. Two words must both occur, but need not be adjacent: the matching note has another
    // word between them.
    const QList<QPair<QString, QStringList>> steps = {
        {"м", {}},
        {"мо", {}},
        {"молок", {}},
        {"молоко", {"молоко и хлеб"}},
        {"молоко хлеб", {"молоко и хлеб"}},
    };
    // Each step's text begins with the text of the step before, so mid() leaves just the new
    // letters: going from 2 typed letters to the 5 of the next step types 3. A new step has to
    // keep this property.
    for (const auto &step : steps) {
        // Type the missing letters one by one, as the user would.
        test::type_text(search(), step.first.mid(search()->text().size()));
        QCOMPARE(search()->text(), step.first);
        QCOMPARE(shown_notes(), step.second);
    }
    // The star turns the word into a prefix, which now matches both notes, newest first.
    search()->setText("моло*");
    QCOMPARE(shown_notes(), (QStringList{"молоток в гараже", "молоко и хлеб"}));
}

void TestWindow::blank_search_lists_everything_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("spaces and a tab") << "  \t ";
}

void TestWindow::blank_search_lists_everything()
{
    QFETCH(QString, text);
    add("2026-01-01 10:00:00", "первая");
    add("2026-01-02 10:00:00", "вторая");
    // Makes the field non-empty first. Setting an empty text on an empty QLineEdit signals no
    // change, so without this line the "empty" row would start no search at all. The notes were
    // never loaded, so the rows seen later come from the blank search itself.
    search()->setText("нет-такой");
    QCOMPARE(table()->rowCount(), 0);
    search()->setText(text);
    QCOMPARE(shown_notes(), (QStringList{"вторая", "первая"}));
}

void TestWindow::fill_keeps_row_count_and_selection_positions()
{
    add("2026-01-01 10:00:00", "one alpha");
    add("2026-01-02 10:00:00", "two");
    add("2026-01-03 10:00:00", "three");
    window->load_notes();
    QTableWidget *list = table();
    QCOMPARE(list->rowCount(), 3);

    search()->setText("alpha");
    // The table has to shrink to the single match, with no rows left over from the longer list,
    // and grow back to 3 when the field is cleared.
    QCOMPARE(list->rowCount(), 1);
    QCOMPARE(shown_notes(), QStringList{"one alpha"});
    search()->clear();
    QCOMPARE(list->rowCount(), 3);

    list->selectRow(1);
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(list->item(1, 2)->text(), QString("two"));

    // A note added at the top pushes the others down; the selection stays at row 1, which now
    // holds the note that stood above the one selected before.
    add("2026-01-04 10:00:00", "four");
    window->load_notes();
    QCOMPARE(shown_notes(), (QStringList{"four", "three", "two", "one alpha"}));
    // The current row and the selection are separate states in Qt, so both are checked after the
    // refill.
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(list->selectionModel()->selectedRows().first().row(), 1);
    QCOMPARE(list->item(1, 2)->text(), QString("three"));
}

void TestWindow::hostile_search_texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // Text FTS5 refuses as a query expression is searched for as plain words.
    QTest::newRow("hyphen") << "e-mail" << QStringList{"e-mail the report"};
    QTest::newRow("time") << "10:30" << QStringList{"встреча в 10:30"};
    QTest::newRow("full stop") << "example.com" << QStringList{"see example.com today"};
    QTest::newRow("unbalanced quote") << "\"report" << QStringList{"e-mail the report"};
    // Text with no word in it finds nothing, unlike a blank search, which lists everything.
    QTest::newRow("lone quote") << "\"" << QStringList{};
    QTest::newRow("lone NOT") << "NOT" << QStringList{};
    // Taken as plain words this asks for "or" too, and no note has that word, so even the note
    // with the first word is left out.
    QTest::newRow("dangling OR") << "встреча OR" << QStringList{};
    QTest::newRow("lone star") << "*" << QStringList{};
    QTest::newRow("brackets") << "(report" << QStringList{"e-mail the report"};
    // The matching note does not contain the word "note", so plain words would find nothing here;
    // the match depends on the text being read as a filter on the column of that name.
    QTest::newRow("column filter") << "note:report" << QStringList{"e-mail the report"};
    QTest::newRow("sql") << "'; DROP TABLE notes; --" << QStringList{};
    QTest::newRow("caret") << "^" << QStringList{};
    QTest::newRow("NEAR") << "NEAR(" << QStringList{};
    QTest::newRow("nul character") << QString(QChar(0)) << QStringList{};
    // Half of a surrogate pair is not a character and has no valid UTF-8 form, yet the search must
    // end without an error.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QStringList{};
    // OR keeps its role as an operator: one note matches "report" and the other "10". As plain
    // words the same text would need "or" in the note and find nothing.
    QTest::newRow("valid query keeps its meaning")
        << "report OR 10" << QStringList{"встреча в 10:30", "e-mail the report"};
}

void TestWindow::hostile_search_texts()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    add("2026-01-01 10:00:00", "e-mail the report");
    add("2026-01-02 10:00:00", "see example.com today");
    add("2026-01-03 10:00:00", "встреча в 10:30");
    window->load_notes();

    // No failure: the field keeps the tooltip and description it had before the search.
    const QString tooltip = search()->toolTip();
    search()->setText(text);
    QCOMPARE(search()->text(), text);
    QCOMPARE(search()->toolTip(), tooltip);
    QCOMPARE(search()->accessibleDescription(),
             spoken_text::for_the_ear(search()->placeholderText()));
    QVERIFY(search()->styleSheet().isEmpty());
    QCOMPARE(shown_notes(), expected);
    QCOMPARE(test::stored_notes(window->connection()).size(), 3);
}

// The statements the window's connection runs while call does, as the engine starts them.
static QStringList statements_run(NotebookApp &window, const std::function<void()> &call)
{
    QStringList statements;
    sqlite3_trace_v2(
        window.connection().handle(), SQLITE_TRACE_STMT,
        [](unsigned, void *context, void *, void *sql) {
            static_cast<QStringList *>(context)->append(static_cast<const char *>(sql));
            return 0;
        },
        &statements);
    call();
    sqlite3_trace_v2(window.connection().handle(), 0, nullptr, nullptr);
    return statements;
}

void TestWindow::key_that_leaves_the_query_runs_nothing()
{
    add("2026-01-01 10:00:00", "молоко и хлеб");
    add("2026-01-02 10:00:00", "кефир");
    window->load_notes();
    search()->setFocus();
    test::type_text(search(), "молоко");
    QCOMPARE(shown_notes(), QStringList{"молоко и хлеб"});

    // A space, and a Backspace over it: the same query, nothing run but the file's version.
    const QStringList one_check{"PRAGMA data_version"};
    QCOMPARE(statements_run(*window, [&] { test::type_text(search(), " "); }), one_check);
    QCOMPARE(statements_run(*window, [&] { QTest::keyClick(search(), Qt::Key_Backspace); }),
             one_check);
    QCOMPARE(shown_notes(), QStringList{"молоко и хлеб"});

    // Another program changed the file: the same query is run again, and lists its note.
    auto other = db::open_notebook(notebook->path());
    other->execute("INSERT INTO notes (date, note) VALUES ('2026-01-03 10:00:00', 'молоко')");
    QVERIFY(statements_run(*window, [&] { test::type_text(search(), " "); }).size() > 1);
    QCOMPARE(shown_notes(), (QStringList{"молоко", "молоко и хлеб"}));
    // So does a write through the window's own connection that no refresh followed.
    window->connection().execute(
        "INSERT INTO notes (date, note) VALUES ('2026-01-04 10:00:00', 'ещё молоко')");
    QTest::keyClick(search(), Qt::Key_Backspace);
    QCOMPARE(shown_notes(), (QStringList{"ещё молоко", "молоко", "молоко и хлеб"}));

    // After a change every note shows beside the search text; the next key narrows again.
    test::note_input_of(*window)->setPlainText("сыр");
    window->add_note();
    QCOMPARE(shown_notes().size(), 5);
    test::type_text(search(), " ");
    QCOMPARE(shown_notes(), (QStringList{"ещё молоко", "молоко", "молоко и хлеб"}));
}

void TestWindow::search_blocked_by_a_lock_marks_the_field()
{
    add("2026-01-01 10:00:00", "locked out");
    add("2026-01-02 10:00:00", "another");
    window->load_notes();

    // Another process holds the file past the 5-second wait: nothing can be read.
    auto other = db::open_notebook(notebook->path());
    other->execute("BEGIN EXCLUSIVE");
    {
        test::WaitWatcher watcher(*window);
        search()->setText("out");
        // One wait for the keystroke, and the lock named as the cause, even where FTS5 met it
        // while opening the index and put it in words of its own.
        QCOMPARE(watcher.waits, 1);
        QCOMPARE(watcher.cursors_during, std::vector<int>{Qt::WaitCursor});
        QCOMPARE(watcher.cursors_after, std::vector<int>{-1});
    }
    const QString lock = test::lock_reason();
    QVERIFY2(search()->toolTip().startsWith("Не удалось выполнить поиск! " +
                                            lock.left(lock.indexOf('('))),
             qPrintable(search()->toolTip()));
    QVERIFY(!search()->styleSheet().isEmpty());
    // A screen reader hears the failure too; the query forms of the tooltip step aside.
    QCOMPARE(search()->accessibleDescription(), spoken_text::for_the_ear(search()->toolTip()));
    QCOMPARE(shown_notes(), (QStringList{"another", "locked out"}));

    other->execute("ROLLBACK");
    QTest::keyClick(search(), Qt::Key_Backspace);
    QVERIFY(search()->toolTip().contains("слово*"));
    QCOMPARE(search()->accessibleDescription(),
             spoken_text::for_the_ear(search()->placeholderText()));
    QVERIFY(search()->styleSheet().isEmpty());
}

void TestWindow::closing_ends_the_loop_and_releases_the_file()
{
    add("2026-01-01 10:00:00", "kept");
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The zero timer fires once exec() is running. Closing the window before that would be too
    // early, as a quit request made before the loop starts has no effect.
    QTimer::singleShot(0, window.get(), &QWidget::close);
    QCOMPARE(QApplication::exec(), 0);
    // The window object still exists at this point, so the connection must have been closed by
    // closing the window, not by its destructor.
    QVERIFY(!window->connection().is_open());

    // The window's connection is gone: another one takes the file at once, and no journal of
    // an open transaction is left behind.
    QVERIFY(!QFileInfo::exists(notebook->path() + "-journal"));
    db::Connection other(notebook->path());
    // An exclusive transaction can start only when no other connection holds a lock on the file,
    // which makes it the test that the file is really free.
    other.execute("BEGIN EXCLUSIVE; COMMIT;");
    QCOMPARE(test::stored_notes(other).size(), 1);
}

void TestWindow::controls_name_their_keys_data()
{
    // The object name of the control; the second column lists pieces of text that must each occur
    // somewhere in its tooltip.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("says");

    QTest::newRow("add") << "add_button" << QStringList{"Ctrl+Enter"};
    QTest::newRow("clear") << "clear_button" << QStringList{"заметку", "поиск"};
    QTest::newRow("edit") << "edit_button" << QStringList{"Enter", "F2", "двойной щелчок"};
    QTest::newRow("delete") << "delete_button" << QStringList{"Delete"};
    QTest::newRow("search") << "search_input"
                            << QStringList{"целиком", "слово*", "\"два слова\"", "OR",
                                           "NOT",     "Ctrl+F", "Escape"};
}

void TestWindow::controls_name_their_keys()
{
    QFETCH(QString, control);
    QFETCH(QStringList, says);
    const auto *widget = window->findChild<QWidget *>(control);
    QVERIFY(widget);
    for (const QString &words : says)
        QVERIFY2(widget->toolTip().contains(words), qPrintable(widget->toolTip()));
    if (control == "search_input") {
        // A screen reader hears the placeholder; the query forms are for the eye.
        QCOMPARE(search()->accessibleDescription(),
                 spoken_text::for_the_ear(search()->placeholderText()));
        QCOMPARE(search()->placeholderText(), QString("Введите запрос для поиска..."));
    }
    // The list says its keys to a screen reader once it has notes; an empty one says how to add
    // the first.
    const QString list = NoteList::keys_help();
    for (const char *key :
         {"Enter", "F2", "Delete", "клавиша меню", "Ctrl+Tab", "Пробел", "Ctrl+C", "Ctrl+Z"})
        QVERIFY2(list.contains(QString::fromUtf8(key)), qPrintable(list));
    // In the words a Russian voice says.
    QCOMPARE(test::table_of(*window)->accessibleDescription(),
             spoken_text::for_the_ear(test::table_of(*window)->rowCount() == 0
                                          ? empty_list_texts::empty_notebook()
                                          : list));
}

void TestWindow::counter_never_covers_text()
{
    auto *field = test::note_input_of(*window);
    const auto *counter = field->findChild<NoteCounter *>();
    // Lines enough to fill the field, the last one a long unbroken word, as a web address is.
    const QString word = QString("https://example.com/").leftJustified(60, 'x');
    // Twelve lines of 7 characters, counting the line break, make 84; two words of 60 and a space
    // make 121. The sum is the 205 expected in the description below.
    field->setPlainText(QString("строка\n").repeated(12) + word + " " + word);
    // Scrolled to the end, so that the long words lie at the bottom, right where the counter's
    // strip begins.
    field->verticalScrollBar()->setValue(field->verticalScrollBar()->maximum());
    QCOMPARE(field->height(), 100);
    const QRect area = counter->area();
    QVERIFY(!area.isEmpty());
    // Both rectangles are in the field's coordinates, so they can be compared directly.
    QVERIFY(!area.intersects(field->viewport()->geometry()));

    // Nothing but the page's colour in the strip, left of the count itself.
    const QImage shot = field->grab().toImage();
    const QColor page = field->viewport()->palette().color(QPalette::Base);
    int foreign = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Just the left half is scanned, since the count itself is drawn towards the right.
        for (int x = area.left(); x < area.left() + area.width() / 2; ++x)
            foreign += shot.pixelColor(x, y) != page;
    }
    QCOMPARE(foreign, 0);
    // The count is there, and a screen reader finds it in the field's description.
    QVERIFY(shot.copy(area) != QImage(area.size(), shot.format()));
    QCOMPARE(field->accessibleDescription(), QString("205 из 255 символов"));
    field->setPlainText(QString("я").repeated(256));
    QCOMPARE(field->accessibleDescription(), QString("256 из 255 символов, больше предела"));
    field->clear();
    QVERIFY(counter->area().isEmpty());
    // With the count gone, 98 of the field's 100 pixels are contents again, so no room stays set
    // aside for the strip.
    QCOMPARE(field->contentsRect().height(), 98);
}

void TestWindow::counter_shows_the_room_left_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<bool>("over");

    // One character outside the BMP takes two QChars, so 255 of them have a QString size of 510.
    // The rows using it fail if the counter goes by size().
    const QString astral = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("empty: nothing, the placeholder shows") << ""
                                                           << "" << false;
    // White space alone counts as 0 but still shows the counter, whereas a truly empty field shows
    // none.
    QTest::newRow("only white space") << "  \n "
                                      << "0 / 255" << false;
    QTest::newRow("one") << "ж"
                         << "1 / 255" << false;
    QTest::newRow("ends not counted") << "  ж\n"
                                      << "1 / 255" << false;
    QTest::newRow("at the limit") << QString(255, QChar(u'ж')) << "255 / 255" << false;
    QTest::newRow("one too many") << QString(256, QChar(u'ж')) << "256 / 255" << true;
    QTest::newRow("outside the BMP counts once") << astral.repeated(255) << "255 / 255" << false;
    QTest::newRow("outside the BMP, over") << astral.repeated(256) << "256 / 255" << true;
}

void TestWindow::counter_shows_the_room_left()
{
    QFETCH(QString, typed);
    QFETCH(QString, counter);
    QFETCH(bool, over);
    auto *field = test::note_input_of(*window);
    const auto *shown = field->findChild<NoteCounter *>();
    QVERIFY(shown);
    // Taken while the field is empty, as the picture that any typed text has to differ from.
    const QImage before = field->grab().toImage();
    field->setPlainText(typed);
    QCOMPARE(shown->text(), counter);
    QCOMPARE(NoteCounter::is_over(typed), over);
    // Painted inside the field, which keeps its height.
    QCOMPARE(field->height(), 100);
    const QImage after = field->grab().toImage();
    if (!typed.isEmpty()) {
        QVERIFY(after != before);
        // In a strip of its own below the text, never over it.
        QVERIFY(!shown->area().isEmpty());
        QVERIFY(!shown->area().intersects(field->viewport()->geometry()));
        QVERIFY(field->rect().contains(shown->area()));
        // Past the limit the count is drawn in red, the search failure's colour.
        const QRect area = shown->area();
        // The rightmost quarter of the strip, where the digits stand.
        const QRect corner(area.left() + area.width() * 3 / 4, area.top(), area.width() / 4,
                           area.height());
        bool red = false;
        for (int y = corner.top(); y <= corner.bottom() && !red; ++y) {
            for (int x = corner.left(); x <= corner.right() && !red; ++x) {
                const QColor pixel = after.pixelColor(x, y);
                // Strong red with little green and blue: (200, 30, 30) passes, while a grey such
                // as (160, 160, 160) from a smoothed glyph edge fails on green. One such pixel is
                // enough to end both loops.
                red = pixel.red() > 150 && pixel.green() < 120 && pixel.blue() < 120;
            }
        }
        // Works both ways: red must appear past the limit and must be absent up to it, as with 255
        // characters.
        QCOMPARE(red, over);
    }
    // The refusal is as before.
    if (over) {
        // Must exist before add_note is called, because a modal dialog would otherwise hold up the
        // test until somebody answered it.
        test::ModalAnswerer dialogs;
        window->add_note();
        QCOMPARE(dialogs.seen.size(), std::size_t(1));
        QCOMPARE(dialogs.seen[0].text, QString("Заметка не может превышать 255 символов!"));
        // The refused text stays in the field, so the user can shorten it instead of typing it
        // again.
        QCOMPARE(field->toPlainText(), typed);
    }
}

namespace {

// Counts what a layout that does not settle keeps sending: the field's contents and the
// viewport's geometry changing, and requests to lay them out again.
class LayoutEvents : public QObject
{
public:
    // Watches the field and its viewport, as a layout that keeps adjusting may show up on either.
    // Qt drops the filters when this object is destroyed.
    explicit LayoutEvents(QTextEdit *field) : field_(field)
    {
        field->installEventFilter(this);
        field->viewport()->installEventFilter(this);
    }
    int count = 0;

protected:
    // Returning false passes each event on to its receiver, so counting does not alter the layout
    // being observed.
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ContentsRectChange:
        case QEvent::LayoutRequest:
        case QEvent::Resize:
            ++count;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QTextEdit *field_;
};

} // namespace

void TestWindow::typed_lines_stay_above_the_counter_data()
{
    QTest::addColumn<QString>("style");
    // 0 stands for leaving the application's font as it is.
    QTest::addColumn<int>("point_size");
    for (const char *style : {"fusion", "windows"}) {
        QTest::addRow("%s, the platform's font", style) << style << 0;
        QTest::addRow("%s, 12 pt", style) << style << 12;
    }
}

void TestWindow::typed_lines_stay_above_the_counter()
{
    QFETCH(QString, style);
    QFETCH(int, point_size);
    const QFont font = QApplication::font();
    // The name is kept, not a pointer, because setStyle deletes the style it replaces.
    const QString previous_style = QApplication::style()->objectName();
    // A failed QVERIFY or QCOMPARE returns from the function at once, and style and font belong to
    // the whole application, so the guard restores them on every return. The window built with the
    // test's settings is destroyed before they change back.
    auto restore = qScopeGuard([&] {
        window.reset();
        QApplication::setFont(font);
        QApplication::setStyle(previous_style);
    });
    QApplication::setStyle(style);
    if (point_size > 0) {
        QFont larger = font;
        larger.setPointSize(point_size);
        QApplication::setFont(larger);
    }
    // The window made by init was built under the earlier style and font; the test needs one
    // created after both were set.
    window.reset();
    window = std::make_unique<NotebookApp>(notebook->path());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *field = test::note_input_of(*window);
    field->setFocus(Qt::OtherFocusReason);
    const auto *counter = field->findChild<NoteCounter *>();

    // Line by line as typed, the cursor always in sight above the counter's strip.
    for (int line = 1; line <= 8; ++line) {
        if (line > 1)
            QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, QString("line %1").arg(line));
        // Delivers layout requests still in the queue, so that the checks see the field after it
        // has adjusted to the new line.
        QCoreApplication::sendPostedEvents();
        QVERIFY2(field->viewport()->rect().contains(field->cursorRect()),
                 qPrintable(QString("line %1").arg(line)));
        QVERIFY(!counter->area().intersects(field->viewport()->geometry()));
    }
    QCOMPARE(field->height(), 100);
    QVERIFY(field->verticalScrollBar()->isVisible());
    // The last line whole in the viewport, above the strip.
    const QTextBlock last = field->document()->lastBlock();
    // The block's rectangle is in document coordinates; taking off the scroll position turns it
    // into viewport coordinates.
    const QRectF block = field->document()->documentLayout()->blockBoundingRect(last).translated(
        0, -field->verticalScrollBar()->value());
    QVERIFY2(block.bottom() <= field->viewport()->height(),
             qPrintable(QString("%1 > %2").arg(block.bottom()).arg(field->viewport()->height())));
    QVERIFY(counter->area().top() > field->viewport()->geometry().bottom());
    // Eight lines of 6 characters are 48, and the 7 line breaks between them bring the count to
    // 55.
    QCOMPARE(counter->text(), QString("55 / 255"));
    // Beside the scroll bar the count is still drawn, left of it.
    const QImage shot = field->grab().toImage();
    const QColor page = field->viewport()->palette().color(QPalette::Base);
    // The scroll bar's position is mapped into the field's coordinates, the ones used by the
    // grabbed image and the strip.
    const QRect bar(field->verticalScrollBar()->mapTo(field, QPoint(0, 0)),
                    field->verticalScrollBar()->size());
    int inked = 0;
    const QRect strip = counter->area();
    for (int y = strip.top(); y <= strip.bottom(); ++y) {
        // Stops short of the scroll bar, whose own pixels would otherwise be taken for a drawn
        // count.
        for (int x = strip.left(); x < bar.left(); ++x)
            inked += shot.pixelColor(x, y) != page;
    }
    QVERIFY2(inked > 10, qPrintable(QString::number(inked)));

    // Up to the first line and down again: the cursor never goes under the count.
    QTest::keyClick(field, Qt::Key_Home, Qt::ControlModifier);
    for (int line = 1; line < 8; ++line) {
        QTest::keyClick(field, Qt::Key_Down);
        QVERIFY(field->viewport()->rect().contains(field->cursorRect()));
    }

    // Settled: nothing more to lay out, however long the field is left alone, and a resize of
    // the window settles as well.
    LayoutEvents events(field);
    // Several rounds, because a layout that never settles posts a new request while handling the
    // last one, and each round would add to the count.
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
    QCOMPARE(events.count, 0);
    window->resize(420, 400);
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
    // The rounds before this take in the events that the resize rightly causes; from zero on, any
    // further event means the layout is still moving.
    events.count = 0;
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
    QCOMPARE(events.count, 0);
    QVERIFY(field->viewport()->rect().contains(field->cursorRect()));
}

// Supplies a main() with a QApplication, which the widgets need, and runs the private slots as
// tests. The moc file is included below because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
