// Counting a note's length and stamping its date.
#include "notebook/note_text.h"

#include <QRegularExpression>
#include <QTest>

class TestNoteText : public QObject
{
    Q_OBJECT

private slots:
    void code_point_count_data();
    void code_point_count();
    void unpaired_surrogates_data();
    void unpaired_surrogates();
    void shortened_data();
    void shortened();
    void date_stamp_is_ascii_whatever_the_locale();
};

void TestNoteText::code_point_count_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");

    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("latin") << "note" << 4;
    QTest::newRow("cyrillic") << "заметка" << 7;
    QTest::newRow("line break") << "a\nb" << 3;
    QTest::newRow("outside the BMP counts once") << QString::fromUtf8("😀 𝄞") << 3;
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + "a" << 2;
    QTest::newRow("lone low surrogate") << "a" + QString(QChar(0xDE00)) << 2;
}

void TestNoteText::code_point_count()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(note_text::code_point_count(text), count);
}

void TestNoteText::unpaired_surrogates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("unpaired");

    QTest::newRow("plain") << "заметка" << false;
    QTest::newRow("pair") << QString::fromUtf8("a😀b") << false;
    QTest::newRow("high alone") << "a" + QString(QChar(0xD83D)) + "b" << true;
    QTest::newRow("high at the end") << "a" + QString(QChar(0xD83D)) << true;
    QTest::newRow("low alone") << QString(QChar(0xDE00)) + "a" << true;
    QTest::newRow("low before high") << QString(QChar(0xDE00)) + QChar(0xD83D) << true;
    QTest::newRow("nul and controls") << QString("a") + QChar(0) + "\x01\u200f" << false;
}

void TestNoteText::unpaired_surrogates()
{
    QFETCH(QString, text);
    QFETCH(bool, unpaired);
    QCOMPARE(note_text::has_unpaired_surrogate(text), unpaired);
}

void TestNoteText::shortened_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("expected");

    QTest::newRow("short") << "заметка" << 7 << "заметка";
    QTest::newRow("one too long") << "заметка!" << 7 << "заметка…";
    QTest::newRow("pair kept whole")
        << QString::fromUtf8("ab😀cd") << 3 << QString::fromUtf8("ab😀…");
    QTest::newRow("pair counts once") << QString::fromUtf8("😀😀😀") << 3 << QString::fromUtf8("😀😀😀");
}

void TestNoteText::shortened()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QString, expected);
    QCOMPARE(note_text::shortened(text, limit), expected);
}

void TestNoteText::date_stamp_is_ascii_whatever_the_locale()
{
    // Run by CTest once more under ar_EG, whose digits are not ASCII.
    const QDateTime time(QDate(2026, 3, 7), QTime(9, 5, 4));
    QCOMPARE(note_text::date_stamp(time), QString("2026-03-07 09:05:04"));
    const QString now = note_text::date_stamp(QDateTime::currentDateTime());
    QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                 .match(now, 0, QRegularExpression::NormalMatch)
                 .hasMatch(),
             qPrintable(now));
    for (const QChar c : now)
        QVERIFY2(c.unicode() < 128, qPrintable(now));
}

QTEST_GUILESS_MAIN(TestNoteText)
#include "tst_note_text.moc"
