// The window from the keyboard and for assistive technology: shortcuts that run the same
// handlers as the buttons, the tab order, accessible names and the window icon.
#include "test_support.h"
#include "window/notebook_app.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using test::ModalAnswerer;

// Sends key events to a live notebook window and judges them by what changes: the list's rows, the
// focus, the stored notes and the dialogs that open. Each test gets a fresh window with two notes,
// and newer notes stand higher, so row 0 is "вторая" and row 1 is "первая". ModalAnswerer answers
// the dialogs a key brings up and keeps what they showed. A slot ending in _data supplies the rows
// for the slot it is named after.
class TestKeyboard : public QObject, test::WindowSuite
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void accessible_names_data();
    void accessible_names();
    void window_has_its_icon();
    void ctrl_enter_adds_the_note_data();
    void ctrl_enter_adds_the_note();
    void keypad_enter_is_the_screen_readers();
    void table_keys_data();
    void table_keys();
    void table_keys_need_a_selection_data();
    void table_keys_need_a_selection();
    void ctrl_f_and_escape_work_the_search();
    void tab_follows_the_layout();
    void ctrl_q_closes_the_window();

private:
    QTableWidget *table() const { return test::table_of(*window); }
    QTextEdit *note_input() const { return test::note_input_of(*window); }
    QLineEdit *search() const { return test::search_input_of(*window); }
};

void TestKeyboard::init()
{
    // If the window can't be opened, the failed check in init keeps the test itself from running,
    // so the tests use window without checking it again.
    QVERIFY(open_window({"первая", "вторая"}));
}

void TestKeyboard::cleanup()
{
    close_window();
}

void TestKeyboard::accessible_names_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("name");

    QTest::newRow("note field") << "note_input"
                                << "Новая заметка";
    QTest::newRow("search field") << "search_input"
                                  << "Поиск";
    QTest::newRow("list") << "table"
                          << "Список заметок";
}

void TestKeyboard::accessible_names()
{
    QFETCH(QString, widget);
    QFETCH(QString, name);
    auto *found = window->findChild<QWidget *>(widget);
    QVERIFY(found);
    QCOMPARE(found->accessibleName(), name);
}

void TestKeyboard::window_has_its_icon()
{
    const QIcon icon = window->windowIcon();
    QVERIFY(!icon.isNull());
    // A non-null icon can still have nothing to draw, for instance when its image file was not
    // found, so a pixmap is requested too.
    QVERIFY(!icon.pixmap(48, 48).isNull());
}

void TestKeyboard::ctrl_enter_adds_the_note_data()
{
    // Qt gives the main key and the keypad key different codes, so a shortcut bound to one does
    // not fire for the other.
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestKeyboard::ctrl_enter_adds_the_note()
{
    QFETCH(int, key);
    QTextEdit *field = note_input();
    field->setFocus();
    test::type_text(field, "с клавиатуры");
    QTest::keyClick(field, static_cast<Qt::Key>(key), Qt::ControlModifier);
    // The handler empties the field after adding the note; the second key press below relies on
    // that to submit an empty one.
    QCOMPARE(field->toPlainText(), QString());
    // The outer parentheses are needed: the preprocessor does not treat braces as grouping and
    // would split the macro's argument at the commas.
    QCOMPARE(test::column_texts(table(), 2), (QStringList{"с клавиатуры", "вторая", "первая"}));

    // An empty note is refused just as from the button.
    ModalAnswerer dialogs;
    QTest::keyClick(field, static_cast<Qt::Key>(key), Qt::ControlModifier);
    QCOMPARE(dialogs.seen.size(), std::size_t(1));
    QCOMPARE(dialogs.seen[0].text, QString("Заметка не может быть пустой!"));
}

void TestKeyboard::keypad_enter_is_the_screen_readers()
{
    // In the list the keypad's Enter is the screen reader's "where am I": it opens nothing.
    table()->setFocus();
    // A selected row gives an edit something to open, so zero dialogs means the key was ignored,
    // not that there was nothing to edit.
    table()->selectRow(1);
    ModalAnswerer dialogs;
    QTest::keyClick(table(), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(table(), Qt::Key_Enter);
    QCOMPARE(dialogs.seen.size(), std::size_t(0));
}

void TestKeyboard::table_keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("edits");

    QTest::newRow("Return edits") << int(Qt::Key_Return) << true;
    QTest::newRow("F2 edits") << int(Qt::Key_F2) << true;
    QTest::newRow("Delete deletes") << int(Qt::Key_Delete) << false;
}

void TestKeyboard::table_keys()
{
    QFETCH(int, key);
    QFETCH(bool, edits);
    table()->setFocus();
    table()->selectRow(1);

    // The answer is queued before the key press, because a modal dialog keeps keyClick from
    // returning until it is closed.
    ModalAnswerer dialogs;
    if (edits)
        dialogs.then(ModalAnswerer::enter_text("изменена с клавиатуры"));
    else
        dialogs.then(ModalAnswerer::click(QMessageBox::Yes));
    QTest::keyClick(table(), static_cast<Qt::Key>(key));

    QCOMPARE(dialogs.seen.size(), std::size_t(1));
    if (edits) {
        QVERIFY(dialogs.seen[0].is_input);
        QCOMPARE(dialogs.seen[0].value, QString("первая"));
        QCOMPARE(test::column_texts(table(), 2), (QStringList{"вторая", "изменена с клавиатуры"}));
    } else {
        QCOMPARE(dialogs.seen[0].text, QString("Удалить выбранную заметку?"));
        QCOMPARE(test::column_texts(table(), 2), QStringList{"вторая"});
    }
}

void TestKeyboard::table_keys_need_a_selection_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("warning");

    QTest::newRow("F2") << int(Qt::Key_F2) << "Выберите заметку для редактирования!";
    QTest::newRow("Delete") << int(Qt::Key_Delete) << "Выберите заметку для удаления!";
}

void TestKeyboard::table_keys_need_a_selection()
{
    QFETCH(int, key);
    QFETCH(QString, warning);
    table()->setFocus();
    // Clearing the selection leaves a current cell, if there is one, as it is; the commands must
    // go by the selection.
    table()->clearSelection();
    ModalAnswerer dialogs;
    QTest::keyClick(table(), static_cast<Qt::Key>(key));
    QCOMPARE(dialogs.seen.size(), std::size_t(1));
    QCOMPARE(dialogs.seen[0].title, QString("Ошибка"));
    QCOMPARE(dialogs.seen[0].text, warning);
    QCOMPARE(test::stored_notes(window->connection()).size(), 2);
}

void TestKeyboard::ctrl_f_and_escape_work_the_search()
{
    QLineEdit *field = search();
    note_input()->setFocus();
    QTest::keyClick(note_input(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), field);

    test::type_text(field, "вторая");
    QCOMPARE(test::column_texts(table(), 2), QStringList{"вторая"});
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(field->text(), QString());
    QCOMPARE(test::column_texts(table(), 2), (QStringList{"вторая", "первая"}));
}

void TestKeyboard::tab_follows_the_layout()
{
    // Tab walks the controls top to bottom up to the list...
    const QStringList expected = {"note_input", "add_button", "clear_button", "search_input",
                                  "table"};
    note_input()->setFocus();
    QStringList visited;
    // The name is noted before Tab is pressed, so the fifth pass notes the table, and where the
    // Tab pressed inside the list leads is not checked.
    for (int i = 0; i < expected.size(); ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, expected);

    // ...inside which it moves between cells, as in every Qt table; after the list come the
    // buttons below it, then the note field again.
    QStringList after_table;
    // The focus chain is a ring, so the walk ends when it comes back to the table. Helper widgets
    // stand in it too; the test on name and Tab policy is there to leave them out.
    for (QWidget *next = table()->nextInFocusChain(); next != table();
         next = next->nextInFocusChain()) {
        if (!next->objectName().isEmpty() && (next->focusPolicy() & Qt::TabFocus))
            after_table << next->objectName();
    }
    QCOMPARE(after_table.mid(0, 3), (QStringList{"edit_button", "delete_button", "note_input"}));
}

void TestKeyboard::ctrl_q_closes_the_window()
{
    // Ends the run the way the window's close button does; if the key did nothing, the guard
    // ends the loop with a status that fails the test instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QApplication::exit(2); });
    guard.start(30000);
    // A zero timer fires once exec() below is running, so the key arrives in a live event loop
    // that closing the window can end.
    QTimer::singleShot(0, table(), [this] {
        table()->setFocus();
        QTest::keyClick(table(), Qt::Key_Q, Qt::ControlModifier);
    });
    // A normal quit ends the loop with 0; the guard's exit after 30000 ms gives 2 and fails here.
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!window->isVisible());
    // The window object outlives its closing, so its connection can still be asked whether it was
    // shut.
    QVERIFY(!window->connection().is_open());
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
