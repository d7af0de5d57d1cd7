// How a connection waits for another connection's lock and what a failure comes down to: the
// wait told to its observer once, its limit kept on the clock, a lock met inside FTS5 known as a
// lock, and each kind of failure given its cause, all through the real engine.
#include "database/notebook_db.h"
#include "test_notebook.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <sqlite3.h>

#include <thread>
#include <vector>

namespace {

// Records what the connection tells its observer.
struct WaitLog
{
    std::vector<bool> events;
    void attach(db::Connection &conn)
    {
        conn.set_wait_observer([this](bool waiting) { events.push_back(waiting); });
    }
};

} // namespace

Q_DECLARE_METATYPE(db::Cause)

class TestLockWait : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void a_lock_that_outlasts_the_wait_fails_once();
    void a_lock_released_during_the_wait_lets_the_change_through();
    void waiting_for_a_lock_is_no_work();
    void a_locked_search_is_a_lock_not_a_query_error();
    void a_query_error_is_no_lock();
    void causes_data();
    void causes();

private:
    std::unique_ptr<test::TempNotebook> notebook;
};

void TestLockWait::init()
{
    notebook = std::make_unique<test::TempNotebook>();
    auto conn = db::open_notebook(notebook->path());
    db::create_database(*conn);
    db::insert_note(*conn, "2026-01-01 10:00:00", "молоко и хлеб");
}

void TestLockWait::a_lock_that_outlasts_the_wait_fails_once()
{
    auto conn = db::open_notebook(notebook->path());
    // The mechanism is the same for any limit; a short one keeps the test quick.
    conn->set_busy_timeout(300);
    WaitLog log;
    log.attach(*conn);
    auto other = db::open_notebook(notebook->path());
    other->execute("BEGIN EXCLUSIVE");

    QElapsedTimer clock;
    clock.start();
    try {
        db::insert_note(*conn, "2026-01-01 10:00:01", "ждёт");
        QFAIL("the insert went through a held lock");
    } catch (const db::Error &error) {
        QCOMPARE(error.cause(), db::Cause::busy);
        QCOMPARE(error.message(), QString("database is locked"));
    }
    // The limit is wall-clock time, not the sum of the naps.
    QVERIFY2(clock.elapsed() >= 300, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(log.events, (std::vector<bool>{true, false}));

    other->execute("ROLLBACK");
    db::insert_note(*conn, "2026-01-01 10:00:01", "прошла");
    QCOMPARE(log.events.size(), std::size_t(2));
}

void TestLockWait::a_lock_released_during_the_wait_lets_the_change_through()
{
    auto conn = db::open_notebook(notebook->path());
    WaitLog log;
    log.attach(*conn);
    auto other = db::open_notebook(notebook->path());
    other->execute("BEGIN EXCLUSIVE");
    // The other copy finishes its write a moment later, well within the wait.
    std::thread other_copy([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other->execute("COMMIT");
    });
    QElapsedTimer clock;
    clock.start();
    db::insert_note(*conn, "2026-01-01 10:00:01", "дождалась");
    const qint64 waited = clock.elapsed();
    other_copy.join();

    QCOMPARE(log.events, (std::vector<bool>{true, false}));
    // Retried at a fine interval: it went on soon after the lock was gone, not at the limit.
    QVERIFY2(waited < 4000, qPrintable(QString::number(waited)));
    QCOMPARE(db::list_notes(*conn).size(), std::size_t(2));
}

void TestLockWait::waiting_for_a_lock_is_no_work()
{
    // A statement's bound on its work leaves out the time it waited for another program: the
    // wait has a limit of its own.
    auto conn = db::open_notebook(notebook->path());
    conn->set_work_limit(std::chrono::milliseconds(100));
    auto other = db::open_notebook(notebook->path());
    other->execute("BEGIN EXCLUSIVE");
    std::thread other_copy([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        other->execute("COMMIT");
    });
    QElapsedTimer clock;
    clock.start();
    try {
        db::insert_note(*conn, "2026-01-01 10:00:01", "дождалась");
    } catch (const db::Error &error) {
        other_copy.join();
        QFAIL(qPrintable(error.message()));
    }
    other_copy.join();
    QVERIFY(clock.elapsed() >= 500);
    QCOMPARE(db::list_notes(*conn).size(), std::size_t(2));
}

void TestLockWait::a_locked_search_is_a_lock_not_a_query_error()
{
    // FTS5 reads its configuration table when a statement first touches the index on a
    // connection; a lock met there is reported as "vtable constructor failed", a generic
    // SQLITE_ERROR that looks like a query FTS5 refused.
    auto conn = db::open_notebook(notebook->path());
    conn->set_busy_timeout(300);
    // As in the window, which lists every note at start: the schema is read, the index not
    // yet touched.
    db::create_database(*conn);
    db::list_notes(*conn);
    WaitLog log;
    log.attach(*conn);
    auto other = db::open_notebook(notebook->path());
    other->execute("BEGIN EXCLUSIVE");

    for (const QString &text : {QString("молоко"), QString("e-mail")}) {
        log.events.clear();
        try {
            db::find_notes(*conn, text);
            QFAIL("the search went through a held lock");
        } catch (const db::Error &error) {
            QVERIFY2(error.cause() == db::Cause::busy, qPrintable(error.message()));
            QVERIFY(!error.is_statement_error());
        }
        // One wait, not a second one for a retry with quoted terms.
        QCOMPARE(log.events, (std::vector<bool>{true, false}));
    }
    other->execute("ROLLBACK");
    QCOMPARE(db::find_notes(*conn, "молоко").size(), std::size_t(1));
}

void TestLockWait::a_query_error_is_no_lock()
{
    auto conn = db::open_notebook(notebook->path());
    WaitLog log;
    log.attach(*conn);
    try {
        db::search_notes(*conn, "e-mail");
        QFAIL("FTS5 accepted a hyphenated word as a query");
    } catch (const db::Error &error) {
        QVERIFY(error.is_statement_error());
        QCOMPARE(error.cause(), db::Cause::other);
    }
    QVERIFY(log.events.empty());
}

void TestLockWait::causes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<db::Cause>("cause");

    QTest::newRow("writes refused") << "query_only" << db::Cause::read_only;
    QTest::newRow("not a database") << "garbage" << db::Cause::corrupt;
    QTest::newRow("a directory") << "directory" << db::Cause::cant_open;
    QTest::newRow("no such directory") << "missing directory" << db::Cause::cant_open;
}

void TestLockWait::causes()
{
    QFETCH(QString, kind);
    QFETCH(db::Cause, cause);

    test::TempNotebook other;
    QString path = other.path();
    if (kind == "garbage") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    } else if (kind == "directory") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == "missing directory") {
        path = other.dir() + "/missing/notebook.db";
    }
    try {
        auto conn = db::open_notebook(path);
        db::create_database(*conn);
        if (kind == "query_only") {
            conn->execute("PRAGMA query_only = ON");
            db::insert_note(*conn, "2026-01-01 10:00:00", "нельзя");
        }
        QFAIL("nothing failed");
    } catch (const db::Error &error) {
        QVERIFY2(error.cause() == cause, qPrintable(error.message()));
    }
}

QTEST_GUILESS_MAIN(TestLockWait)
#include "tst_lock_wait.moc"
