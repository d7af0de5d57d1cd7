// Another copy of the program at work on the same notebook: a change and what it replaces are
// read under one lock, an edit never overwrites a text its user did not see, the window says
// only what its own statements did, and Ctrl+Z brings back exactly what was removed. The other
// copy is a second connection in the test, which holds the write lock with a change of its
// own and commits it at the moment the window's statement starts to wait.
#include "notebook/change_texts.h"
#include "notebook/undo_history.h"
#include "test_support.h"
#include "window/notebook_app.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>

#include <sqlite3.h>

using test::ModalAnswerer;

class TestOtherCopies : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void change_waits_then_reads_what_it_replaces_data();
    void change_waits_then_reads_what_it_replaces();
    void edit_from_a_stale_list_starts_from_the_stored_text();
    void edit_never_overwrites_an_unseen_text();
    void delete_from_a_stale_list_asks_about_the_stored_text();
    void delete_never_takes_a_text_changed_while_asked();
    void delete_of_a_note_deleted_elsewhere();
    void edit_of_a_note_deleted_before_the_prompt_opens();
    void edit_of_a_note_deleted_elsewhere_keeps_the_typed_text();
    void activation_catches_up_with_another_copy_data();
    void activation_catches_up_with_another_copy();
    void activation_without_a_change_runs_one_statement();
    void open_question_is_not_disturbed_by_catching_up();
    void unchanged_text_is_written_without_an_undo_step();
    void undo_brings_back_the_exact_bytes_data();
    void undo_brings_back_the_exact_bytes();

private:
    QTableWidget *table() const { return test::table_of(*window); }
    QString status() const
    {
        return window->findChild<QLabel *>("status_message")->accessibleName();
    }
    // The note's type and bytes as stored.
    QString stored_as(std::int64_t id);
    QString note(std::int64_t id);
    void focus_list();
    void undo_in_list();
    void select_note(std::int64_t id);
    // The other copy's write, begun and left uncommitted until the window's next statement
    // waits for the lock.
    void hold_lock_with(const char *sql);
    QStringList selected_ids() const;

    std::unique_ptr<test::TempNotebook> notebook;
    std::unique_ptr<NotebookApp> window;
    std::unique_ptr<db::Connection> other;
    int commits_on_wait = 0;
};

void TestOtherCopies::init()
{
    notebook = std::make_unique<test::TempNotebook>();
    window = test::shown_window(notebook->path());
    test::add_notes(*window, {"первая", "вторая", "третья"});
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    other = db::open_notebook(notebook->path());
    commits_on_wait = 0;
}

void TestOtherCopies::cleanup()
{
    window.reset();
    other.reset();
    notebook.reset();
}

QString TestOtherCopies::stored_as(std::int64_t id)
{
    db::Statement read(*other, "SELECT typeof(note) || ' ' || hex(note) FROM notes WHERE id = ?",
                       false);
    read.bind(1, id);
    return read.step() ? read.column_text(0) : QString("gone");
}

QString TestOtherCopies::note(std::int64_t id)
{
    db::Statement read(*other, "SELECT note FROM notes WHERE id = ?", false);
    read.bind(1, id);
    return read.step() ? read.column_text(0) : QString("gone");
}

void TestOtherCopies::focus_list()
{
    QApplication::setActiveWindow(window.get());
    table()->setFocus(Qt::OtherFocusReason);
}

void TestOtherCopies::undo_in_list()
{
    focus_list();
    QTest::keyClick(table(), Qt::Key_Z, Qt::ControlModifier);
}

void TestOtherCopies::select_note(std::int64_t id)
{
    for (int row = 0; row < table()->rowCount(); ++row) {
        if (table()->item(row, 0)->text() == QString::number(id)) {
            table()->selectRow(row);
            return;
        }
    }
    QFAIL("no such note listed");
}

void TestOtherCopies::hold_lock_with(const char *sql)
{
    other->execute("BEGIN IMMEDIATE");
    other->execute(sql);
    window->connection().set_wait_observer([this](bool waiting) {
        if (waiting && commits_on_wait++ == 0)
            other->execute("COMMIT");
    });
}

QStringList TestOtherCopies::selected_ids() const
{
    QStringList ids;
    for (const QModelIndex &index : table()->selectionModel()->selectedRows())
        ids << table()->item(index.row(), 0)->text();
    ids.sort();
    return ids;
}

void TestOtherCopies::change_waits_then_reads_what_it_replaces_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("delete") << "delete";
    QTest::newRow("edit") << "edit";
}

void TestOtherCopies::change_waits_then_reads_what_it_replaces()
{
    // The window's change waits for the other copy's edit of the same note; what Ctrl+Z brings
    // back is the text the change replaced, the other copy's, never the older one.
    QFETCH(QString, command);
    focus_list();
    select_note(2);
    hold_lock_with("UPDATE notes SET note = 'вторая, исправленная' WHERE id = 2");
    ModalAnswerer dialogs;
    if (command == "delete") {
        // Asked about «вторая», the delete finds the other copy's text and deletes nothing;
        // asked again, about that text, it goes ahead.
        dialogs.then(ModalAnswerer::click(QMessageBox::Yes))
            .then(ModalAnswerer::click(QMessageBox::Ok));
        QTest::keyClick(table(), Qt::Key_Delete);
        QVERIFY(dialogs.all_answered());
        QCOMPARE(dialogs.seen[1].text, QString("Не удалось удалить заметку!"));
        QCOMPARE(dialogs.seen[1].informative,
                 change_texts::delete_found_note_changed("вторая, исправленная"));
        QCOMPARE(note(2), QString("вторая, исправленная"));
        QCOMPARE(test::column_texts(table(), 2).at(1), QString("вторая, исправленная"));
        dialogs.then(ModalAnswerer::click(QMessageBox::Yes));
        focus_list();
        select_note(2);
        QTest::keyClick(table(), Qt::Key_Delete);
    } else {
        dialogs.then(ModalAnswerer::enter_text("моя правка"))
            .then(ModalAnswerer::click(QMessageBox::Ok))
            .then(ModalAnswerer::enter_text("моя правка поверх"));
        QTest::keyClick(table(), Qt::Key_F2);
    }
    QVERIFY(dialogs.all_answered());
    QCOMPARE(commits_on_wait, 1);

    if (command == "delete") {
        QVERIFY(dialogs.seen[2].informative.endsWith("вторая, исправленная"));
        QCOMPARE(stored_as(2), QString("gone"));
        QCOMPARE(status(), UndoHistory::deleted_message("вторая, исправленная"));
    } else {
        // The other copy's text was not overwritten unseen: a warning, the list refreshed, and
        // the prompt back with what was typed, saved over the new text only when confirmed.
        QCOMPARE(dialogs.seen[1].text, QString("Не удалось изменить заметку!"));
        QCOMPARE(dialogs.seen[1].informative, change_texts::edit_found_note_changed());
        QVERIFY(dialogs.seen[2].is_input);
        QCOMPARE(dialogs.seen[2].value, QString("моя правка"));
        QCOMPARE(note(2), QString("моя правка поверх"));
    }
    undo_in_list();
    QCOMPARE(note(2), QString("вторая, исправленная"));
    QVERIFY(test::fts_integrity_problem(*other).isEmpty());
}

void TestOtherCopies::edit_from_a_stale_list_starts_from_the_stored_text()
{
    // The other copy changed the note after this window's list was filled.
    other->execute("UPDATE notes SET note = 'вторая, утром' WHERE id = 2");
    focus_list();
    select_note(2);
    QCOMPARE(table()->item(table()->currentRow(), 2)->text(), QString("вторая"));
    ModalAnswerer dialogs;
    QString status_while_open;
    dialogs.then([&](QWidget *prompt) {
        status_while_open = status();
        ModalAnswerer::enter_text("вторая, вечером")(prompt);
    });
    QTest::keyClick(table(), Qt::Key_F2);
    QVERIFY(dialogs.all_answered());
    QCOMPARE(dialogs.seen[0].value, QString("вторая, утром"));
    QCOMPARE(status_while_open, change_texts::changed_since_listed());
    QCOMPARE(note(2), QString("вторая, вечером"));
    undo_in_list();
    QCOMPARE(note(2), QString("вторая, утром"));
}

void TestOtherCopies::edit_never_overwrites_an_unseen_text()
{
    // While the prompt is open the other copy changes the note; the user then cancels the
    // prompt that came back: the other copy's text stays, and nothing can be taken back.
    focus_list();
    select_note(3);
    ModalAnswerer dialogs;
    dialogs
        .then([&](QWidget *prompt) {
            other->execute("UPDATE notes SET note = 'третья, чужая' WHERE id = 3");
            ModalAnswerer::enter_text("третья, моя")(prompt);
        })
        .then(ModalAnswerer::click(QMessageBox::Ok))
        .then(ModalAnswerer::reject());
    QTest::keyClick(table(), Qt::Key_F2);
    QVERIFY(dialogs.all_answered());
    QCOMPARE(dialogs.seen.size(), std::size_t(3));
    QCOMPARE(dialogs.seen[1].title, QString("Ошибка"));
    QCOMPARE(dialogs.seen[2].value, QString("третья, моя"));
    QCOMPARE(note(3), QString("третья, чужая"));
    QCOMPARE(test::column_texts(table(), 2).at(0), QString("третья, чужая"));
    undo_in_list();
    QCOMPARE(status(), UndoHistory::undone_message({}));
}

void TestOtherCopies::delete_from_a_stale_list_asks_about_the_stored_text()
{
    // The other copy rewrote the note after this window's list was filled: the question shows
    // the text that Yes would delete, and Ctrl+Z brings back exactly that.
    other->execute("UPDATE notes SET note = 'IMPORTANT new text by A' WHERE id = 2");
    focus_list();
    select_note(2);
    QCOMPARE(table()->item(table()->currentRow(), 2)->text(), QString("вторая"));
    ModalAnswerer dialogs;
    QString status_while_open;
    dialogs.then([&](QWidget *question) {
        status_while_open = status();
        ModalAnswerer::click(QMessageBox::No)(question);
    });
    QTest::keyClick(table(), Qt::Key_Delete);
    QVERIFY(dialogs.all_answered());
    QCOMPARE(dialogs.seen[0].title, QString("Подтверждение"));
    QCOMPARE(dialogs.seen[0].text, QString("Удалить выбранную заметку?"));
    QVERIFY2(dialogs.seen[0].informative.endsWith("\nIMPORTANT new text by A"),
             qPrintable(dialogs.seen[0].informative));
    QCOMPARE(status_while_open, change_texts::changed_since_listed_for_delete());
    QCOMPARE(note(2), QString("IMPORTANT new text by A"));

    dialogs.then(ModalAnswerer::click(QMessageBox::Yes));
    focus_list();
    QTest::keyClick(table(), Qt::Key_Delete);
    QVERIFY(dialogs.all_answered());
    QCOMPARE(note(2), QString("gone"));
    QCOMPARE(status(), UndoHistory::deleted_message("IMPORTANT new text by A"));
    undo_in_list();
    QCOMPARE(note(2), QString("IMPORTANT new text by A"));
}

void TestOtherCopies::delete_never_takes_a_text_changed_while_asked()
{
    focus_list();
    select_note(3);
    ModalAnswerer dialogs;
    dialogs
        .then([&](QWidget *question) {
            other->execute("UPDATE notes SET note = 'третья, дописанная в другой копии и "
                           "достаточно длинная, чтобы её начало было обрезано' WHERE id = 3");
            ModalAnswerer::click(QMessageBox::Yes)(question);
        })
        .then(ModalAnswerer::click(QMessageBox::Ok));
    QTest::keyClick(table(), Qt::Key_Delete);
    QVERIFY(dialogs.all_answered());
    QCOMPARE(dialogs.seen[1].title, QString("Ошибка"));
    QCOMPARE(dialogs.seen[1].text, QString("Не удалось удалить заметку!"));
    QVERIFY2(dialogs.seen[1].informative.contains("«третья, дописанная в другой копии"),
             qPrintable(dialogs.seen[1].informative));
    QVERIFY(note(3).startsWith("третья, дописанная"));
    // The list shows the other copy's text already, at the row that was asked about.
    QVERIFY(test::column_texts(table(), 2).at(0).startsWith("третья, дописанная"));
    // Nothing of this window's to take back.
    undo_in_list();
    QCOMPARE(status(), UndoHistory::undone_message({}));
    QVERIFY(test::fts_integrity_problem(*other).isEmpty());
}

void TestOtherCopies::delete_of_a_note_deleted_elsewhere()
{
    focus_list();
    select_note(1);
    other->execute("DELETE FROM notes WHERE id = 1");
    // Nothing left to ask about.
    ModalAnswerer dialogs;
    QTest::keyClick(table(), Qt::Key_Delete);
    QCOMPARE(dialogs.seen.size(), std::size_t(0));
    QCOMPARE(status(), change_texts::already_deleted());
    QCOMPARE(test::column_texts(table(), 2), (QStringList{"третья", "вторая"}));
    // Nothing of this window's to take back: the other user's delete stands.
    undo_in_list();
    QCOMPARE(status(), UndoHistory::undone_message({}));
    QCOMPARE(stored_as(1), QString("gone"));
}

void TestOtherCopies::edit_of_a_note_deleted_before_the_prompt_opens()
{
    focus_list();
    select_note(1);
    other->execute("DELETE FROM notes WHERE id = 1");
    ModalAnswerer dialogs;
    dialogs.then(ModalAnswerer::click(QMessageBox::Ok));
    QTest::keyClick(table(), Qt::Key_F2);
    QVERIFY(dialogs.all_answered());
    // The warning instead of the prompt: nobody types into a note that is not there.
    QCOMPARE(dialogs.seen.size(), std::size_t(1));
    QVERIFY(!dialogs.seen[0].is_input);
    QCOMPARE(dialogs.seen[0].text, QString("Не удалось изменить заметку!"));
    QCOMPARE(dialogs.seen[0].informative, change_texts::edit_of_deleted_note());
    QCOMPARE(test::column_texts(table(), 2), (QStringList{"третья", "вторая"}));
}

void TestOtherCopies::edit_of_a_note_deleted_elsewhere_keeps_the_typed_text()
{
    focus_list();
    select_note(1);
    ModalAnswerer dialogs;
    dialogs
        .then([&](QWidget *prompt) {
            other->execute("DELETE FROM notes WHERE id = 1");
            ModalAnswerer::enter_text("набранный текст")(prompt);
        })
        .then(ModalAnswerer::click(QMessageBox::Ok));
    QTest::keyClick(table(), Qt::Key_F2);
    QVERIFY(dialogs.all_answered());
    QCOMPARE(dialogs.seen[1].text, QString("Не удалось изменить заметку!"));
    // What was typed is in the box, to be selected and copied.
    QVERIFY(dialogs.seen[1].informative.contains("набранный текст"));
    QCOMPARE(status(), change_texts::edit_not_written());
    undo_in_list();
    QCOMPARE(status(), UndoHistory::undone_message({}));
}

void TestOtherCopies::unchanged_text_is_written_without_an_undo_step()
{
    focus_list();
    select_note(2);
    const int before = sqlite3_total_changes(window->connection().handle());
    ModalAnswerer dialogs;
    dialogs.then(ModalAnswerer::enter_text("вторая"));
    QTest::keyClick(table(), Qt::Key_F2);
    QVERIFY(dialogs.all_answered());
    // Written, as an edit always is, but it changed nothing that Ctrl+Z could show.
    QVERIFY(sqlite3_total_changes(window->connection().handle()) > before);
    QCOMPARE(status(), change_texts::text_unchanged());
    undo_in_list();
    QCOMPARE(status(), UndoHistory::undone_message({}));
}

void TestOtherCopies::activation_catches_up_with_another_copy_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("listed"); // the note texts listed after catching up
    QTest::newRow("whole list") << "" << QStringList{"четвёртая", "вторая", "первая, утром"};
    QTest::newRow("a search's result")
        << "первая OR третья OR четвёртая" << QStringList{"четвёртая", "первая, утром"};
}

void TestOtherCopies::activation_catches_up_with_another_copy()
{
    QFETCH(QString, search);
    QFETCH(QStringList, listed);
    window->findChild<QLineEdit *>("search_input")->setText(search);
    // The user selects «вторая» and «первая», «первая» current, then works in another copy.
    focus_list();
    select_note(1);
    if (search.isEmpty())
        table()->selectionModel()->select(table()->model()->index(1, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    other->execute("UPDATE notes SET note = 'первая, утром' WHERE id = 1;"
                   "DELETE FROM notes WHERE id = 3;"
                   "INSERT INTO notes (date, note) VALUES ('2030-01-01 00:00:00', 'четвёртая')");
    test::switch_away_and_back(*window);
    QVERIFY(window->isActiveWindow());

    QCOMPARE(test::column_texts(table(), 2), listed);
    // The same notes selected and current, wherever they now stand.
    QCOMPARE(table()->item(table()->currentRow(), 0)->text(), QString("1"));
    QCOMPARE(selected_ids(), search.isEmpty() ? (QStringList{"1", "2"}) : (QStringList{"1"}));
    QCOMPARE(status(), change_texts::list_caught_up());
    QCOMPARE(window->findChild<QLineEdit *>("search_input")->text(), search);
}

void TestOtherCopies::activation_without_a_change_runs_one_statement()
{
    // Counted as the engine runs them: when nothing changed, coming back costs one pragma.
    test::switch_away_and_back(*window);
    QVERIFY(window->isActiveWindow());
    QStringList statements;
    sqlite3_trace_v2(
        window->connection().handle(), SQLITE_TRACE_STMT,
        [](unsigned, void *context, void *, void *sql) {
            static_cast<QStringList *>(context)->append(static_cast<const char *>(sql));
            return 0;
        },
        &statements);
    const QStringList before = test::column_texts(table(), 2);
    test::switch_away_and_back(*window);
    QVERIFY(window->isActiveWindow());
    sqlite3_trace_v2(window->connection().handle(), 0, nullptr, nullptr);
    QCOMPARE(statements, QStringList{"PRAGMA data_version"});
    QCOMPARE(test::column_texts(table(), 2), before);
    QVERIFY(status() != change_texts::list_caught_up());
}

void TestOtherCopies::open_question_is_not_disturbed_by_catching_up()
{
    // The other copy changes the notebook while the delete question is open, and the window is
    // activated behind it: the list stays as the question found it until the question ends.
    focus_list();
    select_note(2);
    QStringList listed_while_open;
    ModalAnswerer dialogs;
    dialogs.then([&](QWidget *question) {
        other->execute("UPDATE notes SET note = 'третья, чужая' WHERE id = 3");
        window->catch_up();
        listed_while_open = test::column_texts(table(), 2);
        ModalAnswerer::click(QMessageBox::No)(question);
    });
    QTest::keyClick(table(), Qt::Key_Delete);
    QVERIFY(dialogs.all_answered());
    QCOMPARE(listed_while_open, (QStringList{"третья", "вторая", "первая"}));
    // Once the question is gone, the list catches up by itself.
    QTRY_COMPARE(test::column_texts(table(), 2),
                 (QStringList{"третья, чужая", "вторая", "первая"}));
    QCOMPARE(table()->item(table()->currentRow(), 0)->text(), QString("2"));
    QCOMPARE(note(2), QString("вторая"));
}

void TestOtherCopies::undo_brings_back_the_exact_bytes_data()
{
    QTest::addColumn<QString>("value"); // an SQL expression for the stored note
    QTest::addColumn<QString>("command");
    for (const char *command : {"delete", "edit"}) {
        QTest::addRow("BLOB, %s", command) << "X'ff00fe41'" << command;
        QTest::addRow("text that is not UTF-8, %s", command)
            << "CAST(X'd0bfff41' AS TEXT)" << command;
        QTest::addRow("a number, %s", command) << "42" << command;
    }
}

void TestOtherCopies::undo_brings_back_the_exact_bytes()
{
    QFETCH(QString, value);
    QFETCH(QString, command);
    other->execute(("UPDATE notes SET note = " + value + " WHERE id = 2").toUtf8().constData());
    window->load_notes();
    const QString original = stored_as(2);
    focus_list();
    select_note(2);
    ModalAnswerer dialogs;
    if (command == "delete") {
        dialogs.then(ModalAnswerer::click(QMessageBox::Yes));
        QTest::keyClick(table(), Qt::Key_Delete);
    } else {
        dialogs.then(ModalAnswerer::enter_text("новый текст"));
        QTest::keyClick(table(), Qt::Key_F2);
    }
    QVERIFY(dialogs.all_answered());
    QVERIFY(stored_as(2) != original);
    undo_in_list();
    QCOMPARE(stored_as(2), original);
    QVERIFY(test::fts_integrity_problem(*other).isEmpty());
}

QTEST_MAIN(TestOtherCopies)
#include "tst_other_copies.moc"
