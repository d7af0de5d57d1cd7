// The note list as a user reads and moves through it: tooltips for cut cells, the edit prompt's
// room, the delete question naming its note, where a new result is shown from, the keyboard in
// and out of the list, and the row's context menu. Real events throughout.
#include "test_support.h"
#include "window/notebook_app.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolTip>

using test::ModalAnswerer;

namespace {

const QString long_note = QString("Очень длинная заметка о покупках: ").repeated(7).left(255);

} // namespace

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

private:
    QTableWidget *table() const { return test::table_of(*window); }
    QLineEdit *search() const { return test::search_input_of(*window); }
    QWidget *control(const char *name) const { return window->findChild<QWidget *>(name); }
    QStringList shown() const { return test::column_texts(table(), 2); }
    // The tooltip a hover over the cell brings up, or an empty string.
    QString hover(int row, int column);
    // Many notes, so the list scrolls: "заметка 0" is the oldest, at the bottom.
    void fill_many();

    std::unique_ptr<test::TempNotebook> notebook;
    std::unique_ptr<NotebookApp> window;
};

void TestNoteList::init()
{
    notebook = std::make_unique<test::TempNotebook>();
    window = std::make_unique<NotebookApp>(notebook->path());
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestNoteList::cleanup()
{
    QToolTip::hideText();
    window.reset();
    notebook.reset();
}

QString TestNoteList::hover(int row, int column)
{
    QToolTip::hideText();
    const QRect cell = table()->visualRect(table()->model()->index(row, column));
    QHelpEvent event(QEvent::ToolTip, cell.center(),
                     table()->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(table()->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

void TestNoteList::fill_many()
{
    QStringList texts;
    for (int i = 0; i < 60; ++i)
        texts << QString("заметка %1").arg(i);
    test::add_notes(*window, texts);
    // The view lays its rows out when the event loop comes round.
    QTRY_VERIFY(table()->verticalScrollBar()->maximum() > 0);
}

void TestNoteList::tooltip_shows_what_the_cell_cuts_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("column_width");
    QTest::addColumn<QString>("tooltip");

    QTest::newRow("short note: none") << "молоко" << 2 << 0 << QString();
    QTest::newRow("long note: all of it") << long_note << 2 << 0 << long_note;
    QTest::newRow("lines: all of them")
        << "Строка один\nСтрока два" << 2 << 0 << "Строка один<br>\nСтрока два";
    QTest::newRow("markup stays text") << "<b>жирный</b>\nвторая" << 2 << 0
                                       << "&lt;b&gt;жирный&lt;/b&gt;<br>\nвторая";
    QTest::newRow("date that fits: none") << "молоко" << 1 << 300 << QString();
    QTest::newRow("cut date") << "молоко" << 1 << 40 << "2026-01-01 10:00:00";
    QTest::newRow("id that fits: none") << "молоко" << 0 << 0 << QString();
    QTest::newRow("cut id") << "большой номер" << 0 << 0 << "123456789012345";
}

void TestNoteList::tooltip_shows_what_the_cell_cuts()
{
    QFETCH(QString, note);
    QFETCH(int, column);
    QFETCH(int, column_width);
    QFETCH(QString, tooltip);
    if (note == "большой номер") {
        window->connection().execute("INSERT INTO notes (id, date, note) VALUES"
                                     " (123456789012345, '2026-01-01 10:00:00', 'большой номер')");
        window->load_notes();
    } else {
        test::add_notes(*window, {note});
    }
    if (column_width > 0)
        table()->setColumnWidth(column, column_width);

    const QString shown_tip = hover(0, column);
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
    dialogs.then(ModalAnswerer::reject());
    test::click_button(*window, "edit_button");

    QCOMPARE(dialogs.seen.size(), std::size_t(1));
    const test::SeenDialog &prompt = dialogs.seen[0];
    QCOMPARE(prompt.title, QString("Редактировать заметку"));
    QCOMPARE(prompt.text, QString("Введите новую заметку:"));
    QCOMPARE(prompt.value, long_note);
    // About 60 characters of the note, and the whole title, with room for the title bar.
    const QFontMetrics metrics = QApplication::fontMetrics();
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
    QTest::newRow("long, shortened")
        << long_note << "2026-01-01 10:00:00\n" + long_note.left(100) + QChar(0x2026);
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
    dialogs.then(ModalAnswerer::key(Qt::Key_Escape));
    test::click_button(*window, "delete_button");

    QCOMPARE(dialogs.seen.size(), std::size_t(1));
    QCOMPARE(dialogs.seen[0].title, QString("Подтверждение"));
    QCOMPARE(dialogs.seen[0].text, QString("Удалить выбранную заметку?"));
    QCOMPARE(dialogs.seen[0].informative, details);
    QCOMPARE(dialogs.seen[0].default_button, QApplication::translate("QPlatformTheme", "&No"));
    QCOMPARE(shown(), QStringList{note});
}

void TestNoteList::new_result_is_shown_from_the_top_data()
{
    QTest::addColumn<QString>("action");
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
    if (action == "clear search") {
        search()->setText("заметка");
        QTRY_VERIFY(table()->verticalScrollBar()->maximum() > 0);
    }
    QScrollBar *scroll = table()->verticalScrollBar();
    scroll->setValue(scroll->maximum() - 1);
    const int before = scroll->value();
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
    QCoreApplication::processEvents();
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
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("Tab, Delete") << "search_input" << false << -1 << int(Qt::Key_Delete)
                                 << QStringList{"вторая", "первая"};
    QTest::newRow("Shift+Tab, Delete") << "edit_button" << true << -1 << int(Qt::Key_Delete)
                                       << QStringList{"вторая", "первая"};
    QTest::newRow("Tab to a current row, Delete")
        << "search_input" << false << 2 << int(Qt::Key_Delete)
        << QStringList{"третья", "вторая"};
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
    if (current >= 0)
        table()->selectionModel()->setCurrentIndex(table()->model()->index(current, 0),
                                                   QItemSelectionModel::NoUpdate);
    QVERIFY(!table()->selectionModel()->hasSelection());

    QWidget *start = control(qPrintable(from));
    start->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(start, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                    backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), table());
    const int row = current >= 0 ? current : 0;
    QCOMPARE(table()->currentRow(), row);
    QVERIFY(table()->selectionModel()->isRowSelected(row, QModelIndex()));

    // What the key acts on is the highlighted row, without a warning.
    ModalAnswerer dialogs;
    if (key == Qt::Key_Delete)
        dialogs.then(ModalAnswerer::click(QMessageBox::Yes));
    else
        dialogs.then(ModalAnswerer::enter_text("изменена"));
    QTest::keyClick(table(), static_cast<Qt::Key>(key));
    QCOMPARE(dialogs.seen.size(), std::size_t(1));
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
    QCOMPARE(table()->selectionModel()->selectedRows().size(), 1);
    QVERIFY(table()->selectionModel()->isRowSelected(1, QModelIndex()));

    // Inside the list, Tab still moves between cells.
    QTest::keyClick(table(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), table());
}

void TestNoteList::ctrl_tab_leaves_the_list_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("reached");

    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << "edit_button";
    QTest::newRow("Ctrl+Shift+Tab")
        << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << "search_input";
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
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestNoteList::search_field_leads_into_the_list()
{
    QFETCH(int, key);
    test::add_notes(*window, {"молоко раз", "хлеб", "молоко два"});
    table()->selectRow(2);
    search()->setFocus(Qt::OtherFocusReason);
    test::type_text(search(), "молоко");
    QTest::keyClick(search(), static_cast<Qt::Key>(key));

    QCOMPARE(QApplication::focusWidget(), table());
    QCOMPARE(table()->currentRow(), 0);
    QCOMPARE(table()->selectionModel()->selectedRows().size(), 1);
    QVERIFY(table()->selectionModel()->isRowSelected(0, QModelIndex()));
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
    table()->selectRow(mouse ? 0 : 1);

    ModalAnswerer dialogs;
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
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(),
                                table()->mapToGlobal(QPoint()));
        QApplication::sendEvent(table(), &event);
    }

    QVERIFY(dialogs.all_answered());
    QCOMPARE(dialogs.seen.size(), std::size_t(2));
    QVERIFY(dialogs.seen[0].is_menu);
    QCOMPARE(dialogs.seen[0].text, QString("Редактировать|Удалить"));
    if (choice == "Удалить")
        QCOMPARE(dialogs.seen[1].informative, QString("2026-01-01 10:00:01\nвторая"));
    else
        QCOMPARE(dialogs.seen[1].value, QString("вторая"));
    QCOMPARE(shown(), left);
}

QTEST_MAIN(TestNoteList)
#include "tst_note_list.moc"
