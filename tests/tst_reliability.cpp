// What real machines do to a notebook: a program killed in the middle of a write, two copies
// writing at once, a full disk and a read-only file. Each scenario ends with SQLite's and
// FTS5's integrity checks and every note that was reported stored still there.
#include "test_support.h"
#include "window/notebook_app.h"
#include "writer_plan.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace {

void verify_sound(const QString &path)
{
    db::Connection conn(path);
    db::Statement check(conn, "PRAGMA integrity_check", false);
    QVERIFY(check.step());
    QCOMPARE(check.column_text(0), QString("ok"));
    QCOMPARE(test::fts_integrity_problem(conn), QString());
}

// The texts of the stored notes that start with prefix, sorted; all of them when it is empty.
QStringList stored_texts(const QString &path, const QString &prefix = {})
{
    db::Connection conn(path);
    QStringList texts;
    for (const db::NoteRow &row : db::list_notes(conn)) {
        if (row.note.startsWith(prefix))
            texts << row.note;
    }
    texts.sort();
    return texts;
}

QStringList read_lines(QProcess &process)
{
    QStringList lines;
    while (process.canReadLine())
        lines << QString::fromUtf8(process.readLine()).trimmed();
    return lines;
}

} // namespace

class TestReliability : public QObject
{
    Q_OBJECT

private slots:
    void crash_during_writes();
    void two_copies_at_once();
    void full_disk_loses_nothing();
    void read_only_notebook();
    void paused_process_is_not_cut_off();
};

void TestReliability::crash_during_writes()
{
    test::TempNotebook notebook;
    QRandomGenerator random(20261214);
    QStringList earlier; // every note of the runs before, as verified

    for (int run = 0; run < 60; ++run) {
        const QString prefix = QString("k%1 ").arg(run);
        const auto plan = test::writer_plan(prefix.trimmed(), 1000);
        QProcess writer;
        writer.start(NOTEBOOK_WRITER, {notebook.path(), prefix.trimmed(), "1000"});
        QVERIFY(writer.waitForStarted());

        // Kill it while it is in the middle of a later change.
        const int wanted = 1 + random.bounded(25);
        QStringList reported;
        while (reported.size() < wanted && writer.waitForReadyRead(30000))
            reported << read_lines(writer);
        writer.kill();
        QVERIFY(writer.waitForFinished(30000));
        reported << read_lines(writer);
        QVERIFY2(reported.size() >= wanted, qPrintable(reported.join('\n')));
        for (const QString &line : reported)
            QVERIFY2(!line.startsWith("error"), qPrintable(line));

        verify_sound(notebook.path());
        // Every reported change is there; the one in flight is there entirely or not at all.
        const QStringList texts = stored_texts(notebook.path(), prefix);
        const auto done = static_cast<std::size_t>(reported.size());
        const QStringList without = test::planned_state(plan, done);
        const QStringList with = test::planned_state(plan, done + 1);
        QVERIFY2(
            texts == without || texts == with,
            qPrintable(
                QString("run %1 after %2 changes: %3").arg(run).arg(done).arg(texts.join(" | "))));
        // Nothing of the runs before was touched.
        QStringList others = stored_texts(notebook.path());
        for (const QString &text : texts)
            others.removeOne(text);
        QCOMPARE(others, earlier);
        earlier = stored_texts(notebook.path());
    }
}

void TestReliability::two_copies_at_once()
{
    test::TempNotebook notebook;
    const int steps = 300;
    QProcess first;
    QProcess second;
    first.start(NOTEBOOK_WRITER, {notebook.path(), "first", QString::number(steps)});
    second.start(NOTEBOOK_WRITER, {notebook.path(), "second", QString::number(steps)});
    for (QProcess *writer : {&first, &second}) {
        QVERIFY(writer->waitForFinished(300000));
        const QString output = QString::fromUtf8(writer->readAllStandardOutput());
        QVERIFY2(!output.contains("error"), qPrintable(output.right(500)));
        QCOMPARE(writer->exitCode(), 0);
    }

    verify_sound(notebook.path());
    QStringList expected = test::planned_state(test::writer_plan("first", steps), SIZE_MAX) +
                           test::planned_state(test::writer_plan("second", steps), SIZE_MAX);
    expected.sort();
    QCOMPARE(stored_texts(notebook.path()), expected);
}

void TestReliability::full_disk_loses_nothing()
{
    // In a child process that leaves the file-size limit's signal at its default, as a user's
    // shell does: the window must survive it on its own.
    test::TempNotebook notebook;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("NOTES_FILE_LIMIT_NOTEBOOK", notebook.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(FILE_LIMIT_CHILD, QStringList());
    QVERIFY(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                 output.contains("PASS   : TestFileLimit::add_past_the_limit_loses_nothing"),
             qPrintable(output));
    verify_sound(notebook.path());
}

void TestReliability::read_only_notebook()
{
    test::TempNotebook notebook;
    {
        db::Connection conn(notebook.path());
        db::create_database(conn);
        db::insert_note(conn, "2026-01-01 10:00:00", "первая");
        db::insert_note(conn, "2026-01-02 10:00:00", "вторая");
    }
    QFile file(notebook.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // The window runs in a process of its own, as a user who may read the notebook but not
    // write it or its directory. Root may write anything, so the check drops to nobody, who
    // may not reach the build tree: the child program goes beside the notebook.
    const QString child_program = notebook.dir() + "/read_only_child";
    QVERIFY(QFile::copy(READ_ONLY_CHILD, child_program));
    const auto everyone_reads = QFile::ReadOwner | QFile::ReadOther;
    const auto everyone_runs = everyone_reads | QFile::ExeOwner | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(child_program, everyone_runs));
    QVERIFY(QFile::setPermissions(notebook.dir(), everyone_runs));
    QVERIFY(file.setPermissions(everyone_reads));
    QStringList command{child_program};
    if (geteuid() == 0)
        command =
            QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"} + command;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("NOTES_READ_ONLY_NOTEBOOK", notebook.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", QDir::tempPath());
    // Under the sanitizers the leak report needs files nobody may not read; leaks are not what
    // this child is for.
    environment.remove("LSAN_OPTIONS");
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(command.takeFirst(), command);
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    QVERIFY2(child.exitCode() == 0 && output.contains("PASS   : TestReadOnly::refuses_changes"),
             qPrintable(output));

    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QFile::setPermissions(notebook.dir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestReliability::paused_process_is_not_cut_off()
{
    // A notebook whose list takes a while.
    test::TempNotebook notebook;
    {
        auto conn = db::open_notebook(notebook.path());
        db::create_database(*conn);
        db::WriteTransaction fill(*conn);
        conn->execute("WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r"
                      " WHERE x < 150000) INSERT INTO notes (date, note)"
                      " SELECT printf('2026-01-01 %02d:%02d:%02d', x / 3600 % 24, x / 60 % 60,"
                      " x % 60), 'заметка номер ' || x FROM r");
        fill.commit();
    }
    // The process is stopped for longer than the bound in the middle of the list, as a
    // suspended laptop or heavy swapping would: that is no work, and the list completes. The
    // bound is well above the list's own work, which the sanitizers multiply.
#ifdef NOTES_SANITIZED
    const int limit_ms = 20000;
#else
    const int limit_ms = 3000;
#endif
    const int pause_ms = limit_ms + 1000;
    // The child lists one list after another until told to stop, so the pause falls inside one
    // of them however late it comes and however fast the machine lists.
    QProcess child;
    child.start(PAUSED_LIST_CHILD, {notebook.path(), QString::number(limit_ms)});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForReadyRead(30000));
    QCOMPARE(child.readLine().trimmed(), QByteArray("listing"));
    // Well into the lists, whose timing starts only as each begins.
    QThread::msleep(200);
    ::kill(static_cast<pid_t>(child.processId()), SIGSTOP);
    QThread::msleep(pause_ms);
    ::kill(static_cast<pid_t>(child.processId()), SIGCONT);
    child.closeWriteChannel();
    QVERIFY(child.waitForFinished(120000));
    const QString result = QString::fromUtf8(child.readAll()).trimmed();
    const QStringList lines = result.split('\n');
    QVERIFY2(!lines.isEmpty(), qPrintable(result));
    int longest = 0;
    for (const QString &line : lines) {
        const QStringList words = line.split(' ');
        QVERIFY2(words.value(0) == "listed" && words.value(1) == "150000", qPrintable(result));
        longest = qMax(longest, words.value(2).toInt());
    }
    // The pause fell inside a list.
    QVERIFY2(longest >= pause_ms, qPrintable(result));
}

QTEST_MAIN(TestReliability)
#include "tst_reliability.moc"
