// What a screen reader is told without the focus moving: each command's and each search's
// result as the status bar says it, the current note when the list gets the focus, the key
// help once, and a place in the list after a delete of its last row. The window's announcer
// keeps the last text it said; the real screen reader is heard in tests/e2e/run-screen-reader.
#include "notebook/spoken_text.h"
#include "test_support.h"
#include "window/accessible_ids.h"
#include "window/list/note_list.h"
#include "window/notebook_app.h"
#include "window/status/announcer.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <memory>
#include <utility>

using test::ModalAnswerer;

class TestSpoken : public QObject, test::WindowSuite
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void every_result_is_said_data();
    void every_result_is_said();
    void current_note_is_said_on_entering_the_list();
    void key_help_is_said_once();
    void delete_of_the_last_row_keeps_a_place();
    void status_bar_parts_have_names();
    void status_bar_reads_its_two_texts();
    void fields_give_their_text_whole();
    void buttons_say_their_keys_not_their_name_again();
    void a_new_dialog_takes_no_old_number();
    void standard_buttons_are_named_in_russian();
    void copying_says_what_was_copied();
    void down_on_the_last_row_says_so();
    void opening_says_the_count_and_the_focus();

private:
    QTableWidget *table() const { return test::table_of(*window); }
    QString said() const { return window->findChild<Announcer *>()->text(); }
    // The window given the focus back through the platform, as the window system does after a
    // dialog, then the list.
    void focus_list()
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        table()->setFocus(Qt::OtherFocusReason);
    }
};

void TestSpoken::init()
{
    QVERIFY(open_window({"купить молоко", "позвонить маме", "третья"}));
}

void TestSpoken::cleanup()
{
    close_window();
}

void TestSpoken::every_result_is_said_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("heard");
    // As a Russian voice says them: no «», keys in Russian words.
    QTest::newRow("add") << "add"
                         << "Добавлена новая заметка. Заметок: 4.";
    QTest::newRow("delete") << "delete"
                            << "Удалена третья. Контрол Зет в списке — вернуть. Заметок: 2.";
    QTest::newRow("edit") << "edit"
                          << "Изменена другой текст. Контрол Зет в списке — вернуть. Заметок: 3.";
    QTest::newRow("undo") << "undo"
                          << "Заметка возвращена: третья. Заметок: 3.";
    QTest::newRow("a search that finds notes") << "search молоко"
                                               << "Найдено: 1 из 3.";
    // A few words of what the empty list says, one sentence a key: the whole explanation
    // is the list's description.
    QTest::newRow("a search that finds nothing")
        << "search кефир"
        << "Найдено: 0 из 3. По запросу кефир, ничего не найдено.";
    QTest::newRow("the beginning of a word, being typed") << "search моло"
                                                          << "Найдено: 0 из 3. Энтер — молоко.";
    QTest::newRow("the beginning of words") << "search м"
                                            << "Найдено: 0 из 3. Энтер — слова на м.";
    QTest::newRow("a typo") << "search малоко"
                            << "Найдено: 0 из 3. Энтер — молоко.";
    QTest::newRow("a word, then the beginning of words")
        << "search молоко м"
        << "Найдено: 0 из 3. Энтер — молоко и слова на м.";
    QTest::newRow("Очистить") << "clear"
                              << "Заметок: 3.";
}

void TestSpoken::every_result_is_said()
{
    QFETCH(QString, command);
    QFETCH(QString, heard);
    ModalAnswerer dialogs;
    auto *search = test::search_input_of(*window);
    if (command == "add") {
        test::note_input_of(*window)->setPlainText("новая заметка");
        QTest::keyClick(test::note_input_of(*window), Qt::Key_Return, Qt::ControlModifier);
    } else if (command == "delete" || command == "undo") {
        focus_list();
        table()->selectRow(0);
        dialogs.then(ModalAnswerer::click(QMessageBox::Yes));
        QTest::keyClick(table(), Qt::Key_Delete);
        if (command == "undo") {
            // The delete's result is said once the focus is back in the list.
            focus_list();
            QCoreApplication::processEvents();
            QVERIFY(said().startsWith("Удалена третья"));
            QTest::keyClick(table(), Qt::Key_Z, Qt::ControlModifier);
        }
    } else if (command == "edit") {
        focus_list();
        table()->selectRow(1);
        dialogs.then(ModalAnswerer::enter_text("другой текст"));
        QTest::keyClick(table(), Qt::Key_F2);
    } else if (command.startsWith("search ")) {
        search->setFocus();
        test::type_text(search, command.mid(7));
    } else {
        search->setText("молоко");
        test::click_button(*window, "clear_button");
    }
    QVERIFY(dialogs.all_answered());
    QCOMPARE(said(), heard);
}

void TestSpoken::current_note_is_said_on_entering_the_list()
{
    // Tab from the search field: the first note becomes current, and is said, text first.
    auto *search = test::search_input_of(*window);
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Tab);
    QVERIFY(table()->hasFocus());
    QCoreApplication::processEvents();
    QCOMPARE(said(), "третья. 1 января 2026 года, 10:00. номер 3");

    // Back from a dialog: the note the dialog was about, now current again.
    table()->selectRow(2);
    ModalAnswerer dialogs;
    dialogs.then(ModalAnswerer::click(QMessageBox::No));
    QTest::keyClick(table(), Qt::Key_Delete);
    QVERIFY(dialogs.all_answered());
    focus_list();
    QCoreApplication::processEvents();
    QCOMPARE(said(), "купить молоко. 1 января 2026 года, 10:00. номер 1");
}

void TestSpoken::key_help_is_said_once()
{
    QCOMPARE(table()->accessibleDescription(), spoken_text::for_the_ear(NoteList::keys_help()));
    focus_list();
    test::search_input_of(*window)->setFocus();
    // Heard whole once; from then on seconds, not half a minute.
    QCOMPARE(table()->accessibleDescription(),
             spoken_text::for_the_ear(NoteList::keys_help_short()));
    QVERIFY(NoteList::keys_help_short().size() < NoteList::keys_help().size() / 4);
}

void TestSpoken::delete_of_the_last_row_keeps_a_place()
{
    focus_list();
    table()->selectRow(2);
    ModalAnswerer dialogs;
    dialogs.then(ModalAnswerer::click(QMessageBox::Yes));
    QTest::keyClick(table(), Qt::Key_Delete);
    QVERIFY(dialogs.all_answered());
    // The row above is current and selected, and Enter acts on it.
    QCOMPARE(table()->currentRow(), 1);
    QVERIFY(table()->selectionModel()->isRowSelected(1, QModelIndex()));
    dialogs.then(ModalAnswerer::reject());
    focus_list();
    QTest::keyClick(table(), Qt::Key_Return);
    QVERIFY(dialogs.all_answered());
    QVERIFY(dialogs.seen[1].is_input);
    QCOMPARE(dialogs.seen[1].value, QString("позвонить маме"));
}

void TestSpoken::status_bar_parts_have_names()
{
    QStatusBar *bar = window->statusBar();
    QVERIFY(!bar->accessibleName().isEmpty());
    for (QWidget *part : bar->findChildren<QWidget *>()) {
        if (part->isVisible())
            QVERIFY2(!part->accessibleName().isEmpty(), part->metaObject()->className());
    }
}

void TestSpoken::status_bar_reads_its_two_texts()
{
    // What Orca reads as the bar's text is its children: the message and the count, not the
    // size grip between them.
    test::click_button(*window, "clear_button");
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(window->statusBar());
    QVERIFY(bar);
    QCOMPARE(bar->role(), QAccessible::StatusBar);
    QStringList parts;
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface *part = bar->child(i);
        QVERIFY(part);
        QCOMPARE(bar->indexOfChild(part), i);
        QCOMPARE(part->parent()->object(), window->statusBar());
        parts << part->text(QAccessible::Name);
    }
    QCOMPARE(parts, (QStringList{"Сообщений нет", "Заметок: 3"}));
    QVERIFY(window->statusBar()->findChild<QSizeGrip *>());

    // What is said without the focus moving comes from the bar: Orca then says no
    // «уведомление» before it.
    QAccessibleInterface *announced = nullptr;
    for (QObject *child : window->findChild<Announcer *>()->children())
        if (auto *iface = QAccessible::queryAccessibleInterface(child))
            if (iface->text(QAccessible::Name) == said())
                announced = iface;
    QVERIFY(announced);
    QCOMPARE(announced->parent()->object(), window->statusBar());
    QCOMPARE(bar->indexOfChild(announced), -1);
}

void TestSpoken::fields_give_their_text_whole()
{
    // Qt 5's own interface gave an empty range of attributes at every offset, and Orca then
    // read a selection without its last letter.
    auto *search = test::search_input_of(*window);
    search->setText("молоко");
    search->selectAll();
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(search);
    QVERIFY(field);
    QAccessibleTextInterface *text = field->textInterface();
    QVERIFY(text);
    QCOMPARE(field->role(), QAccessible::EditableText);
    QCOMPARE(field->text(QAccessible::Name), QString("Поиск"));
    QCOMPARE(field->text(QAccessible::Value), QString("молоко"));
    QVERIFY(field->state().editable);
    QCOMPARE(text->characterCount(), 6);
    for (int offset : {0, 3, 5}) {
        int start = -1;
        int end = -1;
        text->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, 6);
    }
    int start = -1;
    int end = -1;
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(text->text(start, end), QString("молоко"));
    text->setSelection(0, 2, 4);
    QCOMPARE(search->selectedText(), QString("ло"));
    text->removeSelection(0);
    QVERIFY(!search->hasSelectedText());
    QCOMPARE(text->selectionCount(), 0);
    field->editableTextInterface()->replaceText(0, 2, "ку");
    QCOMPARE(search->text(), QString("кулоко"));
}

void TestSpoken::buttons_say_their_keys_not_their_name_again()
{
    const auto description = [&](const char *name) {
        return window->findChild<QPushButton *>(name)->accessibleDescription();
    };
    QCOMPARE(description("add_button"), QString("Контрол Энтер"));
    QCOMPARE(description("delete_button"), QString("Удалить выбранную заметку (Делит)"));
    QCOMPARE(description("edit_button"),
             QString("Изменить выбранную заметку (Энтер, Эф два или двойной щелчок по строке)"));
    QCOMPARE(description("clear_button"), QString("Очистить оба поля: заметку и поиск"));
}

void TestSpoken::a_new_dialog_takes_no_old_number()
{
    const auto new_label = [] {
        auto label = std::make_unique<QLabel>();
        const QAccessible::Id id =
            QAccessible::uniqueId(QAccessible::queryAccessibleInterface(label.get()));
        return std::make_pair(std::move(label), id);
    };
    // What a screen reader met: the next object made after the last one went takes its number.
    auto [gone, gone_id] = new_label();
    gone.reset();
    auto [after, after_id] = new_label();
    QCOMPARE(after_id, gone_id);
    after.reset();
    // Set aside before a dialog is built, the number stays with an object nobody sees.
    accessible_ids::set_aside_last();
    auto [fresh, fresh_id] = new_label();
    QVERIFY(fresh_id != after_id);
}

void TestSpoken::standard_buttons_are_named_in_russian()
{
    // What a screen reader hears of the delete question's and a warning's buttons; their
    // labels on the screen stay Qt's own.
    QStringList names;
    QStringList labels;
    const auto record_then = [&](QMessageBox::StandardButton answer) {
        return [&, answer](QWidget *modal) {
            for (auto *box : modal->findChildren<QDialogButtonBox *>()) {
                for (QAbstractButton *button : box->buttons()) {
                    names << button->accessibleName();
                    labels << button->text();
                }
            }
            ModalAnswerer::click(answer)(modal);
        };
    };
    focus_list();
    table()->selectRow(0);
    {
        ModalAnswerer question;
        question.then(record_then(QMessageBox::No));
        QTest::keyClick(table(), Qt::Key_Delete);
        QVERIFY(question.all_answered());
    }
    names.sort();
    labels.sort();
    QCOMPARE(names, QStringList({"Да", "Нет"}));
    QCOMPARE(labels, QStringList({"&No", "&Yes"}));

    names.clear();
    labels.clear();
    // A warning: edit with nothing selected.
    table()->selectionModel()->clear();
    ModalAnswerer warning;
    warning.then(record_then(QMessageBox::Ok));
    test::click_button(*window, "edit_button");
    QVERIFY(warning.all_answered());
    QCOMPARE(names, QStringList{"ОК"});
    QCOMPARE(labels, QStringList{"OK"});
}

void TestSpoken::copying_says_what_was_copied()
{
    focus_list();
    table()->setCurrentCell(0, 1);
    QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("третья"));
    QCOMPARE(said(), QString("Скопировано: третья."));
}

void TestSpoken::down_on_the_last_row_says_so()
{
    focus_list();
    table()->setCurrentCell(table()->rowCount() - 1, 0);
    QCoreApplication::processEvents();
    QTest::keyClick(table(), Qt::Key_Down);
    QCOMPARE(table()->currentRow(), table()->rowCount() - 1);
    QCOMPARE(said(), QString("Последняя заметка в списке."));
}

void TestSpoken::opening_says_the_count_and_the_focus()
{
    close_window();
    notebook = std::make_unique<test::TempNotebook>();
    {
        auto conn = db::open_notebook(notebook->path());
        db::create_database(*conn);
        test::store_notes(*conn, {"первая", "вторая", "третья"});
    }
    window = test::shown_window(notebook->path());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCoreApplication::processEvents();
    QCOMPARE(said(), QString("Заметок: 3. Фокус в поле Новая заметка."));
}

QTEST_MAIN(TestSpoken)
#include "tst_spoken.moc"
