// Notebooks made elsewhere, by hand or by an attacker: triggers that never end or fill the
// disk, notes of megabytes, queries of thousands of words, error texts in markup. The window
// must answer, store nothing it should not, and lose nothing typed.
#include "database/temp_space.h"
#include "notebook/count_texts.h"
#include "test_support.h"
#include "window/list/hit_delegate.h"
#include "window/list/note_list.h"
#include "window/notebook_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolTip>

#include <sqlite3.h>

using test::ModalAnswerer;

namespace {

// The whole text is compared, so a reworded message in the program must be changed here too. It
// names 30 seconds even though the test using it sets the bound to 200 milliseconds: the wording
// does not follow the limit in force.
const QString runaway_reason = QStringLiteral(
    "Файл записной книжки заставляет это действие выполняться без конца: его триггеры или "
    "представления не завершились за 30 секунд работы процессора, ничего не сохранено "
    "(interrupted).");

// A view that never ends, for triggers to read from.
const char *const endless_view = "CREATE VIEW endless AS WITH RECURSIVE r(x) AS"
                                 " (SELECT 1 UNION ALL SELECT x + 1 FROM r) SELECT x FROM r";

} // namespace

// QtTest calls init before and cleanup after every test, and once per row where a _data function
// gives rows. So a trigger, view or limit set on the connection by one test does not reach the
// next. The temporary space limit is not set through the connection, which is why its test puts it
// back itself.
class TestHostile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void endless_trigger_is_cut_off_data();
    void endless_trigger_is_cut_off();
    void filling_trigger_stops_at_the_growth_bound();
    void long_function_calls_are_refused_data();
    void long_function_calls_are_refused();
    void change_the_file_undoes_is_not_confirmed_data();
    void change_the_file_undoes_is_not_confirmed();
    void temporary_space_is_bounded();
    void ids_at_their_end_are_named();
    void markup_from_the_file_is_shown_as_written();
    void huge_note_is_searched_painted_and_shown();
    void query_of_thousands_of_words_marks_its_hits();
    void limits_and_defensive_mode_are_set();

private:
    QTableWidget *table() const { return test::table_of(*window); }
    QTextEdit *note_input() const { return test::note_input_of(*window); }
    QLineEdit *search() const { return test::search_input_of(*window); }
    NoteList *list() const { return table()->findChild<NoteList *>(); }
    // Reads through the window's own connection, so it shows what the program itself would find in
    // the file. Tests take it before and after a command to prove that nothing was stored.
    QStringList stored() { return test::stored_notes(window->connection()); }
    // Runs one command as a user would: "add" with a typed note, "edit" or "delete" on the
    // first row. The caller's ModalAnswerer answers its dialogs.
    void run_command(const QString &command);

    // The notebook is declared before the window so that the window, which holds a connection to
    // its file, is destroyed first even without cleanup.
    std::unique_ptr<test::TempNotebook> notebook;
    std::unique_ptr<NotebookApp> window;
};

// The notes are added through the window, so its list and the file agree from the start and there
// is a first row to edit or delete. The wait for activation matters to tests that send keys or
// move the focus.
void TestHostile::init()
{
    notebook = std::make_unique<test::TempNotebook>();
    window = test::shown_window(notebook->path());
    test::add_notes(*window, {"первая", "вторая"});
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

// The order matters: the window closes its connection before the notebook under it goes away.
void TestHostile::cleanup()
{
    window.reset();
    notebook.reset();
}

// The dialogs run inside the button click, so their answers must be queued before this is called.
// The text typed for "add" is the one tests look for afterwards, to see that a refused note is
// still in the field. Whatever is neither "add" nor "edit" presses the delete button.
void TestHostile::run_command(const QString &command)
{
    if (command == "add") {
        note_input()->setPlainText("не потеряй меня");
        test::click_button(*window, "add_button");
        return;
    }
    table()->selectRow(0);
    test::click_button(*window, command == "edit" ? "edit_button" : "delete_button");
}

// Each row pairs a command with the SQL event it causes; with another event the trigger would not
// fire and the command would simply succeed.
void TestHostile::endless_trigger_is_cut_off_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("warning");

    QTest::newRow("add") << "add"
                         << "INSERT"
                         << "Не удалось сохранить заметку!";
    QTest::newRow("edit") << "edit"
                          << "UPDATE"
                          << "Не удалось изменить заметку!";
    QTest::newRow("delete") << "delete"
                            << "DELETE"
                            << "Не удалось удалить заметку!";
}

// The trigger counts the rows of a view that has no last row, so the statement can't finish by
// itself and has to be interrupted. The test then checks the message, the typed text and the
// stored notes.
void TestHostile::endless_trigger_is_cut_off()
{
    QFETCH(QString, command);
    QFETCH(QString, event);
    QFETCH(QString, warning);

    auto &conn = window->connection();
    conn.execute(endless_view);
    conn.execute(QString("CREATE TRIGGER forever AFTER %1 ON notes BEGIN"
                         " SELECT count(*) FROM endless; END")
                     .arg(event)
                     .toUtf8()
                     .constData());
    // The bound in force is 30 seconds; a test need not wait that long for the same path.
    conn.set_work_limit(std::chrono::milliseconds(200));
    // Taken once the trigger is in place but before the command, so the comparison at the end
    // covers just what the command did.
    const QStringList before = stored();

    ModalAnswerer dialogs;
    // An edit opens three dialogs: the prompt, the error box, and the prompt again, which is
    // rejected to end the command. A delete asks for confirmation and then shows the error. An add
    // shows the error alone.
    if (command == "edit")
        dialogs.then(ModalAnswerer::enter_text("изменённая"))
            .then(ModalAnswerer::click(QMessageBox::Ok))
            .then(ModalAnswerer::reject());
    else if (command == "delete")
        dialogs.then(ModalAnswerer::click(QMessageBox::Yes))
            .then(ModalAnswerer::click(QMessageBox::Ok));
    else
        dialogs.then(ModalAnswerer::click(QMessageBox::Ok));
    run_command(command);

    QVERIFY(dialogs.all_answered());
    // The place of the error box among the dialogs seen: first for an add, second after the prompt
    // of an edit or the question of a delete.
    const std::size_t box = command == "add" ? 0 : 1;
    QCOMPARE(dialogs.seen[box].text, warning);
    QCOMPARE(dialogs.seen[box].informative, runaway_reason);
    // Only the one box; an edit's prompt comes back with the text entered.
    if (command == "edit")
        QCOMPARE(dialogs.seen[2].value, QString("изменённая"));
    // The expected counts are 3 for an edit, 1 + 1 = 2 for a delete and 0 + 1 = 1 for an add. One
    // more would mean a second error box.
    QCOMPARE(dialogs.seen.size(), command == "edit" ? std::size_t(3) : box + 1);
    if (command == "add")
        QCOMPARE(note_input()->toPlainText(), QString("не потеряй меня"));
    // The usual bound comes back before the notes are read again, so the last comparison does not
    // depend on the short one.
    conn.set_work_limit(std::chrono::milliseconds(30000));
    QCOMPARE(stored(), before);
}

// Left alone, the trigger would write a million blobs of 4000 bytes, about 4 GB. Under a bound of
// 2 MiB it has to stop after some 500 of them, and the whole insert is undone with it.
void TestHostile::filling_trigger_stops_at_the_growth_bound()
{
    auto &conn = window->connection();
    conn.execute(endless_view);
    conn.execute("CREATE TABLE junk (b BLOB)");
    conn.execute("CREATE TRIGGER fill AFTER INSERT ON notes BEGIN"
                 " INSERT INTO junk SELECT randomblob(4000) FROM endless LIMIT 1000000; END");
    const std::int64_t bound = 2 * 1024 * 1024;
    conn.set_growth_limit(bound);
    const qint64 size_before = QFileInfo(notebook->path()).size();
    const QStringList before = stored();

    ModalAnswerer dialogs;
    dialogs.then(ModalAnswerer::click(QMessageBox::Ok));
    run_command("add");

    QVERIFY(dialogs.all_answered());
    QCOMPARE(dialogs.seen.size(), std::size_t(1));
    // The message speaks of 64 MB while the test's bound is 2 MiB, so this text is fixed as well
    // and does not show the limit set here.
    QCOMPARE(dialogs.seen[0].informative,
             QString("Изменение увеличило бы файл записной книжки больше чем на 64 МБ: так "
                     "делает триггер в файле, ничего не сохранено (database or disk is full)."));
    QCOMPARE(note_input()->toPlainText(), QString("не потеряй меня"));
    QCOMPARE(stored(), before);
    // Undoing the rows need not mean that the file never grew, so its size is checked too: it may
    // have grown by the bound at most.
    QVERIFY(QFileInfo(notebook->path()).size() <= size_before + bound);
    // A change of ordinary size goes through under the same bound.
    conn.execute("DROP TRIGGER fill");
    // The refused note is still in the field, so pressing the button again is enough to add it.
    test::click_button(*window, "add_button");
    QCOMPARE(stored().size(), before.size() + 1);
}

// The second column is the function name expected in the error, in lower case even where the SQL
// has it in capitals. The LIKE operator counts as a call of like(), and the last row hides its
// call in a view, so looking at the trigger's own text would not find it.
void TestHostile::long_function_calls_are_refused_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("called");
    // One call of each runs for minutes at lengths well inside the length limit, and the work
    // bound can't look inside one call.
    QTest::newRow("instr of megabytes")
        << "SELECT instr(printf('%.*c', 3000000, 'a'), printf('%.*c', 1500000, 'a') || 'b')"
        << "instr";
    QTest::newRow("replace, in capitals") << "SELECT REPLACE(new.note, 'а', new.note)"
                                          << "replace";
    QTest::newRow("like in a condition")
        << "SELECT 1 WHERE printf('%.*c', 100000, 'a') LIKE '%a%a%a%a%b'"
        << "like";
    QTest::newRow("through a view") << "SELECT * FROM costly"
                                    << "glob";
}

// The view is made for every row though just the last one reads it. Its mere presence must not get
// in the way of the other rows, where the name reported has to be that of the function in the
// trigger.
void TestHostile::long_function_calls_are_refused()
{
    QFETCH(QString, body);
    QFETCH(QString, called);
    auto &conn = window->connection();
    conn.execute("CREATE VIEW costly AS SELECT glob('*a*a*a*b', printf('%.*c', 100000, 'a'))");
    conn.execute(QString("CREATE TRIGGER costly_add AFTER INSERT ON notes BEGIN %1; END")
                     .arg(body)
                     .toUtf8()
                     .constData());
    const QStringList before = stored();
    ModalAnswerer dialogs;
    dialogs.then(ModalAnswerer::click(QMessageBox::Ok));
    // Started after the setup, so it times the command and its dialog, not the making of the
    // trigger.
    QElapsedTimer clock;
    clock.start();
    run_command("add");
    // Refused as the statement is made, long before any bound on its work.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(dialogs.all_answered());
    QCOMPARE(dialogs.seen[0].text, QString("Не удалось сохранить заметку!"));
    QVERIFY2(dialogs.seen[0].informative.startsWith(
                 "Код в самом файле записной книжки вызывает функцию"),
             qPrintable(dialogs.seen[0].informative));
    QVERIFY2(dialogs.seen[0].informative.contains(" calls " + called + "()"),
             qPrintable(dialogs.seen[0].informative));
    QCOMPARE(note_input()->toPlainText(), QString("не потеряй меня"));
    QCOMPARE(stored(), before);
    // The program's own statements use what they like, and so may a trigger of cheap calls.
    conn.execute("DROP TRIGGER costly_add");
    // printf is among the calls allowed here although the costly rows use it too: it is instr,
    // replace, like and glob that get a statement refused.
    conn.execute("CREATE TRIGGER cheap_add AFTER INSERT ON notes BEGIN"
                 " SELECT length(printf('%.*c', 1000, 'a')), upper(new.note); END");
    test::click_button(*window, "add_button");
    QCOMPARE(stored().size(), before.size() + 1);
}

// In these rows the SQL succeeds: no statement fails and no limit is reached. The trigger just
// leaves the notes other than the command meant, so success can't be judged by the absence of an
// SQL error. The delete row puts back the same id, date and text, as if nothing had been deleted.
void TestHostile::change_the_file_undoes_is_not_confirmed_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("warning");

    QTest::newRow("an add the file deletes at once")
        << "add"
        << "AFTER INSERT ON notes BEGIN DELETE FROM notes WHERE id = new.id; END"
        << "Не удалось сохранить заметку!";
    QTest::newRow("an add the file writes over")
        << "add"
        << "AFTER INSERT ON notes BEGIN UPDATE notes SET note = 'чужое' WHERE id = new.id; END"
        << "Не удалось сохранить заметку!";
    QTest::newRow("a delete the file puts back")
        << "delete"
        << "AFTER DELETE ON notes BEGIN INSERT INTO notes (id, date, note)"
           " VALUES (old.id, old.date, old.note); END"
        << "Не удалось удалить заметку!";
    QTest::newRow("an edit the file takes back")
        << "edit"
        << "AFTER UPDATE ON notes BEGIN UPDATE notes SET note = old.note WHERE id = new.id; END"
        << "Не удалось изменить заметку!";
    QTest::newRow("an edit the file deletes")
        << "edit"
        << "AFTER UPDATE ON notes BEGIN DELETE FROM notes WHERE id = new.id; END"
        << "Не удалось изменить заметку!";
}

// Beyond the error box, this checks that no trace of success is left: the status line keeps its
// old text, and Ctrl+Z finds no step to undo.
void TestHostile::change_the_file_undoes_is_not_confirmed()
{
    QFETCH(QString, command);
    QFETCH(QString, trigger);
    QFETCH(QString, warning);
    window->connection().execute(("CREATE TRIGGER undoes " + trigger).toUtf8().constData());
    const QStringList before = stored();
    // Kept to compare after the command. A status that changed would tell the user of something
    // that did not happen.
    const QString status_before = window->findChild<QLabel *>("status_message")->accessibleName();
    ModalAnswerer dialogs;
    if (command == "delete")
        dialogs.then(ModalAnswerer::click(QMessageBox::Yes));
    if (command == "edit")
        dialogs.then(ModalAnswerer::enter_text("новый текст"));
    dialogs.then(ModalAnswerer::click(QMessageBox::Ok));
    // The prompt comes back with what was typed, to be tried again or cancelled.
    if (command == "edit")
        dialogs.then(ModalAnswerer::reject());
    run_command(command);
    QVERIFY(dialogs.all_answered());
    const test::SeenDialog &box = dialogs.seen[command == "add" ? 0 : 1];
    QCOMPARE(box.title, QString("Ошибка"));
    QCOMPARE(box.text, warning);
    QVERIFY2(box.informative.startsWith("Код в самом файле записной книжки (его триггер) "
                                        "отменил или изменил это действие"),
             qPrintable(box.informative));
    if (command == "edit")
        QCOMPARE(dialogs.seen[2].value, QString("новый текст"));
    // Nothing changed, nothing said to be done, and nothing blamed on another copy.
    QCOMPARE(stored(), before);
    if (command == "add")
        QCOMPARE(note_input()->toPlainText(), QString("не потеряй меня"));
    const QString status = window->findChild<QLabel *>("status_message")->accessibleName();
    QCOMPARE(status, status_before);
    // The dialogs took the activation from the window. It and the list's focus are restored so
    // that the key press reaches the list as it would for a user.
    QApplication::setActiveWindow(window.get());
    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY2(window->findChild<QLabel *>("status_message")
                 ->accessibleName()
                 .startsWith("Нечего отменять"),
             qPrintable(window->findChild<QLabel *>("status_message")->accessibleName()));
    // Checked a second time because Ctrl+Z came in between: undoing a change that never took hold
    // could itself have altered the notes.
    QCOMPARE(stored(), before);
}

// With the two notes from init, the 3000 made here and the one being added, the join has 3003 ×
// 3003 rows, about nine million. Their distinct texts can't fit in the 8 MiB allowed, so the add
// must fail while the notebook file itself stays the same size.
void TestHostile::temporary_space_is_bounded()
{
    // A DISTINCT over a cross join of the notes: a temporary index of a billion bytes.
    auto &conn = window->connection();
    {
        // One transaction for the 3000 rows, committed before the trigger is made.
        db::WriteTransaction many(conn);
        conn.execute("WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r"
                     " WHERE x < 3000) INSERT INTO notes (date, note)"
                     " SELECT '2026-01-01 00:00:00', 'заметка номер ' || x FROM r");
        many.commit();
    }
    // The rows went in by SQL, past the window, so its list has to be read again.
    window->load_notes();
    // Made only after the bulk insert; otherwise the join would run for each of those 3000 rows.
    conn.execute("CREATE TRIGGER spread AFTER INSERT ON notes BEGIN SELECT count(*) FROM"
                 " (SELECT DISTINCT a.note || b.note FROM notes a, notes b); END");
    const std::int64_t bound = 8 * 1024 * 1024;
    // This limit is set by a free function, not on the connection, so a new window would not reset
    // it. The old value is kept to be put back.
    const std::int64_t previous = temp_space::limit();
    temp_space::set_limit(bound);
    const QStringList before = stored();
    const qint64 size_before = QFileInfo(notebook->path()).size();

    ModalAnswerer dialogs;
    dialogs.then(ModalAnswerer::click(QMessageBox::Ok));
    run_command("add");
    // Put back before the first check: a failing QVERIFY or QCOMPARE returns from the function at
    // once, and the small limit would stay in force for the tests that follow.
    temp_space::set_limit(previous);

    QVERIFY(dialogs.all_answered());
    QCOMPARE(dialogs.seen[0].informative,
             QString("Действию понадобилось больше временного места на диске, чем разрешено "
                     "(256 МБ или вдвое больше размера записной книжки), ничего не сохранено "
                     "(database or disk is full)."));
    QVERIFY2(temp_space::peak() <= bound, qPrintable(QString::number(temp_space::peak())));
    QCOMPARE(note_input()->toPlainText(), QString("не потеряй меня"));
    QCOMPARE(stored(), before);
    // Not the file's growth: the file stayed as it was.
    QCOMPARE(QFileInfo(notebook->path()).size(), size_before);
}

// The id stored is 2^63 − 1, the largest SQLite can hold, so there is no next one. SQLite reports
// this with the same "database or disk is full" as the growth and temporary space bounds, and the
// window has to tell the three causes apart.
void TestHostile::ids_at_their_end_are_named()
{
    window->connection().execute("INSERT INTO notes (id, date, note) VALUES"
                                 " (9223372036854775807, '2026-01-01 11:00:00', 'последняя')");
    const QStringList before = stored();
    ModalAnswerer dialogs;
    dialogs.then(ModalAnswerer::click(QMessageBox::Ok));
    run_command("add");
    QCOMPARE(dialogs.seen.size(), std::size_t(1));
    QCOMPARE(dialogs.seen[0].informative,
             QString("В записной книжке не осталось номеров для новых заметок (database or "
                     "disk is full)."));
    QCOMPARE(stored(), before);
}

// RAISE(ABORT, ...) makes the trigger's own text the error message, which is how markup from the
// file gets into the box.
void TestHostile::markup_from_the_file_is_shown_as_written()
{
    const QString markup = "<h1>Внимание</h1><a href=\"http://example.com\">ссылка</a>";
    window->connection().execute(
        QString("CREATE TRIGGER loud BEFORE INSERT ON notes BEGIN SELECT RAISE(ABORT, '%1'); END")
            .arg(markup)
            .toUtf8()
            .constData());
    ModalAnswerer dialogs;
    // Both formats start as rich text, the opposite of what is expected, so the comparisons also
    // fail if the callback never runs.
    Qt::TextFormat text_format = Qt::RichText;
    Qt::TextFormat informative_format = Qt::RichText;
    QString shown;
    // The labels are looked up by the object names Qt gives them inside QMessageBox. Their formats
    // and text are copied out while the box is open, and the click on Ok comes last because it
    // closes the box.
    dialogs.then([&](QWidget *box) {
        const auto *label = box->findChild<QLabel *>("qt_msgbox_label");
        const auto *details = box->findChild<QLabel *>("qt_msgbox_informativelabel");
        QVERIFY(label && details);
        text_format = label->textFormat();
        informative_format = details->textFormat();
        shown = details->text();
        ModalAnswerer::click(QMessageBox::Ok)(box);
    });
    run_command("add");
    QVERIFY(dialogs.all_answered());
    QCOMPARE(text_format, Qt::PlainText);
    QCOMPARE(informative_format, Qt::PlainText);
    QVERIFY2(shown.contains(markup), qPrintable(shown));
}

// The note has 6 × 850000 + 14 = 5100014 characters. It is followed through the search, the text
// drawn in the cell, the marks on it, and the tooltip; each must cope without cutting the stored
// note.
void TestHostile::huge_note_is_searched_painted_and_shown()
{
    // Five million characters with the word sought near the end: past the width at which Qt's
    // text measures overflow.
    const QString huge = QString("слово ").repeated(850000) + "иголка в стоге";
    db::insert_note(window->connection(), "2026-01-01 12:00:00", huge);
    window->load_notes();
    test::type_text(search(), "иголка");
    QCOMPARE(table()->rowCount(), 1);

    const QModelIndex index = table()->model()->index(0, 2);
    // The option is filled by hand as a view does before painting, so the delegate can be asked
    // for its text with the cell's real width and font.
    QStyleOptionViewItem option;
    option.initFrom(table()->viewport());
    option.widget = table();
    option.rect = table()->visualRect(index);
    option.font = table()->font();
    option.fontMetrics = table()->fontMetrics();
    const QString drawn = list()->hit_delegate()->display_text(option, index);
    // The part around the hit, not the note's start.
    QVERIFY2(drawn.startsWith(QChar(0x2026)) && drawn.contains("иголка"), qPrintable(drawn));
    // What is laid out at all is a few thousand characters, with the hit marked where it
    // stands in them, never the whole note.
    const QVector<search_hits::Span> hits = search_hits::Query::parse("иголка").hits(huge);
    QCOMPARE(hits.size(), 1);
    const HitDelegate::Line part = HitDelegate::drawn_part(huge, hits);
    QVERIFY2(part.text.size() <= 4002, qPrintable(QString::number(part.text.size())));
    QCOMPARE(part.marks.size(), 1);
    // A mark counts from the start of the drawn part, not of the note, where the same word stands
    // more than five million characters in. Cutting the word out by the mark proves that the
    // positions were shifted.
    QCOMPARE(part.text.mid(part.marks[0].start, part.marks[0].end - part.marks[0].start),
             QString("иголка"));
    QVERIFY(!table()->viewport()->grab().isNull());

    // The tooltip: the beginning, and how much more there is.
    const QString tooltip = NoteList::tooltip_text(huge);
    // The tooltip shows 2000 characters of the note and counts the rest: 5100014 − 2000 = 5098014,
    // written the way count_texts formats numbers.
    QVERIFY(tooltip.size() < 20000);
    QVERIFY2(
        tooltip.contains(QString("… ещё %1 символов").arg(count_texts::number(huge.size() - 2000))),
        qPrintable(tooltip.right(100)));
    const QRect cell = table()->visualRect(index);
    QHelpEvent event(QEvent::ToolTip, cell.center(),
                     table()->viewport()->mapToGlobal(cell.center()));
    // Sent straight to the viewport and handled before the call returns, so the tooltip can be
    // checked at once, without a hover delay.
    QApplication::sendEvent(table()->viewport(), &event);
    QVERIFY(QToolTip::isVisible());
    QToolTip::hideText();
    // The item still holds the whole note.
    QCOMPARE(table()->item(0, 2)->text().size(), huge.size());
}

// Many of the words are beginnings of others, as w4 is of w49 and w4999. Still one span is
// expected for each word of the note: 5000 and the repeated one, 5001 in all.
void TestHostile::query_of_thousands_of_words_marks_its_hits()
{
    QStringList words;
    for (int i = 0; i < 5000; ++i)
        words << QString("w%1").arg(i);
    // A note that holds every word, the last one twice.
    const QString note = words.join(' ') + " w4999";
    const search_hits::Query query = search_hits::Query::parse(words.join(' '));
    QVERIFY(query.is_valid());
    const QVector<search_hits::Span> hits = query.hits(note);
    QCOMPARE(hits.size(), 5001);
    // The last span must cover the whole word, not just a shorter query word that it begins with.
    QCOMPARE(note.mid(hits.last().start, hits.last().end - hits.last().start), QString("w4999"));

    // And through the window: the list paints the row.
    db::insert_note(window->connection(), "2026-01-01 12:00:00", note);
    window->load_notes();
    // Set in one go, not typed key by key. The query is 28889 characters long, under the 32767
    // that a QLineEdit takes by default; a thousand more such words would pass that and be cut
    // off.
    search()->setText(words.join(' '));
    QCOMPARE(table()->rowCount(), 1);
    QVERIFY(!table()->viewport()->grab().isNull());
}

void TestHostile::limits_and_defensive_mode_are_set()
{
    sqlite3 *handle = window->connection().handle();
    // A new value of −1 makes sqlite3_limit return the current limit and leave it unchanged, so
    // the test reads the settings without disturbing them.
    QCOMPARE(sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, -1), 64 * 1024 * 1024);
    QCOMPARE(sqlite3_limit(handle, SQLITE_LIMIT_TRIGGER_DEPTH, -1), 10);
    int defensive = 0;
    // Here too −1 only asks: the current state is written to the variable, which starts at 0 so
    // that a call that fills in nothing fails the check.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
    QCOMPARE(defensive, 1);
    // Defensive mode keeps SQL away from the index's own tables; the index still works.
    QVERIFY_EXCEPTION_THROWN(window->connection().execute("DELETE FROM notes_fts_data"), db::Error);
    // The search must still find the note after the refused delete, which shows that the index
    // kept its contents.
    QCOMPARE(db::find_notes(window->connection(), "первая").size(), std::size_t(1));
    QCOMPARE(test::fts_integrity_problem(window->connection()), QString());
}

// Makes the QApplication the widgets need and runs the private slots. The moc output is included
// below it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
