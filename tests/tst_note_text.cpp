// Counting a note's length, quoting it, stamping its date, and the texts as they are heard.
#include "notebook/note_text.h"
#include "notebook/spoken_text.h"

#include <QRegularExpression>
#include <QTest>

// Checks the text functions of note_text and spoken_text, which take a value and return one, so no
// window or notebook is opened. Qt Test calls a slot ending in _data first to fill a table, then
// runs the slot of the same name once for each row, where QFETCH reads the columns by name. A
// column's name and type must therefore agree between the two slots. The date stamp test alone has
// no table. The class has no fields, so no test depends on another having run.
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
    void dates_are_said_in_words_data();
    void dates_are_said_in_words();
    void a_changed_note_is_quoted_where_it_changed_data();
    void a_changed_note_is_quoted_where_it_changed();
    void texts_for_the_ear_data();
    void texts_for_the_ear();
};

void TestNoteText::code_point_count_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");

    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("latin") << "note" << 4;
    // Seven letters take fourteen bytes in UTF-8; the count is of characters, not bytes.
    QTest::newRow("cyrillic") << "заметка" << 7;
    QTest::newRow("line break") << "a\nb" << 3;
    // Each of the two symbols takes a surrogate pair, so the string holds five QChars with the
    // space, yet counts as 3.
    QTest::newRow("outside the BMP counts once") << QString::fromUtf8("😀 𝄞") << 3;
    // A half without its partner counts as one. It is built from a QChar because a UTF-8 literal
    // cannot hold it.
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
    // Both halves are present, but only high followed by low makes a pair.
    QTest::newRow("low before high") << QString(QChar(0xDE00)) + QChar(0xD83D) << true;
    // The nul is added as a QChar, since a char literal would end there. Control and direction
    // marks are odd but valid, so they must not be reported.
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
    // The limit covers the kept text only: seven letters stay and the … comes on top, making
    // eight.
    QTest::newRow("one too long") << "заметка!" << 7 << "заметка…";
    // The limit counts code points. Cutting after three QChars would split the emoji and leave a
    // lone high surrogate.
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
    // Month, day and time parts are all below ten, so a missing leading zero would show here.
    QCOMPARE(note_text::date_stamp(time), QString("2026-03-07 09:05:04"));
    const QString now = note_text::date_stamp(QDateTime::currentDateTime());
    // The current time is not known beforehand, so only its form is checked. Without the Unicode
    // properties option \d matches ASCII digits alone, so a stamp in the locale's own digits
    // fails.
    QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                 .match(now, 0, QRegularExpression::NormalMatch)
                 .hasMatch(),
             qPrintable(now));
    for (const QChar c : now)
        QVERIFY2(c.unicode() < 128, qPrintable(now));
}

void TestNoteText::dates_are_said_in_words_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("said");
    // Day and hour lose their leading zero, and the seconds are not said.
    QTest::newRow("morning") << "2026-01-02 09:30:00"
                             << "2 января 2026 года, 9:30";
    // Minutes keep two digits, and 59 seconds do not round 0:05 up to 0:06.
    QTest::newRow("midnight") << "2026-12-31 00:05:59"
                              << "31 декабря 2026 года, 0:05";
    QTest::newRow("every month's name") << "2027-05-15 23:00:00"
                                        << "15 мая 2027 года, 23:00";
    QTest::newRow("no stamp: as it is") << "вчера"
                                        << "вчера";
}

void TestNoteText::dates_are_said_in_words()
{
    QFETCH(QString, stamp);
    QFETCH(QString, said);
    QCOMPARE(note_text::spoken_date(stamp), said);
}

void TestNoteText::a_changed_note_is_quoted_where_it_changed_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("short: whole") << "купить молоко"
                                  << "купить молоко и сыр"
                                  << "«купить молоко и сыр»";
    // At 21 characters the text is one over the limit of 20. Its beginning would stop at «купить
    // молоко и…» and hide the added «хлеба», so the end is quoted, with as many whole words before
    // the change as fit.
    QTest::newRow("words added past the beginning") << "купить молоко"
                                                    << "купить молоко и хлеба"
                                                    << "«…молоко и хлеба»";
    // The beginning up to «хлеба» is exactly 20 characters and holds the whole change, so it is
    // quoted from the start.
    QTest::newRow("changed within the beginning") << "купить молоко и хлеба к ужину в пятницу"
                                                  << "купить кефир и хлеба к ужину в пятницу"
                                                  << "«купить кефир и хлеба…»";
    QTest::newRow("changed beyond the beginning: from the changed word")
        << "купить молоко и хлеба к ужину в пятницу"
        << "купить молоко и хлеба к ужину в субботу"
        << "«…к ужину в субботу»";
    // Going back one more word, to «ужину», would make 21 characters, so the quote starts at the
    // added words.
    QTest::newRow("a word added at the end") << "купить молоко и хлеба к ужину"
                                             << "купить молоко и хлеба к ужину сегодня вечером"
                                             << "«…сегодня вечером»";
    QTest::newRow("a word taken out") << "купить молоко и хлеба к ужину в пятницу"
                                      << "купить молоко и хлеба к ужину пятницу"
                                      << "«…к ужину пятницу»";
    QTest::newRow("a letter changed inside a word beyond the beginning")
        << "позвонить в бухгалтерию насчёт отчёта"
        << "позвонить в бухгалтерию насчёт отчёто"
        << "«…насчёт отчёто»";
    // The new text is only a shorter form of the old one, with no differing letter to point at;
    // the quote leads up to the word that lost its end.
    QTest::newRow("letters taken off the end") << "позвонить в бухгалтерию насчёт отчётов"
                                               << "позвонить в бухгалтерию насчёт отчёт"
                                               << "«…насчёт отчёт»";
    // «ежеквартального отчёта» is 22 characters, so the cut falls back to the end of the first
    // word and a … stands on both sides.
    QTest::newRow("the changed word long: cut after the …")
        << "позвонить в бухгалтерию насчёт отчёта"
        << "позвонить в бухгалтерию насчёт ежеквартального отчёта"
        << "«…ежеквартального…»";
    // With no change to point at, the beginning is quoted. Twenty characters would end inside
    // «хлеба», so that word is dropped whole.
    QTest::newRow("unchanged") << "купить молоко и хлеба к ужину в пятницу"
                               << "купить молоко и хлеба к ужину в пятницу"
                               << "«купить молоко и…»";
}

void TestNoteText::a_changed_note_is_quoted_where_it_changed()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, quoted);
    // The 20 covers the quoted words only, not the quotation marks or the ….
    QCOMPARE(note_text::quoted_change(before, after, 20), quoted);
}

void TestNoteText::texts_for_the_ear_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("heard");
    QTest::newRow("a quote ending a sentence") << "Добавлена «купить молоко». Заметок: 2."
                                               << "Добавлена купить молоко. Заметок: 2.";
    // A closing mark turns into a comma when the sentence goes on, and into nothing before a full
    // stop, so one row shows both.
    QTest::newRow("a quote the sentence goes on after") << "В заметках: «молоко» вместо «малоко»."
                                                        << "В заметках: молоко, вместо малоко.";
    QTest::newRow("a cut quote") << "Изменена «купить молоко и…». Заметок: 2."
                                 << "Изменена купить молоко и, и так далее. Заметок: 2.";
    // A … at the opening mark means a skipped beginning, and is worded differently from one at the
    // closing mark.
    QTest::newRow("the changed part of an edited note")
        << "Изменена «…к ужину в субботу»."
        << "Изменена начало пропущено, к ужину в субботу.";
    QTest::newRow("a shortcut") << "Удалена «чай». Ctrl+Z в списке — вернуть."
                                << "Удалена чай. Контрол Зет в списке — вернуть.";
    QTest::newRow("keys of the list")
        << "Enter или F2 — изменить заметку, Delete — удалить, Ctrl+C — копировать, "
           "Ctrl+Shift+Tab — назад"
        << "Энтер или Эф два — изменить заметку, Делит — удалить, Контрол Си — копировать, "
           "Контрол Шифт Таб — назад";
    QTest::newRow("the words a beginning finds") << "Enter — искать мо* (2)."
                                                 << "Энтер — искать слова на мо (2).";
    QTest::newRow("a field's hint") << "Введите запрос для поиска..."
                                    << "Введите запрос для поиска";
    // The user's own text in quotes is said as written, keys, stars and dots included.
    QTest::newRow("a note that names keys") << "Добавлена «Enter и Ctrl+Z… мо*»."
                                            << "Добавлена Enter и Ctrl+Z… мо*.";
    // Inner marks vanish without a comma, even though words follow «да»: the pause belongs to the
    // outer quote only.
    QTest::newRow("quotes inside a quote") << "Скопировано: «он сказал «да» и ушёл»."
                                           << "Скопировано: он сказал да и ушёл.";
    QTest::newRow("no quote, no key") << "Заметок: 3."
                                      << "Заметок: 3.";
}

void TestNoteText::texts_for_the_ear()
{
    QFETCH(QString, shown);
    QFETCH(QString, heard);
    QCOMPARE(spoken_text::for_the_ear(shown), heard);
}

// The guiless main creates a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestNoteText)
#include "tst_note_text.moc"
