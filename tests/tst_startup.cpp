// The notes program as a process: a notebook that can't be opened ends it before any window.
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void unusable_notebook_fails_the_start_data();
    void unusable_notebook_fails_the_start();
};

void TestStartup::unusable_notebook_fails_the_start_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("message");

    const QString cant_open = "Не удаётся открыть или создать файл записной книжки";
    const QString damaged = "Файл записной книжки повреждён или не является записной книжкой";
    QTest::newRow("directory") << "directory" << cant_open << "unable to open database file";
    QTest::newRow("not a database") << "garbage" << damaged << "file is not a database";
    QTest::newRow("cut to half") << "half" << damaged << "malformed";
    QTest::newRow("cut inside the header") << "header" << damaged << "malformed";
}

void TestStartup::unusable_notebook_fails_the_start()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    QFETCH(QString, message);

    test::TempNotebook notebook;
    QByteArray contents;
    if (kind == "directory") {
        QVERIFY(QDir().mkdir(notebook.path()));
    } else if (kind == "garbage") {
        for (int i = 0; i < 4096; ++i)
            contents.append(static_cast<char>((i * 7919) % 251));
    } else {
        // A real notebook whose end was lost, as after a copy that was cut short.
        {
            db::Connection conn(notebook.path());
            db::create_database(conn);
            conn.execute("BEGIN");
            for (int i = 0; i < 2000; ++i)
                db::insert_note(conn, "2026-01-01 10:00:00",
                                QString("заметка номер %1 с текстом подлиннее").arg(i));
            conn.execute("COMMIT");
        }
        QFile file(notebook.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        contents = file.readAll();
        contents.truncate(kind == "half" ? contents.size() / 2 : 50);
    }
    if (!contents.isEmpty()) {
        QFile file(notebook.path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }

    QProcess notes;
    notes.setWorkingDirectory(notebook.dir());
    notes.start(NOTES_BINARY, {"-platform", "offscreen"});
    QVERIFY(notes.waitForStarted());
    // A window would run its event loop forever; a failed start returns at once.
    QVERIFY2(notes.waitForFinished(20000), "notes did not end: a window was shown");
    QCOMPARE(notes.exitStatus(), QProcess::NormalExit);
    QCOMPARE(notes.exitCode(), 1);
    // The notebook's full path, the cause in Russian, then the engine's own words.
    const QString error = QString::fromUtf8(notes.readAllStandardError());
    const QString expected_start =
        QString("notes: %1: %2 (").arg(QFileInfo(notebook.path()).absoluteFilePath(), cause);
    QVERIFY2(error.startsWith(expected_start) || error.contains("\n" + expected_start),
             qPrintable(error));
    QVERIFY2(error.contains(message), qPrintable(error));

    if (!contents.isEmpty()) {
        // A damaged notebook is left exactly as it was found.
        QFile file(notebook.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), contents);
        QVERIFY(!QFile::exists(notebook.path() + "-journal"));
    }
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
