// Another program replaces, moves or truncates notebook.db while the window has it open: a
// change refused for that names the cause, the window follows the file now at the path when the
// user comes back to it (checked as at start, the old file's undo steps forgotten), and a
// refresh that failed never says the list was brought up to date.
#include "database/notebook_db.h"
#include "notebook/change_texts.h"
#include "notebook/undo_history.h"
#include "test_support.h"
#include "window/notebook_app.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <cstdio>

using test::ModalAnswerer;

namespace {

const QString moved_reason = QStringLiteral(
    "Файл записной книжки перемещён или заменён другой программой: изменение не сохранено, а "
    "список будет прочитан из файла, который теперь на его месте");

QByteArray contents_of(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestFileUnderWindow : public QObject, test::WindowSuite
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void a_change_to_a_replaced_file_names_the_cause_data();
    void a_change_to_a_replaced_file_names_the_cause();
    void coming_back_opens_the_file_now_at_the_path();
    void a_file_moved_away_leaves_an_empty_notebook();
    void another_programs_file_in_its_place_is_refused_untouched();
    void a_refresh_that_failed_says_so();

private:
    QTableWidget *table() const { return test::table_of(*window); }
    QString status() const
    {
        return window->findChild<QLabel *>("status_message")->accessibleName();
    }
    // A notebook of notes made beside the window's, then renamed over it, as a sync tool or
    // a restore from a backup does.
    void replace_with_notebook_of(const QStringList &notes);
    void replace_with(const QString &made);
};

void TestFileUnderWindow::init()
{
    QVERIFY(open_window({"старая первая", "старая вторая"}));
}

void TestFileUnderWindow::cleanup()
{
    close_window();
}

void TestFileUnderWindow::replace_with_notebook_of(const QStringList &notes)
{
    const QString made = notebook->dir() + "/restored.db";
    {
        auto conn = db::open_notebook(made);
        db::create_database(*conn);
        test::store_notes(*conn, notes);
    }
    replace_with(made);
}

void TestFileUnderWindow::replace_with(const QString &made)
{
    QCOMPARE(std::rename(made.toUtf8().constData(), notebook->path().toUtf8().constData()), 0);
    QVERIFY(window->connection().file_has_moved());
}

void TestFileUnderWindow::a_change_to_a_replaced_file_names_the_cause_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::newRow("add") << "add"
                         << "Не удалось сохранить заметку!";
    QTest::newRow("delete") << "delete"
                            << "Не удалось удалить заметку!";
}

void TestFileUnderWindow::a_change_to_a_replaced_file_names_the_cause()
{
    QFETCH(QString, command);
    QFETCH(QString, title);
    replace_with_notebook_of({"новая"});
    const QByteArray replaced = contents_of(notebook->path());
    ModalAnswerer dialogs;
    if (command == "add") {
        test::note_input_of(*window)->setPlainText("набранная заметка");
        dialogs.then(ModalAnswerer::click(QMessageBox::Ok));
        test::click_button(*window, "add_button");
        // What was typed stays to be added again.
        QCOMPARE(test::note_input_of(*window)->toPlainText(), QString("набранная заметка"));
    } else {
        table()->selectRow(0);
        dialogs.then(ModalAnswerer::click(QMessageBox::Yes))
            .then(ModalAnswerer::click(QMessageBox::Ok));
        test::click_button(*window, "delete_button");
    }
    QVERIFY(dialogs.all_answered());
    const test::SeenDialog &failure = dialogs.seen.back();
    QCOMPARE(failure.text, title);
    QCOMPARE(failure.informative.left(moved_reason.size()), moved_reason);
    QCOMPARE(contents_of(notebook->path()), replaced);
    // Once the box is closed, the window opens the file now at the path.
    QCoreApplication::processEvents();
    QCOMPARE(test::column_texts(table(), 2), QStringList{"новая"});
}

void TestFileUnderWindow::coming_back_opens_the_file_now_at_the_path()
{
    // A delete in the old file, which Ctrl+Z must not try on the new one.
    table()->selectRow(0);
    {
        ModalAnswerer dialogs;
        dialogs.then(ModalAnswerer::click(QMessageBox::Yes));
        test::click_button(*window, "delete_button");
        QVERIFY(dialogs.all_answered());
    }
    replace_with_notebook_of({"новая первая", "новая вторая", "новая третья"});
    test::switch_away_and_back(*window);
    QCOMPARE(test::column_texts(table(), 2),
             QStringList({"новая третья", "новая вторая", "новая первая"}));
    QCOMPARE(status(), change_texts::file_replaced(false));

    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(status(), UndoHistory::undone_message({}));
    // New notes go into the file at the path.
    test::note_input_of(*window)->setPlainText("добавлена после");
    test::click_button(*window, "add_button");
    auto reader = db::open_notebook(notebook->path());
    QCOMPARE(test::stored_notes(*reader).size(), 4);
    QVERIFY(test::stored_notes(*reader).last().endsWith("|добавлена после"));
}

void TestFileUnderWindow::a_file_moved_away_leaves_an_empty_notebook()
{
    const QString elsewhere = notebook->dir() + "/backup.db";
    QCOMPARE(std::rename(notebook->path().toUtf8().constData(), elsewhere.toUtf8().constData()), 0);
    const QByteArray moved = contents_of(elsewhere);
    test::switch_away_and_back(*window);
    QCOMPARE(table()->rowCount(), 0);
    QCOMPARE(status(), change_texts::file_replaced(true));
    QVERIFY(QFile::exists(notebook->path()));
    QCOMPARE(contents_of(elsewhere), moved);
}

void TestFileUnderWindow::another_programs_file_in_its_place_is_refused_untouched()
{
    const QString made = notebook->dir() + "/other.db";
    {
        db::Connection other(made);
        other.execute("CREATE TABLE notes (title TEXT, body TEXT);"
                      "INSERT INTO notes VALUES ('чужая', 'запись')");
    }
    replace_with(made);
    const QByteArray foreign = contents_of(notebook->path());
    {
        ModalAnswerer dialogs;
        dialogs.then(ModalAnswerer::click(QMessageBox::Ok));
        test::switch_away_and_back(*window);
        QVERIFY(dialogs.all_answered());
        QCOMPARE(dialogs.seen.size(), std::size_t(1));
        QCOMPARE(dialogs.seen[0].text, QString("Не удалось открыть записную книжку!"));
        QVERIFY2(dialogs.seen[0].informative.startsWith("Файл принадлежит другой программе"),
                 qPrintable(dialogs.seen[0].informative));
    }
    QCOMPARE(contents_of(notebook->path()), foreign);
    QCOMPARE(test::column_texts(table(), 2), QStringList({"старая вторая", "старая первая"}));
    // Asked once: coming back again shows no box while the same file stands there.
    ModalAnswerer none;
    test::switch_away_and_back(*window);
    QVERIFY(none.seen.empty());
}

void TestFileUnderWindow::a_refresh_that_failed_says_so()
{
    QVERIFY(QFile::resize(notebook->path(), 0));
    ModalAnswerer dialogs;
    dialogs.then(ModalAnswerer::click(QMessageBox::Ok));
    test::switch_away_and_back(*window);
    QVERIFY(dialogs.all_answered());
    QCOMPARE(dialogs.seen.size(), std::size_t(1));
    QCOMPARE(dialogs.seen[0].text, QString("Не удалось загрузить заметки!"));
    QCOMPARE(status(), change_texts::list_not_caught_up());
    QVERIFY(status() != change_texts::list_caught_up());
}

QTEST_MAIN(TestFileUnderWindow)
#include "tst_file_under_window.moc"
