// Taking changes back with Ctrl+Z, "Очистить" that the fields can undo, and copying a note's
// text: real key events on the window's widgets, modal dialogs answered in order.
#include "test_support.h"
#include "window/notebook_app.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

using test::ModalAnswerer;

class TestUndo : public QObject, test::WindowSuite
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after every test function, and again for each data
    // row, so no row sees the changes of another.
    void init();
    void cleanup();

    void deleted_note_comes_back_whole();
    void undo_goes_back_change_by_change();
    void edited_note_gets_its_text_back();
    void undo_overtaken_elsewhere_writes_nothing_data();
    void undo_overtaken_elsewhere_writes_nothing();
    void refused_change_is_tried_again_and_never_blocks_older_ones();
    void failed_undo_stays_to_be_tried_again();
    void message_goes_when_it_is_stale();
    void restored_id_stays_unique();
    void ctrl_z_in_a_text_field_is_the_fields_own_data();
    void ctrl_z_in_a_text_field_is_the_fields_own();
    void clear_can_be_taken_back_in_each_field();
    void ctrl_c_copies_the_note_data();
    void ctrl_c_copies_the_note();
    void context_menu_copies_the_note();

private:
    QTableWidget *table() const { return test::table_of(*window); }
    QTextEdit *note_input() const { return test::note_input_of(*window); }
    QLineEdit *search() const { return test::search_input_of(*window); }
    QString shown_message() const { return window->findChild<QLabel *>("status_message")->text(); }
    QStringList stored() { return test::stored_notes(window->connection()); }
    QString status() const
    {
        return window->findChild<QLabel *>("status_message")->accessibleName();
    }
    // Ctrl+Z pressed with the focus in the list, where it takes the last change back.
    void undo_in_list();
    // The list with the keyboard focus in the active window, as after a dialog closed.
    void focus_list();
    // Deletes the note of row through the Delete key and a Yes to the question.
    void delete_row(int row);
    // Edits the note of row through F2 and the prompt.
    void edit_row(int row, const QString &text);
};

void TestUndo::init()
{
    QVERIFY(open_window({"первая заметка", "вторая\nв две строки", "третья"}));
}

void TestUndo::cleanup()
{
    close_window();
}

void TestUndo::focus_list()
{
    // The offscreen platform does not give the window back its activation when a modal dialog
    // closes, as a window manager would.
    QApplication::setActiveWindow(window.get());
    table()->setFocus(Qt::OtherFocusReason);
}

void TestUndo::undo_in_list()
{
    focus_list();
    QTest::keyClick(table(), Qt::Key_Z, Qt::ControlModifier);
}

void TestUndo::delete_row(int row)
{
    focus_list();
    // Selecting the row makes it the one the key acts on. Row numbers count from the newest note
    // and shift after each delete.
    table()->selectRow(row);
    ModalAnswerer dialogs;
    // The answer is queued before the key is sent: the question is modal, so keyClick() does not
    // return until it is closed.
    dialogs.then(ModalAnswerer::click(QMessageBox::Yes));
    QTest::keyClick(table(), Qt::Key_Delete);
    // A failed check here leaves only this helper; the calling test runs on and is still reported
    // as failed.
    QVERIFY(dialogs.all_answered());
}

void TestUndo::edit_row(int row, const QString &text)
{
    focus_list();
    table()->selectRow(row);
    ModalAnswerer dialogs;
    dialogs.then(ModalAnswerer::enter_text(text));
    QTest::keyClick(table(), Qt::Key_F2);
    QVERIFY(dialogs.all_answered());
}

void TestUndo::deleted_note_comes_back_whole()
{
    const QStringList before = stored();
    delete_row(1); // "вторая\nв две строки", id 2
    QCOMPARE(stored().size(), 2);
    QCOMPARE(status(), QString("Удалена «вторая в две строки». Ctrl+Z в списке — вернуть"));

    undo_in_list();
    // The same id, date stamp and text, line break included.
    QCOMPARE(stored(), before);
    QCOMPARE(test::column_texts(table(), 2),
             QStringList({"третья", "вторая\nв две строки", "первая заметка"}));
    QCOMPARE(status(), QString("Заметка возвращена: «вторая в две строки»"));
    // Its trigger put it back into the index, which holds no stale entry either.
    QCOMPARE(test::fts_integrity_problem(window->connection()), QString());
    QCOMPARE(db::search_notes(window->connection(), "строки").size(), std::size_t(1));
}

void TestUndo::undo_goes_back_change_by_change()
{
    const QStringList before = stored();
    // Both deletes name row 0: once id 3 is gone, id 2 moves up into its place. After the second,
    // id 1 is the only row left to edit.
    delete_row(0); // "третья"
    delete_row(0); // then "вторая..."
    edit_row(0, "первая, изменённая");
    const QStringList changed = stored();

    // Undo runs from the latest change back: first the edit of id 1, then the delete of id 2, then
    // that of id 3.
    undo_in_list();
    QCOMPARE(test::column_texts(table(), 2), QStringList({"первая заметка"}));
    undo_in_list();
    // The second delete comes back first; the first is still gone.
    QCOMPARE(stored(), QStringList(before.mid(0, 2)));
    undo_in_list();
    QCOMPARE(stored(), before);
    QVERIFY(changed != before);

    // Three changes were made and three taken back, so a fourth Ctrl+Z has nothing to act on and
    // must leave the notes alone.
    undo_in_list();
    QCOMPARE(stored(), before);
    QVERIFY2(status().startsWith("Нечего отменять"), qPrintable(status()));
}

void TestUndo::edited_note_gets_its_text_back()
{
    const QStringList before = stored();
    edit_row(2, "  новый текст  ");
    QCOMPARE(status(), QString("Изменена «новый текст». Ctrl+Z в списке — вернуть"));
    QCOMPARE(stored()[0], QString("1|2026-01-01 10:00:00|  новый текст  "));

    undo_in_list();
    QCOMPARE(stored(), before);
    QCOMPARE(status(), QString("Прежний текст возвращён: «первая заметка»"));
    QCOMPARE(db::search_notes(window->connection(), "первая").size(), std::size_t(1));
    QCOMPARE(db::search_notes(window->connection(), "новый").size(), std::size_t(0));
    QCOMPARE(test::fts_integrity_problem(window->connection()), QString());
}

void TestUndo::undo_overtaken_elsewhere_writes_nothing_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<QString>("said");

    QTest::newRow("edit, then changed elsewhere")
        << false << "UPDATE notes SET note = 'чужая правка' WHERE id = 1"
        << "Изменена в другой копии. Ctrl+Z — ещё раз";
    QTest::newRow("edit, then deleted elsewhere") << false << "DELETE FROM notes WHERE id = 1"
                                                  << "Удалена в другой копии. Ctrl+Z — ещё раз";
    QTest::newRow("delete, then its id taken elsewhere")
        << true << "INSERT INTO notes (id, date, note) VALUES (1, '2026-02-02 00:00:00', 'чужая')"
        << "Номер занят в другой копии. Ctrl+Z — ещё раз";
}

void TestUndo::undo_overtaken_elsewhere_writes_nothing()
{
    QFETCH(bool, deleted);
    QFETCH(QString, elsewhere);
    QFETCH(QString, said);
    if (deleted)
        delete_row(2);
    else
        edit_row(2, "моя правка");

    auto other = db::open_notebook(notebook->path());
    other->execute(elsewhere.toUtf8().constData());
    const QStringList meanwhile = stored();

    ModalAnswerer dialogs;
    undo_in_list();
    QCOMPARE(dialogs.seen.size(), std::size_t(0));
    QCOMPARE(stored(), meanwhile);
    QCOMPARE(status(), said);
    // The list shows what is there now.
    QCOMPARE(test::column_texts(table(), 0).size(), meanwhile.size());

    // The change stays, and the next Ctrl+Z tries it again, as the message says.
    undo_in_list();
    QCOMPARE(stored(), meanwhile);
    QCOMPARE(status(), said);
}

void TestUndo::refused_change_is_tried_again_and_never_blocks_older_ones()
{
    delete_row(0);             // "третья", id 3
    edit_row(1, "моя правка"); // "первая заметка", id 1
    auto other = db::open_notebook(notebook->path());
    other->execute("UPDATE notes SET note = 'чужая правка' WHERE id = 1");
    const QStringList meanwhile = stored();

    // Refused, and the user is told what the next Ctrl+Z does.
    undo_in_list();
    QCOMPARE(stored(), meanwhile);
    QCOMPARE(status(), QString("Изменена в другой копии. Ctrl+Z — ещё раз, затем ранее"));
    // Still refused: the older delete is taken back instead.
    undo_in_list();
    QCOMPARE(status(), QString("Заметка возвращена: «третья»"));
    QCOMPARE(stored().size(), 3);
    QCOMPARE(stored()[0], QString("1|2026-01-01 10:00:00|чужая правка"));
    // The other copy takes its own change back: now this window's can be taken back too.
    other->execute("UPDATE notes SET note = 'моя правка' WHERE id = 1");
    undo_in_list();
    QCOMPARE(status(), QString("Прежний текст возвращён: «первая заметка»"));
    QCOMPARE(stored()[0], QString("1|2026-01-01 10:00:00|первая заметка"));
    undo_in_list();
    QVERIFY2(status().startsWith("Нечего отменять"), qPrintable(status()));
    QCOMPARE(test::fts_integrity_problem(window->connection()), QString());
}

void TestUndo::message_goes_when_it_is_stale()
{
    // What a command did is said until the next search or command is what the list is about.
    delete_row(0);
    QVERIFY(status().startsWith("Удалена «третья»"));
    auto *search = test::search_input_of(*window);
    search->setText("первая");
    QCOMPARE(shown_message(), QString());
    delete_row(0);
    QVERIFY(status().startsWith("Удалена «первая заметка»"));
    test::click_button(*window, "clear_button");
    QCOMPARE(shown_message(), QString());
    // A key that changes nothing is no new search.
    undo_in_list();
    QCOMPARE(status(), QString("Заметка возвращена: «первая заметка»"));
    search->setText(" ");
    QCOMPARE(status(), QString("Заметка возвращена: «первая заметка»"));
}

void TestUndo::failed_undo_stays_to_be_tried_again()
{
    const QStringList before = stored();
    delete_row(0);
    const QStringList after_delete = stored();

    // The trigger rejects every insert, so putting the deleted note back fails in the database
    // itself. Its text must reach the details of the error message.
    window->connection().execute("CREATE TRIGGER no_inserts BEFORE INSERT ON notes"
                                 " BEGIN SELECT RAISE(ABORT, 'inserts are closed'); END");
    ModalAnswerer dialogs;
    dialogs.then(ModalAnswerer::click(QMessageBox::Ok));
    undo_in_list();
    QCOMPARE(dialogs.seen.size(), std::size_t(1));
    QCOMPARE(dialogs.seen[0].text, QString("Не удалось вернуть заметку!"));
    QVERIFY2(dialogs.seen[0].informative.contains("inserts are closed"),
             qPrintable(dialogs.seen[0].informative));
    QCOMPARE(stored(), after_delete);

    window->connection().execute("DROP TRIGGER no_inserts");
    // With the trigger gone the same Ctrl+Z succeeds, which shows that the failed attempt did not
    // use up the change.
    undo_in_list();
    QCOMPARE(stored(), before);
}

void TestUndo::restored_id_stays_unique()
{
    delete_row(0); // "третья", the highest id, 3
    // The insert names no id and must get 4, not the freed 3; otherwise the undo would find id 3
    // taken.
    window->connection().execute(
        "INSERT INTO notes (date, note) VALUES ('2026-01-01 11:00:00', 'новее')");
    // The row was written past the window, so the list is reloaded by hand.
    window->load_notes();
    undo_in_list();

    auto ids = [&] {
        QStringList list;
        for (const QString &row : stored())
            list << row.section('|', 0, 0);
        return list;
    };
    QCOMPARE(ids(), QStringList({"1", "2", "3", "4"}));
    // With 3 back beside 4, the next new note must get 5.
    const std::int64_t next = db::insert_note(window->connection(), "2026-01-01 12:00:00", "ещё");
    QCOMPARE(next, std::int64_t(5));
}

void TestUndo::ctrl_z_in_a_text_field_is_the_fields_own_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("note field") << "note_input";
    QTest::newRow("search field") << "search_input";
}

void TestUndo::ctrl_z_in_a_text_field_is_the_fields_own()
{
    QFETCH(QString, field);
    delete_row(0);
    const QStringList after_delete = stored();

    auto *widget = window->findChild<QWidget *>(field);
    QApplication::setActiveWindow(window.get());
    widget->setFocus(Qt::OtherFocusReason);
    // Nothing was typed, so the field has nothing of its own to undo. Even then the key must not
    // reach the list's undo and bring the note back.
    QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(stored(), after_delete);

    // The change is still there to take back from the list.
    undo_in_list();
    QCOMPARE(stored().size(), 3);
}

void TestUndo::clear_can_be_taken_back_in_each_field()
{
    test::type_text(note_input(), "черновик");
    test::type_text(search(), "третья");
    QCOMPARE(table()->rowCount(), 1);

    // Clearing has to be an ordinary edit of each field: QLineEdit::setText() and
    // QTextEdit::setPlainText() drop the undo history, and the key presses below would then
    // restore nothing.
    test::click_button(*window, "clear_button");
    QCOMPARE(note_input()->toPlainText(), QString());
    QCOMPARE(search()->text(), QString());
    QCOMPARE(table()->rowCount(), 3);

    note_input()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(note_input(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(note_input()->toPlainText(), QString("черновик"));

    search()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(search(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(search()->text(), QString("третья"));
    // The search runs again on its restored text.
    QCOMPARE(table()->rowCount(), 1);
}

void TestUndo::ctrl_c_copies_the_note_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("several");

    QTest::newRow("id cell current") << 0 << false;
    QTest::newRow("date cell current") << 1 << false;
    QTest::newRow("note cell current") << 2 << false;
    QTest::newRow("several rows selected") << 0 << true;
}

void TestUndo::ctrl_c_copies_the_note()
{
    QFETCH(int, column);
    QFETCH(bool, several);
    // A known old text, so that a Ctrl+C that copies nothing fails the comparison.
    QApplication::clipboard()->setText("было");
    table()->setFocus(Qt::OtherFocusReason);
    if (several) {
        table()->selectRow(0);
        // Adds row 2 to the selected row 0. The Select flag below then adds row 1 and makes it
        // current, so all three rows are selected.
        table()->selectionModel()->select(table()->model()->index(2, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    table()->setCurrentCell(1, column,
                            several
                                ? QItemSelectionModel::Select | QItemSelectionModel::Rows
                                : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
    // Row 1's text is expected in every case: the current row decides, whatever its column and
    // however many rows are selected.
    QCOMPARE(QApplication::clipboard()->text(), QString("вторая\nв две строки"));
}

void TestUndo::context_menu_copies_the_note()
{
    QApplication::clipboard()->setText("было");
    // Current is row 0 while the menu opens over row 2, so the copied text tells which of the two
    // the menu acts on: the one under the pointer.
    table()->setCurrentCell(0, 0);
    ModalAnswerer dialogs;
    dialogs.then(ModalAnswerer::choose("Копировать"));
    const QRect cell = table()->visualRect(table()->model()->index(2, 1));
    QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(),
                            table()->viewport()->mapToGlobal(cell.center()));
    // Sent to the viewport, because visualRect() gives the cell in viewport coordinates.
    QApplication::sendEvent(table()->viewport(), &event);
    QVERIFY(dialogs.all_answered());
    QCOMPARE(QApplication::clipboard()->text(), QString("первая заметка"));
    QCOMPARE(stored().size(), 3);
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
