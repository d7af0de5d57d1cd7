// The note list as a user reads and moves through it: tooltips for cut cells, the edit prompt's
// room, the delete question naming its note, where a new result is shown from, the keyboard in
// and out of the list, and the row's context menu. Real events throughout.
#include "notebook/count_texts.h"
#include "test_support.h"
#include "window/list/hit_delegate.h"
#include "window/list/note_list.h"
#include "window/notebook_app.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolTip>

using test::ModalAnswerer;

namespace {

// 34 characters taken seven times make 238, which is under the 255 that left() allows, so nothing
// is cut off here. That is still long enough for the note column and the delete question to
// shorten it.
const QString long_note = QString("Очень длинная заметка о покупках: ").repeated(7).left(255);

} // namespace

// Runs the list inside a real NotebookApp over a temporary notebook that starts empty, so each
// test adds the notes it needs. Column 0 holds the id, column 1 the date and column 2 the note,
// with the newest note in row 0. Tests act through events, buttons and fields, then compare the
// rows shown, the focus, the scroll position and what ModalAnswerer recorded. For drawing they ask
// the delegate for its text, or grab the viewport and count pixels. Answers to dialogs are queued
// before the action that opens them.
class TestNoteList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tooltip_shows_what_the_cell_cuts_data();
    void tooltip_shows_what_the_cell_cuts();
    void edit_prompt_has_room();
    void delete_question_names_the_note_data();
    void delete_question_names_the_note();
    void new_result_is_shown_from_the_top_data();
    void new_result_is_shown_from_the_top();
    void tab_into_the_list_selects_a_row_data();
    void tab_into_the_list_selects_a_row();
    void tab_into_the_list_keeps_a_selection();
    void ctrl_tab_leaves_the_list_data();
    void ctrl_tab_leaves_the_list();
    void search_field_leads_into_the_list_data();
    void search_field_leads_into_the_list();
    void context_menu_runs_the_commands_data();
    void context_menu_runs_the_commands();
    void hit_past_the_cut_comes_into_sight();
    void hit_lines_data();
    void hit_lines();
    void empty_list_explains_itself_data();
    void empty_list_explains_itself();
    void space_shows_the_whole_note();
    void status_bar_counts_the_notes_listed();
    void counts_group_their_thousands_data();
    void counts_group_their_thousands();

private:
    QTableWidget *table() const { return test::table_of(*window); }
    QLineEdit *search() const { return test::search_input_of(*window); }
    QWidget *control(const char *name) const { return window->findChild<QWidget *>(name); }
    QStringList shown() const { return test::column_texts(table(), 2); }
    // The tooltip a hover over the cell brings up, or an empty string.
    QString hover(int row, int column);
    // Many notes, so the list scrolls: "заметка 0" is the oldest, at the bottom.
    void fill_many();
    // The text the note cell of row shows, as the delegate draws it.
    QString drawn_text(int row) const;
    // How many pixels of the cell at row, column are the tint under a search hit.
    int tinted_pixels(int row) const;
    // The NoteList is a child object of the table it serves, so it is found from there.
    NoteList *list() const { return table()->findChild<NoteList *>(); }

    std::unique_ptr<test::TempNotebook> notebook;
    // Declared after the notebook so that it is destroyed first: the window works on the
    // notebook's file.
    std::unique_ptr<NotebookApp> window;
};

void TestNoteList::init()
{
    notebook = std::make_unique<test::TempNotebook>();
    window = std::make_unique<NotebookApp>(notebook->path());
    window->show();
    // Focus and key handling depend on the window being active, so the test does not begin until
    // it is.
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestNoteList::cleanup()
{
    // The tooltip belongs to the application, not to the window, and could otherwise stay up into
    // the next test.
    QToolTip::hideText();
    window.reset();
    notebook.reset();
}

QString TestNoteList::hover(int row, int column)
{
    QToolTip::hideText();
    const QRect cell = table()->visualRect(table()->model()->index(row, column));
    // A help event carries the position twice: in the viewport's coordinates, to find the cell,
    // and in global ones, to place the tip.
    QHelpEvent event(QEvent::ToolTip, cell.center(),
                     table()->viewport()->mapToGlobal(cell.center()));
    // Sent to the viewport, where a scroll area receives its mouse and help events. sendEvent
    // returns after the event is handled, so the tip can be read at once.
    QApplication::sendEvent(table()->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

void TestNoteList::fill_many()
{
    QStringList texts;
    // Newest first, "заметка 59" lands in row 0 and "заметка 0" in row 59.
    for (int i = 0; i < 60; ++i)
        texts << QString("заметка %1").arg(i);
    test::add_notes(*window, texts);
    // The view lays its rows out when the event loop comes round.
    QTRY_VERIFY(table()->verticalScrollBar()->maximum() > 0);
}

QString TestNoteList::drawn_text(int row) const
{
    const QModelIndex index = table()->model()->index(row, 2);
    QStyleOptionViewItem option;
    // initFrom has to come first: it sets the rectangle to the whole viewport, which the cell's
    // own rectangle then replaces. What part of a note is drawn depends on that width and on the
    // font.
    option.initFrom(table()->viewport());
    option.widget = table();
    option.rect = table()->visualRect(index);
    option.font = table()->font();
    option.fontMetrics = table()->fontMetrics();
    return list()->hit_delegate()->display_text(option, index);
}

int TestNoteList::tinted_pixels(int row) const
{
    // The tint the delegate lays under a hit: the highlight colour mixed into the base.
    QSet<QRgb> tints;
    const QPalette palette = table()->palette();
    // Both colour groups are accepted, so the count does not depend on whether the table is drawn
    // as active or inactive.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        const QColor base = palette.color(group, QPalette::Base);
        const QColor highlight = palette.color(group, QPalette::Highlight);
        // 65 % base and 35 % highlight per channel: a base of 1.0 and a highlight of 0.2 give 0.65
        // + 0.07 = 0.72. This must stay the same mix as the delegate's, since pixels are compared
        // for exact equality.
        tints << QColor::fromRgbF(base.redF() * 0.65 + highlight.redF() * 0.35,
                                  base.greenF() * 0.65 + highlight.greenF() * 0.35,
                                  base.blueF() * 0.65 + highlight.blueF() * 0.35)
                     .rgb();
    }
    // The column is fixed at 2, the note; row is the one choice the caller has.
    const QRect cell = table()->visualRect(table()->model()->index(row, 2));
    const QImage image = table()->viewport()->grab(cell).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // The colours in the set are opaque, so each pixel's alpha is forced to 0xff before the
        // lookup. Pixels where a letter's edge blends into the tint are not counted, which is
        // enough for callers that compare with zero.
        for (int x = 0; x < image.width(); ++x)
            count += tints.contains(image.pixel(x, y) | 0xff000000u);
    }
    return count;
}

void TestNoteList::tooltip_shows_what_the_cell_cuts_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("column");
    // A width of 0 leaves the column as the window set it; a null tooltip means that none may
    // appear.
    QTest::addColumn<int>("column_width");
    QTest::addColumn<QString>("tooltip");

    QTest::newRow("short note: none") << "молоко" << 2 << 0 << QString();
    QTest::newRow("long note: all of it") << long_note << 2 << 0 << long_note;
    QTest::newRow("lines: all of them")
        << "Строка один\nСтрока два" << 2 << 0 << "Строка один<br>\nСтрока два";
    // The note's own tags are escaped, while the <br> put at the line break is real markup.
    QTest::newRow("markup stays text")
        << "<b>жирный</b>\nвторая" << 2 << 0 << "&lt;b&gt;жирный&lt;/b&gt;<br>\nвторая";
    QTest::newRow("date that fits: none") << "молоко" << 1 << 300 << QString();
    // 19 characters can't fit into 40 pixels, so the date is cut and the tip has to give it whole.
    QTest::newRow("cut date") << "молоко" << 1 << 40 << "2026-01-01 10:00:00";
    QTest::newRow("id that fits: none") << "молоко" << 0 << 0 << QString();
    // This note's text doubles as a marker: the test sees it and inserts a row with the 15-digit
    // id instead of adding a note the usual way.
    QTest::newRow("cut id") << "большой номер" << 0 << 0 << "123456789012345";
}

void TestNoteList::tooltip_shows_what_the_cell_cuts()
{
    QFETCH(QString, note);
    QFETCH(int, column);
    QFETCH(int, column_width);
    QFETCH(QString, tooltip);
    if (note == "большой номер") {
        // Written straight to the database to choose the id; the window knows nothing of the new
        // row until load_notes reads it.
        window->connection().execute("INSERT INTO notes (id, date, note) VALUES"
                                     " (123456789012345, '2026-01-01 10:00:00', 'большой номер')");
        window->load_notes();
    } else {
        test::add_notes(*window, {note});
    }
    if (column_width > 0)
        table()->setColumnWidth(column, column_width);

    const QString shown_tip = hover(0, column);
    // These rows have to stop here: the check below looks for a paragraph around the expected text
    // and would fail when no tip is shown.
    if (tooltip.isEmpty()) {
        QCOMPARE(shown_tip, QString());
        return;
    }
    // Rich text, so that long lines wrap; the note's text is escaped inside it.
    QVERIFY2(shown_tip.contains("<p>" + tooltip + "</p>"), qPrintable(shown_tip));
}

void TestNoteList::edit_prompt_has_room()
{
    test::add_notes(*window, {long_note});
    table()->selectRow(0);
    ModalAnswerer dialogs;
    // Rejecting closes the prompt without a change; the test is about what the prompt looked like
    // while it was open.
    dialogs.then(ModalAnswerer::reject());
    test::click_button(*window, "edit_button");

    QCOMPARE(dialogs.seen.size(), std::size_t(1));
    const test::SeenDialog &prompt = dialogs.seen[0];
    QCOMPARE(prompt.title, QString("Редактировать заметку"));
    QCOMPARE(prompt.text, QString("Введите новую заметку:"));
    QCOMPARE(prompt.value, long_note);
    // About 60 characters of the note, and the whole title, with room for the title bar.
    const QFontMetrics metrics = QApplication::fontMetrics();
    // The limit scales with the font: at an average of 8 pixels per character the field must be at
    // least 480 wide.
    QVERIFY2(prompt.field_width >= metrics.averageCharWidth() * 60,
             qPrintable(QString::number(prompt.field_width)));
    QVERIFY(prompt.width > metrics.horizontalAdvance(prompt.title) + 100);
}

void TestNoteList::delete_question_names_the_note_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("details");

    QTest::newRow("short") << "молоко"
                           << "2026-01-01 10:00:00\nмолоко";
    // The first 100 characters and one ellipsis, 101 in all after the date line. The whole note
    // has 238.
    QTest::newRow("long, shortened")
        << long_note << "2026-01-01 10:00:00\n" + long_note.left(100) + QChar(0x2026);
    // The tags are expected unescaped, unlike in the tooltip: the question shows the note as plain
    // text.
    QTest::newRow("markup as typed") << "<i>x</i>"
                                     << "2026-01-01 10:00:00\n<i>x</i>";
}

void TestNoteList::delete_question_names_the_note()
{
    QFETCH(QString, note);
    QFETCH(QString, details);
    test::add_notes(*window, {note});
    table()->selectRow(0);
    ModalAnswerer dialogs;
    // Escape must count as a refusal, which the unchanged list at the end confirms.
    dialogs.then(ModalAnswerer::key(Qt::Key_Escape));
    test::click_button(*window, "delete_button");

    QCOMPARE(dialogs.seen.size(), std::size_t(1));
    QCOMPARE(dialogs.seen[0].title, QString("Подтверждение"));
    QCOMPARE(dialogs.seen[0].text, QString("Удалить выбранную заметку?"));
    QCOMPARE(dialogs.seen[0].informative, details);
    // The label is looked up in Qt's own translations, so the comparison holds whichever language
    // the buttons are in. Defaulting to No means a stray Enter deletes nothing.
    QCOMPARE(dialogs.seen[0].default_button, QApplication::translate("QPlatformTheme", "&No"));
    QCOMPARE(shown(), QStringList{note});
}

void TestNoteList::new_result_is_shown_from_the_top_data()
{
    QTest::addColumn<QString>("action");
    // Actions that produce a new result go to the top; those that change one row leave the view
    // where the user had it.
    QTest::addColumn<bool>("to_top");

    QTest::newRow("search") << "search" << true;
    QTest::newRow("search cleared") << "clear search" << true;
    QTest::newRow("add") << "add" << true;
    QTest::newRow("edit") << "edit" << false;
    QTest::newRow("delete") << "delete" << false;
}

void TestNoteList::new_result_is_shown_from_the_top()
{
    QFETCH(QString, action);
    QFETCH(bool, to_top);
    fill_many();
    // Clearing needs a search to clear. "заметка" matches all 60 notes, so the list stays long
    // enough to scroll, once it has been laid out again.
    if (action == "clear search") {
        search()->setText("заметка");
        QTRY_VERIFY(table()->verticalScrollBar()->maximum() > 0);
    }
    QScrollBar *scroll = table()->verticalScrollBar();
    // One step short of the end, so that the position can still exist after a deletion has
    // shortened the list by a row.
    scroll->setValue(scroll->maximum() - 1);
    const int before = scroll->value();
    // Row 60 - 5 = 55 is close to the bottom, where the list is already scrolled, so selecting it
    // should not move the view.
    table()->selectRow(table()->rowCount() - 5);
    const int selected = table()->currentRow();

    ModalAnswerer dialogs;
    if (action == "search") {
        search()->setText("заметка");
    } else if (action == "clear search") {
        search()->clear();
    } else if (action == "add") {
        test::note_input_of(*window)->setPlainText("новая");
        test::click_button(*window, "add_button");
    } else if (action == "edit") {
        dialogs.then(ModalAnswerer::enter_text("изменённая"));
        test::click_button(*window, "edit_button");
    } else {
        dialogs.then(ModalAnswerer::click(QMessageBox::Yes));
        test::click_button(*window, "delete_button");
    }

    QVERIFY(dialogs.all_answered());
    // Lets pending layout work finish, so that the scroll bar's value and maximum are those of the
    // new list.
    QCoreApplication::processEvents();
    // The expected value is capped at the new maximum, because a deletion can lower it below the
    // old position.
    if (to_top)
        QCOMPARE(scroll->value(), 0);
    else
        QCOMPARE(scroll->value(), qMin(before, scroll->maximum()));
    // The selection keeps its position either way.
    QCOMPARE(table()->currentRow(), selected);
}

void TestNoteList::tab_into_the_list_selects_a_row_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("backwards");
    // -1 stands for no current cell. The last column, left, is what the list shows after the key
    // has done its work.
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("Tab, Delete") << "search_input" << false << -1 << int(Qt::Key_Delete)
                                 << QStringList{"вторая", "первая"};
    QTest::newRow("Shift+Tab, Delete")
        << "edit_button" << true << -1 << int(Qt::Key_Delete) << QStringList{"вторая", "первая"};
    // Row 2 is "первая", the oldest, and it is the one deleted: a current row that is already
    // there wins over the first row.
    QTest::newRow("Tab to a current row, Delete")
        << "search_input" << false << 2 << int(Qt::Key_Delete) << QStringList{"третья", "вторая"};
    QTest::newRow("Tab, Enter") << "search_input" << false << -1 << int(Qt::Key_Return)
                                << QStringList{"изменена", "вторая", "первая"};
}

void TestNoteList::tab_into_the_list_selects_a_row()
{
    QFETCH(QString, from);
    QFETCH(bool, backwards);
    QFETCH(int, current);
    QFETCH(int, key);
    QFETCH(QStringList, left);
    test::add_notes(*window, {"первая", "вторая", "третья"});
    // NoUpdate moves the current cell without selecting it, which gives the state under test: a
    // current row with no highlight.
    if (current >= 0)
        table()->selectionModel()->setCurrentIndex(table()->model()->index(current, 0),
                                                   QItemSelectionModel::NoUpdate);
    QVERIFY(!table()->selectionModel()->hasSelection());

    QWidget *start = control(qPrintable(from));
    start->setFocus(Qt::OtherFocusReason);
    // Shift+Tab reaches a widget as Key_Backtab with Shift held, so both parts are sent.
    QTest::keyClick(start, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                    backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), table());
    // Entering the list falls back to row 0 only when there was no current row.
    const int row = current >= 0 ? current : 0;
    QCOMPARE(table()->currentRow(), row);
    // Without a current cell before, the note's own cell becomes current, so that a screen
    // reader reads the note and not its id.
    QCOMPARE(table()->currentColumn(), current >= 0 ? 0 : 2);
    QVERIFY(table()->selectionModel()->isRowSelected(row, QModelIndex()));

    // What the key acts on is the highlighted row, without a warning.
    ModalAnswerer dialogs;
    if (key == Qt::Key_Delete)
        dialogs.then(ModalAnswerer::click(QMessageBox::Yes));
    else
        dialogs.then(ModalAnswerer::enter_text("изменена"));
    QTest::keyClick(table(), static_cast<Qt::Key>(key));
    QCOMPARE(dialogs.seen.size(), std::size_t(1));
    // "Ошибка" is the title of the warning for a missing selection, so it would mean the
    // highlighted row was not truly selected.
    QVERIFY(dialogs.seen[0].title != "Ошибка");
    QCOMPARE(shown(), left);
}

void TestNoteList::tab_into_the_list_keeps_a_selection()
{
    test::add_notes(*window, {"первая", "вторая", "третья"});
    table()->selectRow(1);
    search()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(search(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), table());
    // Row 1 alone is still selected: arriving by Tab neither adds row 0 nor moves the selection
    // there.
    QCOMPARE(table()->selectionModel()->selectedRows().size(), 1);
    QVERIFY(table()->selectionModel()->isRowSelected(1, QModelIndex()));

    // Inside the list, Tab still moves between cells.
    QTest::keyClick(table(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), table());
}

void TestNoteList::ctrl_tab_leaves_the_list_data()
{
    // Key and modifiers travel as plain int through the data table and are cast back for keyClick.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("reached");

    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << "edit_button";
    QTest::newRow("Ctrl+Shift+Tab")
        << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << "search_input";
    // The same chord may also arrive as Key_Tab with Shift set instead of Key_Backtab; it has to
    // go backwards all the same.
    QTest::newRow("Ctrl+Shift+Tab as Tab")
        << int(Qt::Key_Tab) << int(Qt::ControlModifier | Qt::ShiftModifier) << "search_input";
}

void TestNoteList::ctrl_tab_leaves_the_list()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, reached);
    test::add_notes(*window, {"первая", "вторая"});
    table()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(table(), static_cast<Qt::Key>(key),
                    static_cast<Qt::KeyboardModifiers>(modifiers));
    QCOMPARE(QApplication::focusWidget()->objectName(), reached);
}

void TestNoteList::search_field_leads_into_the_list_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Down") << int(Qt::Key_Down);
    QTest::newRow("Enter") << int(Qt::Key_Return);
    // The keypad's Enter works from the search field, although inside the list it opens nothing.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestNoteList::search_field_leads_into_the_list()
{
    QFETCH(int, key);
    test::add_notes(*window, {"молоко раз", "хлеб", "молоко два"});
    // Rows are "молоко два", "хлеб", "молоко раз", so this selects the oldest. The search leaves
    // two rows, and entering the list must select row 0 instead of keeping a position from before.
    table()->selectRow(2);
    search()->setFocus(Qt::OtherFocusReason);
    test::type_text(search(), "молоко");
    QTest::keyClick(search(), static_cast<Qt::Key>(key));

    QCOMPARE(QApplication::focusWidget(), table());
    QCOMPARE(table()->currentRow(), 0);
    QCOMPARE(table()->selectionModel()->selectedRows().size(), 1);
    QVERIFY(table()->selectionModel()->isRowSelected(0, QModelIndex()));
    // Going into the list leaves the search as typed, so the rows still match the text above them.
    QCOMPARE(search()->text(), QString("молоко"));

    // With nothing listed there is nowhere to go.
    search()->setFocus(Qt::OtherFocusReason);
    search()->setText("зебра");
    QTest::keyClick(search(), static_cast<Qt::Key>(key));
    QCOMPARE(QApplication::focusWidget(), search());
}

void TestNoteList::context_menu_runs_the_commands_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<QString>("choice");
    // The command must hit "вторая" in row 1 in each case: edited in place between its neighbours,
    // or gone from between them.
    QTest::addColumn<QStringList>("left");

    QTest::newRow("right-click, edit")
        << true << "Редактировать" << QStringList{"третья", "изменена", "первая"};
    QTest::newRow("right-click, delete") << true << "Удалить" << QStringList{"третья", "первая"};
    QTest::newRow("Menu key, edit")
        << false << "Редактировать" << QStringList{"третья", "изменена", "первая"};
    QTest::newRow("Menu key, delete") << false << "Удалить" << QStringList{"третья", "первая"};
}

void TestNoteList::context_menu_runs_the_commands()
{
    QFETCH(bool, mouse);
    QFETCH(QString, choice);
    QFETCH(QStringList, left);
    test::add_notes(*window, {"первая", "вторая", "третья"});
    // The mouse case starts on the wrong row on purpose, so it passes only if the click itself
    // moves the selection. The keyboard case has no click to do that and starts on row 1.
    table()->selectRow(mouse ? 0 : 1);

    ModalAnswerer dialogs;
    // Answers are used in the order queued: the menu opens first, then the dialog of the command
    // chosen in it.
    dialogs.then(ModalAnswerer::choose(choice));
    if (choice == "Удалить")
        dialogs.then(ModalAnswerer::click(QMessageBox::Yes));
    else
        dialogs.then(ModalAnswerer::enter_text("изменена"));
    const QRect cell = table()->visualRect(table()->model()->index(1, 2));
    if (mouse) {
        // A right-click on the row "вторая" makes it the selected, current row first.
        QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(),
                                table()->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(table()->viewport(), &event);
    } else {
        // What the platform sends for the Menu key: a context menu event for the focus widget.
        table()->setFocus(Qt::OtherFocusReason);
        // No cell position is given, so the menu has to act on the selected row.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(),
                                table()->mapToGlobal(QPoint()));
        QApplication::sendEvent(table(), &event);
    }

    QVERIFY(dialogs.all_answered());
    QCOMPARE(dialogs.seen.size(), std::size_t(2));
    QVERIFY(dialogs.seen[0].is_menu);
    // The recorded text of a menu is its item labels joined by "|", so this checks their order as
    // well.
    QCOMPARE(dialogs.seen[0].text, QString("Копировать|Редактировать|Удалить"));
    // The second dialog shows which note the command took. "вторая" was added second, hence
    // 10:00:01 in its date.
    if (choice == "Удалить")
        QCOMPARE(dialogs.seen[1].informative, QString("2026-01-01 10:00:01\nвторая"));
    else
        QCOMPARE(dialogs.seen[1].value, QString("вторая"));
    QCOMPARE(shown(), left);
}

void TestNoteList::hit_past_the_cut_comes_into_sight()
{
    // A long note whose one "встреча" stands at its very end, past what the column shows.
    const QString note = QString("Длинная заметка о планах на неделю без того самого слова. ")
                             .repeated(5)
                             .left(240) +
                         " встреча";
    // 240 characters without the word and one space put the hit at index 241 of the long note. It
    // is added last and so stands in row 0.
    test::add_notes(*window, {"короткая встреча", note});
    QCOMPARE(shown(), (QStringList{note, "короткая встреча"}));
    // Confirms the starting point: without a search the word is out of sight and nothing is
    // tinted, so what changes below comes from the search.
    QVERIFY(!drawn_text(0).contains("встреча"));
    QCOMPARE(tinted_pixels(0), 0);

    test::type_text(search(), "встреча");
    QCOMPARE(shown(), (QStringList{note, "короткая встреча"}));
    // The items keep their whole texts; only the drawing changes.
    QCOMPARE(table()->item(0, 2)->text(), note);
    const QString drawn = drawn_text(0);
    // An ellipsis in front and none behind: the start was left out, and the line runs to the
    // note's real end.
    QVERIFY2(drawn.startsWith(QChar(0x2026)) && drawn.endsWith(" встреча"), qPrintable(drawn));
    QVERIFY(tinted_pixels(0) > 0);
    // A note that fits is drawn whole, with its hit only tinted.
    QCOMPARE(drawn_text(1), QString("короткая встреча"));
    QVERIFY(tinted_pixels(1) > 0);

    // The whole list again: nothing marked, the note drawn from its start.
    search()->clear();
    QVERIFY(!drawn_text(0).contains("встреча"));
    QCOMPARE(tinted_pixels(0), 0);
}

void TestNoteList::hit_lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("width_in_characters");
    // from_start and to_end say whether the drawn line reaches that end of the text; where it
    // doesn't, an ellipsis is expected.
    QTest::addColumn<bool>("from_start");
    QTest::addColumn<bool>("to_end");

    QTest::newRow("fits") << "купить молоко"
                          << "молоко" << 40 << true << true;
    // The hit is among the first characters, so the line stays at the start and is cut on the
    // right only.
    QTest::newRow("hit in sight, rest cut") << "молоко и ещё очень много других слов после него"
                                            << "молоко" << 16 << true << false;
    // The start gives way here: the line opens with an ellipsis and a little context, so the hit's
    // mark must begin between index 2 and 20.
    QTest::newRow("hit past the cut") << "раз два три четыре пять шесть семь восемь молоко"
                                      << "молоко" << 24 << false << true;
    QTest::newRow("hit past the cut, more after it")
        << "раз два три четыре пять шесть семь восемь молоко девять десять одиннадцать"
        << "молоко" << 24 << false << false;
    // A newline is replaced by one space, so the length stays the same and positions in the text
    // still fit.
    QTest::newRow("line breaks read as spaces") << "первая строка\nвторая строка с молоком"
                                                << "молоком" << 60 << true << true;
}

void TestNoteList::hit_lines()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(int, width_in_characters);
    QFETCH(bool, from_start);
    QFETCH(bool, to_end);
    QFont font = table()->font();
    // Bold changes the widths from those of the table's plain font; the line must fit by the
    // metrics passed in.
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The width follows the font: 24 characters at an average of 8 pixels give 192.
    const int width = metrics.averageCharWidth() * width_in_characters;
    const auto hits = search_hits::Query::parse(query).hits(text);
    QCOMPARE(hits.size(), 1);
    const HitDelegate::Line drawn = HitDelegate::line_for(text, hits, metrics, width);

    // One line within the width, the hit whole and marked, "…" where text is left out.
    QVERIFY2(metrics.horizontalAdvance(drawn.text) <= width, qPrintable(drawn.text));
    QVERIFY(!drawn.text.contains('\n'));
    QCOMPARE(drawn.marks.size(), 1);
    // A mark runs from start up to but not including end: in "купить молоко" it is 7 to 13, and
    // mid(7, 6) gives "молоко".
    QCOMPARE(drawn.text.mid(drawn.marks[0].start, drawn.marks[0].end - drawn.marks[0].start),
             query);
    const QChar ellipsis(0x2026);
    QCOMPARE(drawn.text.startsWith(ellipsis), !from_start);
    QCOMPARE(drawn.text.endsWith(ellipsis), !to_end);
    // With its ellipses taken off, the drawn line must be one unbroken piece of the note, with
    // line breaks read as spaces.
    QString flat = text;
    flat.replace('\n', ' ');
    QString inner = drawn.text;
    if (!from_start)
        inner.remove(0, 1);
    if (!to_end)
        inner.chop(1);
    QVERIFY2(flat.contains(inner), qPrintable(drawn.text));
    // Shortly before the hit: a few words of it, not the whole start.
    if (!from_start)
        QVERIFY2(drawn.marks[0].start > 1 && drawn.marks[0].start <= 20, qPrintable(drawn.text));
}

void TestNoteList::empty_list_explains_itself_data()
{
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("says");

    // No notes and no search text: the message explains how to add a first note instead of
    // reporting a failed search.
    QTest::newRow("empty notebook")
        << QStringList() << QString()
        << "Заметок пока нет.\nНапишите заметку в поле выше и нажмите «Добавить заметку» или "
           "Ctrl+Enter.";
    // "мол" is searched as a whole word and so misses "молоко"; the message names the word that
    // begins with it and the prefix query that would find one note.
    QTest::newRow("first letters of a word")
        << QStringList{"молоко"} << "мол"
        << "По запросу «мол» ничего не найдено.\nВ заметках есть: молоко (1). Enter — искать "
           "мол* (1)";
    // NOT is an operator that still lacks its right-hand word. The message tries the query without
    // it and then names the words that nothing in the notebook starts with.
    QTest::newRow("words the notebook has not")
        << QStringList{"молоко"} << "купить хлеб NOT"
        << "По запросу «купить хлеб NOT» ничего не найдено.\nЗапрос не закончен: допишите "
           "слово после «NOT». Без него: «купить хлеб» — 0.\nВ заметках нет слов, которые "
           "начинаются с «купить», «хлеб».";
    // The hyphen is not valid in an FTS5 query, so the text is searched as two plain words, and
    // the message says so.
    QTest::newRow("searched as plain words")
        << QStringList{"молоко"} << "e-mail"
        << "По запросу «e-mail» ничего не найдено.\nЗапрос прочитан как простые слова: «e», "
           "«mail».";
    // The query is two quotation marks with nothing between them, so it has no word to look for.
    QTest::newRow("no word at all")
        << QStringList{"молоко"} << "\"\""
        << "По запросу «\"\"» ничего не найдено.\nВ запросе нет слов: знаки препинания поиск "
           "пропускает.";
}

void TestNoteList::empty_list_explains_itself()
{
    QFETCH(QStringList, notes);
    QFETCH(QString, search);
    QFETCH(QString, says);
    // Something to cover: the same viewport with rows in it.
    test::add_notes(*window, {"заметка"});
    const QImage with_rows = table()->viewport()->grab().toImage();
    // Deleted behind the window's back, so the list has to be filled again: by adding this row's
    // notes or, without notes, by an explicit load.
    window->connection().execute("DELETE FROM notes");
    if (!notes.isEmpty())
        test::add_notes(*window, notes);
    else
        window->load_notes();

    // The local variable from QFETCH hides the method of the same name, hence this->.
    this->search()->setText(search);
    // No row stands for the text: it is painted in the empty list.
    QCOMPARE(table()->rowCount(), 0);
    QCOMPARE(list()->empty_text(), says);
    const QImage painted = table()->viewport()->grab().toImage();
    // A viewport that was not repainted would still show the earlier row and be equal to the first
    // image.
    QVERIFY(painted != with_rows);
    // Words over the list's background, which is all an empty list would show otherwise.
    const QRgb background = table()->viewport()->palette().color(QPalette::Base).rgb();
    int inked = 0;
    // Counts the pixels that differ from the plain background, with alpha forced to opaque on both
    // sides so that only colour matters.
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x)
            inked += (painted.pixel(x, y) | 0xff000000u) != (background | 0xff000000u);
    }
    // Well above a few stray pixels, yet low enough not to depend on the font.
    QVERIFY2(inked > 200, qPrintable(QString::number(inked)));
}

void TestNoteList::space_shows_the_whole_note()
{
    test::add_notes(*window, {"короткая", long_note});
    table()->setFocus(Qt::OtherFocusReason);
    // Row 0 is the long note, added last; row 1 is the short one.
    table()->setCurrentCell(0, 2);

    QTest::keyClick(table(), Qt::Key_Space);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), NoteList::tooltip_text(long_note));
    // Escape hides it, and so does moving on; arrows still select as before.
    // (A tooltip fades out over a moment, hence the polling.)
    QTest::keyClick(table(), Qt::Key_Escape);
    QTRY_VERIFY(!QToolTip::isVisible());
    QTest::keyClick(table(), Qt::Key_Space);
    QVERIFY(QToolTip::isVisible());
    QTest::keyClick(table(), Qt::Key_Down);
    QTRY_VERIFY(!QToolTip::isVisible());
    QCOMPARE(table()->currentRow(), 1);
    QVERIFY(table()->selectionModel()->isRowSelected(1, QModelIndex()));
    // Space shows a short note too, although hovering over a cell that fits brings up no tip.
    QTest::keyClick(table(), Qt::Key_Space);
    QCOMPARE(QToolTip::text(), NoteList::tooltip_text("короткая"));
}

void TestNoteList::status_bar_counts_the_notes_listed()
{
    test::add_notes(*window, {"молоко", "хлеб", "молоко и хлеб"});
    const auto *count = window->findChild<QLabel *>("count_label");
    QVERIFY(count);
    QCOMPARE(count->text(), QString("Заметок: 3"));

    test::type_text(search(), "молоко");
    QCOMPARE(count->text(), QString("Найдено: 2 из 3"));
    // The letter is added to what is already typed, making "молоком", which no note contains.
    test::type_text(search(), "м");
    QCOMPARE(count->text(), QString("Найдено: 0 из 3"));

    // A note added during a search lists every note under a search text that no longer
    // applies, and the count says so.
    window->findChild<QTextEdit *>("note_input")->setPlainText("сыр");
    test::click_button(*window, "add_button");
    // All four notes are listed although the field still says "молоком".
    QCOMPARE(table()->rowCount(), 4);
    QCOMPARE(count->text(), QString("Все заметки: 4. Поиск — при вводе"));
    // Any edit of the field starts the search again: back at "молоко" two notes match, now out of
    // four.
    QTest::keyClick(search(), Qt::Key_Backspace);
    QCOMPARE(count->text(), QString("Найдено: 2 из 4"));

    search()->clear();
    QCOMPARE(count->text(), QString("Заметок: 4"));
}

void TestNoteList::counts_group_their_thousands_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");

    // A no-break space, so that a number is never split between two lines.
    const QString gap(QChar(0x00a0));
    QTest::newRow("none") << qint64(0) << "0";
    QTest::newRow("three digits") << qint64(999) << "999";
    QTest::newRow("four digits") << qint64(1000) << "1" + gap + "000";
    // Groups of three are counted from the right: 55478 becomes 55 and 478.
    QTest::newRow("the example") << qint64(55478) << "55" + gap + "478";
    QTest::newRow("a million") << qint64(1000000) << "1" + gap + "000" + gap + "000";
}

void TestNoteList::counts_group_their_thousands()
{
    QFETCH(qint64, count);
    QFETCH(QString, text);
    // ASCII digits whatever the locale.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const QString grouped = count_texts::number(count);
    // Put back before the comparison, because a failing QCOMPARE returns at once and would leave
    // the Arabic default to later tests.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(grouped, text);
}

// Provides main() with a QApplication, which widgets need, and runs the private slots as tests.
// The moc include below is required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestNoteList)
#include "tst_note_list.moc"
