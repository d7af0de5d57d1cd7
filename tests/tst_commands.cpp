// The window's commands: adding, clearing, editing and deleting notes, their warnings, and
// writes that fail without losing anything.
#include "notebook/note_text.h"
#include "test_support.h"
#include "window/notebook_app.h"

#include <QElapsedTimer>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

using test::ModalAnswerer;

namespace {

// Titles the window's warnings but not the edit prompt or the delete question, so tests that
// collect several dialogs pick the warnings out by it.
const QString error_title = QStringLiteral("Ошибка");
const QString empty_warning = QStringLiteral("Заметка не может быть пустой!");
// Adding and editing share this limit, but they measure different text: adding trims first,
// editing counts the spaces at the ends too.
const QString length_warning = QStringLiteral("Заметка не может превышать 255 символов!");
// What the user typed or entered when a write failed, which must not be lost.
const QString typed_note = QStringLiteral("не потеряй меня");
const QString edited_note = QStringLiteral("изменённый");

// The unit may be longer than one QChar: an emoji is a surrogate pair, so 255 repeats make a
// string of size 510 that must still count as 255 characters. Zero times gives an empty string.
QString repeated(const QString &unit, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

} // namespace

// Drives a real window over a temporary notebook and compares three things: the dialogs that
// appeared, the rows in the database and the rows in the table. The dialogs are modal, so a button
// click returns only after they are closed; their answers must be queued in a ModalAnswerer before
// the click.
class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void add_refuses_data();
    void add_refuses();
    void add_accepts_data();
    void add_accepts();
    void added_note_is_on_top_with_the_time_of_now();
    void clear_empties_both_fields();
    void edit_stores_the_text_as_entered_data();
    void edit_stores_the_text_as_entered();
    void edit_by_double_click_on_any_cell();
    void edit_that_changes_nothing_data();
    void edit_that_changes_nothing();
    void commands_need_a_selection_data();
    void commands_need_a_selection();
    void delete_asks_first_data();
    void delete_asks_first();
    void delete_answers_by_the_physical_key_data();
    void delete_answers_by_the_physical_key();
    void commands_act_on_a_selected_row();
    // Qt Test finds a function's rows by its name with _data added, so the three tests over the
    // same writing commands each need a slot of their own that forwards to the shared table.
    void failed_writes_lose_nothing_data() { write_commands_data(); }
    void failed_writes_lose_nothing();
    void failed_edit_offers_the_prompt_again();
    void writes_a_trigger_ignores_are_reported_data() { write_commands_data(); }
    void writes_a_trigger_ignores_are_reported();
    void note_field_keeps_the_text_data();
    void note_field_keeps_the_text();
    void edit_prompt_keeps_the_text_data();
    void edit_prompt_keeps_the_text();
    void write_blocked_by_a_lock_costs_one_wait_data() { write_commands_data(); }
    void write_blocked_by_a_lock_costs_one_wait();
    void edit_of_a_note_deleted_elsewhere_is_reported();

private:
    // The widgets are looked up in the window on each call, because init() builds a new window for
    // each test and a kept pointer would dangle.
    QTableWidget *table() const { return test::table_of(*window); }
    QTextEdit *note_input() const { return test::note_input_of(*window); }
    QLineEdit *search() const { return test::search_input_of(*window); }
    void click(const char *button) const { test::click_button(*window, button); }
    // Rows come as "id|date|note", oldest first, while the table shows the newest on top. With two
    // notes, table row 1 is therefore stored()[0].
    QStringList stored() { return test::stored_notes(window->connection()); }
    // Column 2 holds the note's text and column 1 its date. This reads the widget alone, so it
    // shows what the user sees even where the database differs.
    QStringList shown() const { return test::column_texts(table(), 2); }
    void add_notes(const QStringList &texts) { test::add_notes(*window, texts); }
    void verify_single_dialog(const ModalAnswerer &dialogs, const QString &title,
                              const QString &text);
    // The three writing commands and the warning each gives when its write fails.
    static void write_commands_data();
    void run_failing_write(const QString &command, ModalAnswerer &dialogs);

    // Declared before the window so that it is destroyed after it: the window works on this
    // notebook's path.
    std::unique_ptr<test::TempNotebook> notebook;
    std::unique_ptr<NotebookApp> window;
};

// Qt Test runs this before each test function and again before each data row, so a row starts with
// an empty notebook and ids that count from 1.
void TestCommands::init()
{
    notebook = std::make_unique<test::TempNotebook>();
    window = std::make_unique<NotebookApp>(notebook->path());
    window->show();
    // Tests that click on cells take their positions from the table's layout, which is dependable
    // only once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestCommands::cleanup()
{
    // The window goes first, since its connection is still open on the notebook.
    window.reset();
    notebook.reset();
}

// A failed check here returns from this helper only: the test is marked as failed, but the calling
// function runs on to its next line.
void TestCommands::verify_single_dialog(const ModalAnswerer &dialogs, const QString &title,
                                        const QString &text)
{
    // Must come before the two lines that index seen[0], which would read past the end if no
    // dialog had appeared.
    QCOMPARE(dialogs.seen.size(), std::size_t(1));
    QCOMPARE(dialogs.seen[0].title, title);
    QCOMPARE(dialogs.seen[0].text, text);
    QVERIFY(dialogs.all_answered());
}

void TestCommands::add_refuses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning");

    QTest::newRow("empty") << QString() << empty_warning;
    QTest::newRow("spaces, tabs and line breaks") << " \t\n  \n" << empty_warning;
    // Unicode spaces count as blank just as ASCII ones do.
    QTest::newRow("no-break and ideographic spaces")
        << QString::fromUtf8("\u2003\u3000") << empty_warning;
    QTest::newRow("256 letters") << repeated("ж", 256) << length_warning;
    // 259 characters are typed and 256 remain after trimming, one too many. The accepted
    // counterpart trims down to 255.
    QTest::newRow("256 after trimming") << "  " + repeated("a", 256) + "\n" << length_warning;
    QTest::newRow("outside the BMP") << repeated(QString::fromUtf8("😀"), 256) << length_warning;
    // 85 times three characters plus one is 256, so this is refused only if each line break is
    // counted.
    QTest::newRow("line breaks count") << repeated("ab\n", 85) + "a" << length_warning;
    QTest::newRow("a 10,000 character paste") << repeated("вставка ", 1250) << length_warning;
    // Half of a surrogate pair is no character and has no valid UTF-8 form, so it could not be
    // read back as typed.
    QTest::newRow("unpaired surrogate")
        << "broken " + QString(QChar(0xD800)) << "Заметка содержит недопустимые символы!";
}

void TestCommands::add_refuses()
{
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    // A note already present shows that a refusal leaves both the list and the database as they
    // were.
    add_notes({"existing"});

    note_input()->setPlainText(typed);
    ModalAnswerer dialogs;
    dialogs.then(ModalAnswerer::click(QMessageBox::Ok));
    click("add_button");

    verify_single_dialog(dialogs, error_title, warning);
    // The field keeps the refused text untrimmed, so the user can correct it instead of typing it
    // again.
    QCOMPARE(note_input()->toPlainText(), typed);
    QCOMPARE(stored().size(), 1);
    QCOMPARE(shown(), QStringList{"existing"});
}

void TestCommands::add_accepts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    const QString letters = repeated("я", 255);
    QTest::newRow("255 letters") << letters << letters;
    QTest::newRow("255 letters, trimmed") << "  \n\t" + letters + " \n" << letters;
    const QString emoji = repeated(QString::fromUtf8("😀"), 255);
    // 510 UTF-16 units but 255 characters: a limit measured with QString::size() would refuse
    // this.
    QTest::newRow("255 characters outside the BMP") << emoji << emoji;
    // 84 times three characters plus three is 255, exactly the limit.
    const QString lines = repeated("ab\n", 84) + "abc";
    QTest::newRow("inner line breaks kept") << lines << lines;
    // The NUL is appended as a QChar because a string literal converted to QString would end at
    // it.
    const QString odd = QString("nul") + QChar(0) + "ctl\x01\x7f rtl\u200f\u202e end";
    QTest::newRow("NUL, controls and direction marks kept") << odd << odd;
}

void TestCommands::add_accepts()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    note_input()->setPlainText(typed);
    // No answer is queued, as none is expected; the answerer still records any dialog that opens,
    // which the size check then reports.
    ModalAnswerer dialogs;
    click("add_button");

    QCOMPARE(dialogs.seen.size(), std::size_t(0));
    QCOMPARE(note_input()->toPlainText(), QString());
    QCOMPARE(shown(), QStringList{stored});
    // The database is read as well as the table: a cell could show the right text while the stored
    // note was cut, for instance at the NUL.
    QCOMPARE(db::list_notes(window->connection()).front().note, stored);
}

void TestCommands::added_note_is_on_top_with_the_time_of_now()
{
    add_notes({"older"});
    // If this filter were still applied after adding, the new note would be hidden, since it does
    // not contain the word.
    search()->setText("older");

    // The exact stamp cannot be known, as the clock may pass to the next second during the click,
    // so it is held between the times before and after. Stamps written year first and at a fixed
    // width compare as text in time order.
    const QDateTime before = QDateTime::currentDateTime();
    test::type_text(note_input(), "Новая заметка");
    click("add_button");
    const QDateTime after = QDateTime::currentDateTime();

    // The list shows every note after a change, though the search text stays.
    QCOMPARE(shown(), (QStringList{"Новая заметка", "older"}));
    QCOMPARE(search()->text(), QString("older"));
    const QString stamp = table()->item(0, 1)->text();
    QVERIFY2(stamp >= note_text::date_stamp(before) && stamp <= note_text::date_stamp(after),
             qPrintable(stamp));

    // The next one within the same second still goes on top.
    note_input()->setPlainText("ещё одна");
    click("add_button");
    QCOMPARE(shown(), (QStringList{"ещё одна", "Новая заметка", "older"}));
    // An empty string means that the full-text index agrees with the notes.
    QCOMPARE(test::fts_integrity_problem(window->connection()), QString());
}

void TestCommands::clear_empties_both_fields()
{
    add_notes({"first", "second"});
    note_input()->setPlainText("draft");
    search()->setText("first");
    // Checks that the filter is in force before clearing; otherwise the two rows expected later
    // would prove nothing.
    QCOMPARE(shown(), QStringList{"first"});

    ModalAnswerer dialogs;
    click("clear_button");
    // A draft is cleared without any question.
    QCOMPARE(dialogs.seen.size(), std::size_t(0));
    QCOMPARE(note_input()->toPlainText(), QString());
    QCOMPARE(search()->text(), QString());
    QCOMPARE(shown(), (QStringList{"second", "first"}));
    QCOMPARE(stored().size(), 2);
}

void TestCommands::edit_stores_the_text_as_entered_data()
{
    QTest::addColumn<QString>("entered");

    QTest::newRow("new words") << "новый текст заметки";
    // Confirming the prompt without a change is an ordinary edit, with no warning, and the note
    // must still be found by its old word.
    QTest::newRow("unchanged") << "старый текст";
    // 2 + 251 + 2 is 255, the limit itself. Editing does not trim, so the spaces must come back
    // from the database too.
    QTest::newRow("255 with spaces at the ends") << "  " + repeated("q", 251) + "  ";
}

void TestCommands::edit_stores_the_text_as_entered()
{
    QFETCH(QString, entered);
    add_notes({"старый текст", "соседняя"});
    const QStringList before = stored();
    // The newest note is on top, so row 1 is the first one added, with id 1.
    table()->selectRow(1);

    ModalAnswerer dialogs;
    dialogs.then(ModalAnswerer::enter_text(entered));
    click("edit_button");

    QCOMPARE(dialogs.seen.size(), std::size_t(1));
    QVERIFY(dialogs.seen[0].is_input);
    QCOMPARE(dialogs.seen[0].title, QString("Редактировать заметку"));
    QCOMPARE(dialogs.seen[0].text, QString("Введите новую заметку:"));
    QCOMPARE(dialogs.seen[0].value, QString("старый текст"));

    // Same id and date stamp, so the same place in the list.
    QCOMPARE(stored(), (QStringList{"1|2026-01-01 10:00:00|" + entered, before[1]}));
    QCOMPARE(shown(), (QStringList{"соседняя", entered}));
    QCOMPARE(test::fts_integrity_problem(window->connection()), QString());
    // Searching for a word of the old text shows whether the index followed the edit: it may find
    // the note only in the row where that text was entered again.
    search()->setText("старый");
    QCOMPARE(shown(), entered == "старый текст" ? QStringList{entered} : QStringList{});
}

void TestCommands::edit_by_double_click_on_any_cell()
{
    add_notes({"alpha", "beta", "gamma"});
    // Each pass edits the text left by the one before: column 0 opens with "alpha", column 1 with
    // "edited 0", column 2 with "edited 1". The note stays in row 2 because an edit keeps its id
    // and date.
    for (int column = 0; column < 3; ++column) {
        // Drops the selection left by the previous pass, so that the double click has to select
        // the row itself.
        table()->clearSelection();
        ModalAnswerer dialogs;
        dialogs.then(ModalAnswerer::enter_text(QString("edited %1").arg(column)));
        QTableWidget *list = table();
        const QRect cell = list->visualRect(list->model()->index(2, column));
        // A real double click is a click followed by the double-click event.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());

        // The click and the double click together must open one prompt, not two.
        QCOMPARE(dialogs.seen.size(), std::size_t(1));
        QCOMPARE(dialogs.seen[0].value,
                 column == 0 ? QString("alpha") : QString("edited %1").arg(column - 1));
        QCOMPARE(shown().last(), QString("edited %1").arg(column));
    }
    QCOMPARE(stored().first(), QString("1|2026-01-01 10:00:00|edited 2"));
}

void TestCommands::edit_that_changes_nothing_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("warning");

    // The entered text is not used in this row, where the prompt is rejected.
    QTest::newRow("cancelled") << true << "changed" << QString();
    QTest::newRow("empty") << false << QString() << QString();
    // A blank edit is dropped without a word, whereas adding a blank note gives a warning.
    QTest::newRow("blank") << false << " \t " << QString();
    QTest::newRow("256 characters") << false << repeated("w", 256) << length_warning;
    // 256 characters, as the edit is not trimmed. Adding the same text would be accepted, since
    // the trailing space is cut off first.
    QTest::newRow("255 plus a space") << false << repeated("w", 255) + " " << length_warning;
    QTest::newRow("unpaired surrogate")
        << false << "x" + QString(QChar(0xDC00)) << "Заметка содержит недопустимые символы!";
}

void TestCommands::edit_that_changes_nothing()
{
    QFETCH(bool, cancel);
    QFETCH(QString, entered);
    QFETCH(QString, warning);
    add_notes({"keep me"});
    const QStringList before = stored();
    table()->selectRow(0);

    ModalAnswerer dialogs;
    dialogs.then(cancel ? ModalAnswerer::reject() : ModalAnswerer::enter_text(entered));
    if (!warning.isEmpty())
        dialogs.then(ModalAnswerer::click(QMessageBox::Ok));
    click("edit_button");

    // One prompt, and one warning where the text is refused. A refused text does not bring the
    // prompt back; only a failed write does that.
    QCOMPARE(dialogs.seen.size(), std::size_t(warning.isEmpty() ? 1 : 2));
    if (!warning.isEmpty()) {
        QCOMPARE(dialogs.seen[1].title, error_title);
        QCOMPARE(dialogs.seen[1].text, warning);
    }
    QCOMPARE(stored(), before);
    QCOMPARE(shown(), QStringList{"keep me"});
}

void TestCommands::commands_need_a_selection_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("warning");

    QTest::newRow("edit") << "edit_button"
                          << "Выберите заметку для редактирования!";
    QTest::newRow("delete") << "delete_button"
                            << "Выберите заметку для удаления!";
}

void TestCommands::commands_need_a_selection()
{
    QFETCH(QString, button);
    QFETCH(QString, warning);
    add_notes({"one", "two"});
    // A current cell alone is not a selection.
    table()->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
    // Clears the selection but leaves the current cell where it is, which is the very state under
    // test.
    table()->clearSelection();

    ModalAnswerer dialogs;
    dialogs.then(ModalAnswerer::click(QMessageBox::Ok));
    // The temporary byte array lives until the end of the whole statement, so the pointer stays
    // valid during the click.
    click(button.toLatin1().constData());

    verify_single_dialog(dialogs, error_title, warning);
    QCOMPARE(stored().size(), 2);
}

void TestCommands::delete_asks_first_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("key");

    // Return presses the default button, so this row fails if the question ever opens with Yes as
    // its default.
    QTest::newRow("Enter at once means No") << false << int(Qt::Key_Return);
    QTest::newRow("Escape means No") << false << int(Qt::Key_Escape);
    // The key is not used here: the Yes button is clicked instead.
    QTest::newRow("Yes deletes") << true << 0;
}

void TestCommands::delete_asks_first()
{
    QFETCH(bool, yes);
    QFETCH(int, key);
    add_notes({"one", "two", "three"});
    const QStringList before = stored();
    table()->selectRow(1);

    ModalAnswerer dialogs;
    dialogs.then(yes ? ModalAnswerer::click(QMessageBox::Yes) : ModalAnswerer::key(key));
    click("delete_button");

    verify_single_dialog(dialogs, "Подтверждение", "Удалить выбранную заметку?");
    if (yes) {
        // Of the three notes, table row 1 is "two", which is also the middle one in stored order.
        QCOMPARE(stored(), (QStringList{before[0], before[2]}));
        QCOMPARE(shown(), (QStringList{"three", "one"}));
        // A deleted note must leave the search index as well as the table of notes.
        search()->setText("two");
        QCOMPARE(table()->rowCount(), 0);
        QCOMPARE(test::fts_integrity_problem(window->connection()), QString());
    } else {
        QCOMPARE(stored(), before);
        QCOMPARE(shown(), (QStringList{"three", "two", "one"}));
    }
}

void TestCommands::delete_answers_by_the_physical_key_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("scan_code");
    QTest::addColumn<bool>("deleted");

    // Under a Russian layout the Y key types «н» and the N key «т».
    QTest::newRow("Y key, Russian layout") << 0x041d << "н" << 29 << true;
    QTest::newRow("N key, Russian layout") << 0x0422 << "т" << 57 << false;
    QTest::newRow("Y key, with Shift") << 0x041d << "Н" << 29 << true;
    // Neither a key nor a text is sent, so the scan code alone has to give the answer.
    QTest::newRow("the Y key's code alone") << 0 << "" << 29 << true;
    QTest::newRow("the N key's code alone") << 0 << "" << 57 << false;
    // Neither the code nor the letter belongs to Y or N, so the box must stay open and nothing may
    // be deleted.
    QTest::newRow("another Cyrillic letter") << 0x0424 << "ф" << 30 << false;
}

void TestCommands::delete_answers_by_the_physical_key()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, scan_code);
    QFETCH(bool, deleted);
    add_notes({"one", "two"});
    table()->selectRow(0);

    ModalAnswerer dialogs;
    dialogs.then([&](QWidget *box) {
        // As the platform delivers a key: to the focused button, from there to the box.
        QWidget *target = box->focusWidget() ? box->focusWidget() : box;
        // The event is built by hand because the scan code has to be set, which the usual QTest
        // key functions do not offer. sendEvent delivers it at once, so the press is fully handled
        // before the release is sent.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, quint32(scan_code), 0, 0, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, quint32(scan_code), 0, 0, text);
        QApplication::sendEvent(target, &release);
    });
    click("delete_button");
    // A key that answers nothing leaves the question open, and the answerer then closes it:
    // No, as Escape would give it.
    const bool answered = scan_code == 29 || scan_code == 57;
    // The answerer sees a box that stays open a second time, which makes two entries for one
    // question.
    QCOMPARE(dialogs.seen.size(), std::size_t(answered ? 1 : 2));
    QCOMPARE(stored().size(), deleted ? 1 : 2);
}

void TestCommands::commands_act_on_a_selected_row()
{
    add_notes({"one", "two", "three", "four"});
    QTableWidget *list = table();
    auto click_row = [&](int row, Qt::KeyboardModifiers modifiers) {
        const QRect cell = list->visualRect(list->model()->index(row, 2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, cell.center());
    };

    // With several rows selected, only the current row's note goes.
    click_row(0, Qt::NoModifier);
    // The list reads four, three, two, one. Ctrl-click keeps "four" selected and makes "two" the
    // current row, so only "two" may go.
    click_row(2, Qt::ControlModifier);
    QCOMPARE(list->currentRow(), 2);
    ModalAnswerer dialogs;
    dialogs.then(ModalAnswerer::click(QMessageBox::Yes));
    click("delete_button");
    QCOMPARE(shown(), (QStringList{"four", "three", "one"}));

    // Ctrl-click the current row off while another stays selected: the highlighted note is the
    // one the command acts on.
    list->clearSelection();
    click_row(0, Qt::NoModifier);
    click_row(1, Qt::ControlModifier);
    // The second Ctrl-click deselects "three" but leaves it current, so row 0, "four", is the only
    // one highlighted. A command that went by the current row alone would delete "three".
    click_row(1, Qt::ControlModifier);
    QCOMPARE(list->currentRow(), 1);
    QVERIFY(!list->selectionModel()->isRowSelected(1, QModelIndex()));
    dialogs.then(ModalAnswerer::click(QMessageBox::Yes));
    click("delete_button");
    QCOMPARE(shown(), (QStringList{"three", "one"}));
    // The same answerer served both deletions, so its record holds both questions.
    QCOMPARE(dialogs.seen.size(), std::size_t(2));
}

void TestCommands::write_commands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("warning");

    QTest::newRow("add") << "add"
                         << "Не удалось сохранить заметку!";
    QTest::newRow("edit") << "edit"
                          << "Не удалось изменить заметку!";
    QTest::newRow("delete") << "delete"
                            << "Не удалось удалить заметку!";
}

// Edit and delete need a selected row, which the caller provides. The number of dialogs differs by
// command: add has only the failure box, delete asks first and has two, edit has three with its
// prompt at both ends.
void TestCommands::run_failing_write(const QString &command, ModalAnswerer &dialogs)
{
    // Each command as the user gives it, with its failure box answered; an edit's prompt
    // comes back after the failure and is cancelled.
    if (command == "add") {
        note_input()->setPlainText(typed_note);
        dialogs.then(ModalAnswerer::click(QMessageBox::Ok));
        click("add_button");
    } else if (command == "edit") {
        dialogs.then(ModalAnswerer::enter_text(edited_note))
            .then(ModalAnswerer::click(QMessageBox::Ok))
            .then(ModalAnswerer::reject());
        click("edit_button");
    } else {
        dialogs.then(ModalAnswerer::click(QMessageBox::Yes))
            .then(ModalAnswerer::click(QMessageBox::Ok));
        click("delete_button");
    }
}

void TestCommands::failed_writes_lose_nothing()
{
    QFETCH(QString, command);
    QFETCH(QString, warning);
    add_notes({"one", "two"});
    const QStringList before = stored();
    table()->selectRow(0);

    // The engine itself refuses every write on this connection, as it would on a read-only file.
    window->connection().execute("PRAGMA query_only = ON");
    ModalAnswerer dialogs;
    run_failing_write(command, dialogs);

    QVERIFY(dialogs.all_answered());
    // Found by its text and not by position: the failure box is the first dialog for add but the
    // second for edit and delete.
    const auto failure =
        std::find_if(dialogs.seen.begin(), dialogs.seen.end(),
                     [&](const test::SeenDialog &seen) { return seen.text == warning; });
    QVERIFY2(failure != dialogs.seen.end(), "no failure warning was shown");
    QCOMPARE(failure->title, error_title);
    QCOMPARE(failure->informative,
             QString("Записная книжка доступна только для чтения: нет права записи в файл или в "
                     "его папку (attempt to write a readonly database)."));
    QCOMPARE(stored(), before);
    QCOMPARE(shown(), (QStringList{"two", "one"}));
    if (command == "add")
        QCOMPARE(note_input()->toPlainText(), typed_note);

    // Once writes work again, the same command goes through.
    window->connection().execute("PRAGMA query_only = OFF");
    // The note is still in the field, so one more click saves it without retyping; the field is
    // emptied only then.
    if (command == "add") {
        click("add_button");
        QCOMPARE(shown().first(), typed_note);
        QCOMPARE(note_input()->toPlainText(), QString());
    }
}

void TestCommands::failed_edit_offers_the_prompt_again()
{
    add_notes({"original"});
    table()->selectRow(0);
    window->connection().execute("PRAGMA query_only = ON");

    ModalAnswerer dialogs;
    dialogs.then(ModalAnswerer::enter_text("typed with care"))
        .then(ModalAnswerer::click(QMessageBox::Ok))
        .then([this](QWidget *prompt) {
            // The user fixes the cause and confirms the prompt that came back.
            window->connection().execute("PRAGMA query_only = OFF");
            // The prompt is accepted without entering anything, so the text stored at the end can
            // only be what the prompt brought back.
            auto *input = qobject_cast<QInputDialog *>(prompt);
            QVERIFY(input);
            input->accept();
        });
    click("edit_button");

    QCOMPARE(dialogs.seen.size(), std::size_t(3));
    QCOMPARE(dialogs.seen[1].text, QString("Не удалось изменить заметку!"));
    QVERIFY(dialogs.seen[2].is_input);
    // The prompt must return with the text the user entered, not with the note as it is stored.
    QCOMPARE(dialogs.seen[2].value, QString("typed with care"));
    QCOMPARE(shown(), QStringList{"typed with care"});
}

void TestCommands::writes_a_trigger_ignores_are_reported()
{
    QFETCH(QString, command);
    QFETCH(QString, warning);
    add_notes({"one", "two"});
    table()->selectRow(0);
    const QStringList before = stored();

    // A notebook made by hand or by another program can hold a trigger that silently drops a
    // change: the statement succeeds and stores nothing.
    const char *event = command == "add" ? "INSERT" : command == "edit" ? "UPDATE" : "DELETE";
    // RAISE(IGNORE) abandons the change to the row without an error, so success of the statement
    // proves nothing; only the number of changed rows tells.
    const QByteArray trigger = QByteArray("CREATE TRIGGER drop_change BEFORE ") + event +
                               " ON notes BEGIN SELECT RAISE(IGNORE); END";
    // Created after the notes are added, as the INSERT variant would swallow those too.
    window->connection().execute(trigger.constData());
    ModalAnswerer dialogs;
    run_failing_write(command, dialogs);

    QVERIFY(dialogs.all_answered());
    QStringList boxes;
    // The delete question and the edit prompts are recorded here as well, so only the dialogs with
    // the error title are collected.
    for (const test::SeenDialog &seen : dialogs.seen) {
        if (seen.title == error_title) {
            boxes << seen.text;
            QCOMPARE(seen.informative,
                     QString("Записная книжка отклонила изменение: его отменил триггер в файле, "
                             "ничего не сохранено (the statement changed no row)."));
        }
    }
    // Comparing the whole list also rules out a second warning for the same failure.
    QCOMPARE(boxes, QStringList{warning});
    QCOMPARE(stored(), before);
    QCOMPARE(shown(), (QStringList{"two", "one"}));
    if (command == "add")
        QCOMPARE(note_input()->toPlainText(), typed_note);
    else if (command == "edit")
        QCOMPARE(dialogs.seen.back().value, edited_note);
}

void TestCommands::note_field_keeps_the_text_data()
{
    // Each sample begins and ends with a letter, so the trimming done when a note is added cannot
    // remove the character under test.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    // The note field's plain text is what is added: a paragraph break of any kind becomes a
    // line break, and a non-breaking space a plain one. Everything else stays.
    QTest::newRow("line breaks") << "a\nb\n\nc"
                                 << "a\nb\n\nc";
    QTest::newRow("carriage return") << "a\rb"
                                     << "a\nb";
    // The pair must become one line break, not two.
    QTest::newRow("CRLF") << "a\r\nb"
                          << "a\nb";
    QTest::newRow("line separator") << QString("a") + QChar(0x2028) + "b"
                                    << "a\nb";
    QTest::newRow("paragraph separator") << QString("a") + QChar(0x2029) + "b"
                                         << "a\nb";
    QTest::newRow("no-break space") << QString("a") + QChar(0x00a0) + "b"
                                    << "a b";
    QTest::newRow("tab") << "a\tb"
                         << "a\tb";
    QTest::newRow("direction marks and controls")
        << QString("a") + QChar(0x200f) + QChar(0x0007) + QChar(0x200b) + "b"
        << QString("a") + QChar(0x200f) + QChar(0x0007) + QChar(0x200b) + "b";
}

void TestCommands::note_field_keeps_the_text()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // As pasted: the text goes in through the field's own insertion.
    note_input()->insertPlainText(typed);
    click("add_button");
    QCOMPARE(shown(), QStringList{stored});
}

void TestCommands::edit_prompt_keeps_the_text_data()
{
    QTest::addColumn<QString>("entered");

    // The prompt's one-line field hands its text over as it stands.
    QTest::newRow("line breaks") << "a\nb\r\nc\rd";
    QTest::newRow("separators") << QString("a") + QChar(0x2028) + "b" + QChar(0x2029) + "c";
    QTest::newRow("no-break space") << QString("a") + QChar(0x00a0) + "b";
    QTest::newRow("tab and controls") << QString("a\tb") + QChar(0x0007) + QChar(0x200f);
}

void TestCommands::edit_prompt_keeps_the_text()
{
    QFETCH(QString, entered);
    add_notes({"old"});
    table()->selectRow(0);
    ModalAnswerer dialogs;
    dialogs.then(ModalAnswerer::enter_text(entered));
    click("edit_button");
    // The cell must show the characters unchanged too, not only the stored note.
    QCOMPARE(shown(), QStringList{entered});
}

void TestCommands::write_blocked_by_a_lock_costs_one_wait()
{
    QFETCH(QString, command);
    QFETCH(QString, warning);
    add_notes({"one", "two"});
    table()->selectRow(1);
    const QStringList before = stored();

    // Another copy of the program is in the middle of a write that outlasts the wait.
    auto other = db::open_notebook(notebook->path());
    // Taken only after the setup has written and read its notes, since from here on the window's
    // own writes are held up.
    other->execute("BEGIN EXCLUSIVE");
    test::WaitWatcher watcher(*window);
    ModalAnswerer dialogs;
    QElapsedTimer clock;
    clock.start();
    run_failing_write(command, dialogs);
    const qint64 elapsed = clock.elapsed();

    // One wait of the full limit and one box: the list, which nothing changed, is not reloaded
    // behind another wait.
    QVERIFY(dialogs.all_answered());
    QCOMPARE(watcher.waits, 1);
    // The lower bound shows that the full wait took place. Two waits would take at least 10,000
    // ms, so the upper bound of 9,000 leaves room for a slow machine yet still catches a second
    // one.
    QVERIFY2(elapsed >= 5000 && elapsed < 9000, qPrintable(QString::number(elapsed)));
    QStringList boxes;
    for (const test::SeenDialog &seen : dialogs.seen) {
        if (seen.title == error_title) {
            boxes << seen.text;
            QCOMPARE(seen.informative, test::lock_reason());
        }
    }
    QCOMPARE(boxes, QStringList{warning});
    // The cursor said that the window was waiting, and came back afterwards.
    QCOMPARE(watcher.cursors_during, std::vector<int>{Qt::WaitCursor});
    QCOMPARE(watcher.cursors_after, std::vector<int>{-1});
    // Read from the widget, so it cannot wait on the lock; the database itself is compared only
    // after the rollback.
    QCOMPARE(shown(), (QStringList{"two", "one"}));
    // The row selected before the failure stays current, so the user can repeat the command on the
    // same note.
    QCOMPARE(table()->currentRow(), 1);
    if (command == "add")
        QCOMPARE(note_input()->toPlainText(), typed_note);
    else if (command == "edit")
        QCOMPARE(dialogs.seen.back().value, edited_note);

    other->execute("ROLLBACK");
    QCOMPARE(stored(), before);
    if (command == "add") {
        click("add_button");
        QCOMPARE(shown(), (QStringList{typed_note, "two", "one"}));
    }
}

void TestCommands::edit_of_a_note_deleted_elsewhere_is_reported()
{
    add_notes({"one", "two"});
    table()->selectRow(1);

    // While the prompt is open, another copy of the program deletes the note.
    auto other = db::open_notebook(notebook->path());
    ModalAnswerer dialogs;
    dialogs
        .then([&](QWidget *prompt) {
            // Id 1 is "one", the note in row 1 whose prompt is open.
            db::delete_note(*other, 1);
            // An answer is a callable that takes the dialog, so it can be called directly once the
            // note is gone.
            ModalAnswerer::enter_text("too late")(prompt);
        })
        .then(ModalAnswerer::click(QMessageBox::Ok));
    click("edit_button");

    // The prompt does not come back here as it does after other failed edits: there is no note
    // left to save the text to.
    QCOMPARE(dialogs.seen.size(), std::size_t(2));
    QCOMPARE(dialogs.seen[1].title, error_title);
    QCOMPARE(dialogs.seen[1].text, QString("Не удалось изменить заметку!"));
    QVERIFY(!dialogs.seen[1].informative.isEmpty());
    // Unlike after a blocked write, the list is brought up to date, so the vanished note leaves
    // it.
    QCOMPARE(shown(), QStringList{"two"});
    QCOMPARE(stored().size(), 1);
}

// The tests create widgets, which need a full QApplication.
QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
