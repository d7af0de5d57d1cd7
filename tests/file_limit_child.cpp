// Run by tst_reliability in a process of its own: the window adds notes until the file-size
// limit refuses a write. The limit's signal, SIGXFSZ, is left as the process got it, so the
// test shows that the program survives it by itself.
#include "test_support.h"
#include "window/notebook_app.h"

#include <QFile>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <csignal>
#include <sys/resource.h>

class TestFileLimit : public QObject
{
    Q_OBJECT

private slots:
    void add_past_the_limit_loses_nothing();
};

void TestFileLimit::add_past_the_limit_loses_nothing()
{
    const QString path = qEnvironmentVariable("NOTES_FILE_LIMIT_NOTEBOOK");
    if (path.isEmpty())
        QSKIP("run by tst_reliability");

    struct sigaction inherited
    {};
    QVERIFY(sigaction(SIGXFSZ, nullptr, &inherited) == 0);
    QVERIFY2(inherited.sa_handler == SIG_DFL, "SIGXFSZ must reach this process at its default");

    NotebookApp window(path);
    for (int i = 0; i < 5; ++i)
        db::insert_note(window.connection(), "2026-01-01 10:00:00", QString("запись %1").arg(i));
    window.load_notes();
    auto *note_input = test::note_input_of(window);
    auto *table = test::table_of(window);

    // From here on no file of this process may grow past the notebook's present size.
    rlimit original{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &original) == 0);
    rlimit limited = original;
    limited.rlim_cur = static_cast<rlim_t>(QFile(path).size());
    QVERIFY(setrlimit(RLIMIT_FSIZE, &limited) == 0);

    const QString long_note = QString(250, QChar(u'ж'));
    test::ModalAnswerer dialogs;
    QStringList before;
    for (int attempt = 0; attempt < 500 && dialogs.seen.empty(); ++attempt) {
        before = test::stored_notes(window.connection());
        note_input->setPlainText(long_note);
        window.add_note();
    }
    QCOMPARE(dialogs.seen.size(), std::size_t(1));
    QCOMPARE(dialogs.seen[0].title, QString("Ошибка"));
    QCOMPARE(dialogs.seen[0].text, QString("Не удалось сохранить заметку!"));
    // EFBIG reaches SQLite as a failed write ("disk I/O error"); the box names the limit and
    // keeps the engine's own words.
    QCOMPARE(dialogs.seen[0].informative,
             QString("Файл записной книжки достиг наибольшего размера, который разрешает система "
                     "(disk I/O error)."));
    QCOMPARE(note_input->toPlainText(), long_note);
    QCOMPARE(test::stored_notes(window.connection()), before);
    QCOMPARE(table->rowCount(), before.size());

    // Room again: the same note goes in.
    QVERIFY(setrlimit(RLIMIT_FSIZE, &original) == 0);
    window.add_note();
    QCOMPARE(dialogs.seen.size(), std::size_t(1));
    QCOMPARE(note_input->toPlainText(), QString());
    QCOMPARE(test::stored_notes(window.connection()).size(), before.size() + 1);
    QCOMPARE(table->item(0, 2)->text(), long_note);
}

QTEST_MAIN(TestFileLimit)
#include "file_limit_child.moc"
