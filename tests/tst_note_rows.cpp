// Result rows on their way from the engine to the table: the UTF-8 they are kept in, the two
// ways it becomes text (which must always agree), and the compact store that holds a result.
#include "database/note_rows.h"
#include "database/utf8_text.h"

#include <QTest>

#include <iterator>
#include <random>
#include <vector>

namespace {

std::string_view view_of(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Every kernel the decoder has; where this processor lacks one, the decoder falls back and the
// case runs a narrower kernel twice.
const db::Utf8Decoder::Kernel kernels[] = {db::Utf8Decoder::Kernel::scalar,
                                           db::Utf8Decoder::Kernel::ssse3,
                                           db::Utf8Decoder::Kernel::avx512};

const char *name_of(db::Utf8Decoder::Kernel kernel)
{
    switch (kernel) {
    case db::Utf8Decoder::Kernel::scalar:
        return "scalar";
    case db::Utf8Decoder::Kernel::ssse3:
        return "ssse3";
    case db::Utf8Decoder::Kernel::avx512:
        return "avx512";
    }
    return "?";
}

std::vector<db::Utf8Decoder> every_decoder()
{
    return std::vector<db::Utf8Decoder>(std::begin(kernels), std::end(kernels));
}

// What each kernel makes of bytes, where it differs from expected; empty when none does.
QString kernels_differ(const QByteArray &bytes, const QString &expected)
{
    for (const auto kernel : kernels) {
        db::Utf8Decoder decoder(kernel);
        const QString got = decoder.decode(view_of(bytes)).toString();
        if (got != expected)
            return QString("%1 kernel on %2: %3").arg(name_of(kernel), bytes.toHex(' '), got);
    }
    return QString();
}

// Text before and after bytes: runs of ASCII and of Cyrillic of every length past a block of
// thirty-two bytes, so that each kernel meets bytes at every offset of its blocks.
QList<QPair<QByteArray, QByteArray>> surroundings()
{
    QList<QPair<QByteArray, QByteArray>> around{{QByteArray(), QByteArray()}};
    const QByteArray ascii = "abcdefghijklmnopqrstuvwxyz0123456789 ABCDEFGH";
    const QByteArray cyrillic = QStringLiteral("съешь же ещё этих мягких булок").toUtf8();
    for (int length = 1; length <= 40; ++length) {
        around.append({ascii.left(length), QByteArray()});
        around.append({QByteArray(), ascii.left(length)});
        const QByteArray letters = QString::fromUtf8(cyrillic).left(length).toUtf8();
        around.append({letters, letters});
        around.append({ascii.left(length % 7) + letters, QByteArray(" ") + letters});
    }
    return around;
}

} // namespace

class TestNoteRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void text_comes_back_as_stored_data();
    void text_comes_back_as_stored();
    void every_character_decodes();
    void damaged_bytes_read_as_qt_reads_them_data();
    void damaged_bytes_read_as_qt_reads_them();
    void any_bytes_read_the_same_both_ways();
    void decoder_reuse_does_not_leak_earlier_text();
    void rows_keep_every_field();
    void rows_span_many_blocks();
};

void TestNoteRows::initTestCase()
{
    // A kernel this processor lacks is stood in for by a narrower one, and the cases below
    // would pass without it: the log says which ones really ran.
    QStringList ran;
    for (const db::Utf8Decoder &decoder : every_decoder())
        ran << name_of(decoder.kernel());
    qInfo("decoder kernels run here: %s", qPrintable(ran.join(QStringLiteral(", "))));
}

void TestNoteRows::text_comes_back_as_stored_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ASCII") << QByteArray("2026-01-01 10:00:00") << "2026-01-01 10:00:00";
    QTest::newRow("Cyrillic") << QByteArray("Купить молоко") << QStringLiteral("Купить молоко");
    QTest::newRow("ASCII runs between others")
        << QByteArray("2026-01-01 10:00:00 молоко, 1234567890abcdef😀 and the rest")
        << QStringLiteral("2026-01-01 10:00:00 молоко, 1234567890abcdef😀 and the rest");
    QTest::newRow("outside the BMP") << QByteArray("a😀𝄞b") << QStringLiteral("a😀𝄞b");
    QTest::newRow("NUL inside") << QByteArray("до\0после", sizeof "до\0после" - 1)
                                << QStringLiteral("до") + QChar(0) + QStringLiteral("после");
    // Qt's own decoder drops a leading mark; stored text keeps it.
    QTest::newRow("leading byte-order mark")
        << QByteArray("\xEF\xBB\xBFтекст") << QString(QChar(0xFEFF)) + QStringLiteral("текст");
    QTest::newRow("noncharacters") << QByteArray("\xEF\xBF\xBE\xEF\xB7\x90\xF0\x9F\xBF\xBF")
                                   << QString::fromUcs4(U"\uFFFE\uFDD0\U0001FFFF");
    QTest::newRow("highest code point")
        << QByteArray("\xF4\x8F\xBF\xBF") << QString::fromUcs4(U"\U0010FFFF");
}

void TestNoteRows::text_comes_back_as_stored()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    QCOMPARE(db::text_from_utf8(view_of(bytes)), text);
    for (const auto &[before, after] : surroundings()) {
        const QString problem = kernels_differ(
            before + bytes + after, QString::fromUtf8(before) + text + QString::fromUtf8(after));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    // The list keeps these strings for as long as it shows them: nothing beyond the text.
    const QString made = db::text_from_utf8(view_of(bytes));
    QCOMPARE(made.capacity(), made.size());
}

void TestNoteRows::every_character_decodes()
{
    std::vector<db::Utf8Decoder> decoders = every_decoder();
    // Each character alone, and among thirty-one bytes of ASCII, so that it also stands in the
    // middle and at the end of a block of sixteen or thirty-two.
    const QByteArray padding = "0123456789abcdefghijklmnopqrstu";
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        const QString expected = QString::fromUcs4(&code, 1);
        const QByteArray bytes = expected.toUtf8();
        const QByteArray padded = padding.left(code % 32) + bytes + padding;
        const QString padded_text =
            QString::fromUtf8(padding.left(code % 32)) + expected + QString::fromUtf8(padding);
        for (db::Utf8Decoder &decoder : decoders) {
            if (decoder.decode(view_of(bytes)) != QStringView(expected) ||
                decoder.decode(view_of(padded)) != QStringView(padded_text))
                QFAIL(qPrintable(QString("U+%1, %2 kernel")
                                     .arg(static_cast<uint>(code), 4, 16, QChar('0'))
                                     .arg(name_of(decoder.kernel()))));
        }
        if (db::text_from_utf8(view_of(bytes)) != expected)
            QFAIL(qPrintable(QString("U+%1 made").arg(static_cast<uint>(code), 4, 16, QChar('0'))));
    }
}

void TestNoteRows::damaged_bytes_read_as_qt_reads_them_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("lone continuation byte") << QByteArray("a\x80z");
    QTest::newRow("cut two-byte sequence") << QByteArray("a\xD0");
    QTest::newRow("cut three-byte sequence") << QByteArray("a\xE2\x82");
    QTest::newRow("cut four-byte sequence") << QByteArray("a\xF0\x9F\x98");
    QTest::newRow("overlong NUL") << QByteArray("\xC0\x80");
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF");
    QTest::newRow("overlong four bytes") << QByteArray("\xF0\x8F\xBF\xBF");
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80\xED\xB0\x80");
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
    QTest::newRow("five-byte lead") << QByteArray("\xF8\x88\x80\x80\x80");
    QTest::newRow("FF byte") << QByteArray("молоко\xFF");
    QTest::newRow("lead without continuation") << QByteArray("\xD0z\xE2zz\xF0zzz");
    QTest::newRow("mark then damage") << QByteArray("\xEF\xBB\xBF\x80");
}

void TestNoteRows::damaged_bytes_read_as_qt_reads_them()
{
    QFETCH(QByteArray, bytes);

    const QString made = db::text_from_utf8(view_of(bytes));
    QVERIFY(made.contains(QChar::ReplacementCharacter));
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        QCOMPARE(made, QString::fromUtf8(bytes));
    // The damage anywhere in a longer text, at every offset of a block.
    for (const auto &[before, after] : surroundings()) {
        const QByteArray text = before + bytes + after;
        const QString problem = kernels_differ(text, db::text_from_utf8(view_of(text)));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

void TestNoteRows::any_bytes_read_the_same_both_ways()
{
    // Short strings drawn mostly from the bytes that start and continue sequences, so that the
    // edges of every rule are crossed many times, with runs of ASCII and Cyrillic long enough
    // to be read a block at a time.
    const unsigned char alphabet[] = {'a',  0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                      0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0,
                                      0xF1, 0xF3, 0xF4, 0xF5, 0xFE, 0xFF, 0xBB, 0xBE};
    std::mt19937 random(20261214);
    std::uniform_int_distribution<std::size_t> length(0, 12);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet + 1);
    std::vector<db::Utf8Decoder> decoders = every_decoder();
    for (int i = 0; i < 200000; ++i) {
        QByteArray bytes;
        for (std::size_t n = length(random); n > 0; --n) {
            const std::size_t choice = pick(random);
            // Runs of ASCII and of two-byte characters long enough to fill a block.
            if (choice == sizeof alphabet)
                bytes.append("abcdefghi");
            else if (choice == sizeof alphabet + 1)
                bytes.append("\xD0\xB4\xD0\xBE\xD0\xBC \xD1\x91");
            else
                bytes.append(static_cast<char>(alphabet[choice]));
        }
        const QString made = db::text_from_utf8(view_of(bytes));
        for (db::Utf8Decoder &decoder : decoders) {
            if (decoder.decode(view_of(bytes)) != QStringView(made))
                QFAIL(qPrintable(QString("%1 kernel differs for %2")
                                     .arg(name_of(decoder.kernel()), bytes.toHex(' '))));
        }
    }
}

void TestNoteRows::decoder_reuse_does_not_leak_earlier_text()
{
    db::Utf8Decoder decoder;
    QCOMPARE(decoder.decode("длинная первая заметка").toString(),
             QStringLiteral("длинная первая заметка"));
    QCOMPARE(decoder.decode("\xD0").toString(), QString(QChar::ReplacementCharacter));
    QCOMPARE(decoder.decode("ok").toString(), QStringLiteral("ok"));
    QCOMPARE(decoder.decode({}).toString(), QString());
}

void TestNoteRows::rows_keep_every_field()
{
    db::NoteRows rows;
    QVERIFY(rows.empty());
    const std::vector<db::NoteRow> notes = {
        {3, "2026-01-03 10:00:00", QStringLiteral("третья 😀")},
        {-7, QString(), QString()},
        {std::numeric_limits<std::int64_t>::max(), "2026-01-01 10:00:00",
         QString(QChar(0xFEFF)) + QChar(0) + QStringLiteral("первая")},
    };
    for (const db::NoteRow &note : notes)
        rows.append(note);

    QCOMPARE(rows.size(), notes.size());
    std::size_t index = 0;
    for (const db::NoteRow &row : rows) {
        const db::NoteRow &note = notes[index];
        QCOMPARE(row.id, note.id);
        QCOMPARE(row.date, note.date);
        QCOMPARE(row.note, note.note);
        QCOMPARE(rows.id(index), note.id);
        QCOMPARE(QByteArray(rows.note_utf8(index).data(), int(rows.note_utf8(index).size())),
                 note.note.toUtf8());
        ++index;
    }
    QCOMPARE(index, notes.size());
    QCOMPARE(rows.front().note, notes.front().note);
    QCOMPARE(rows.back().date, notes.back().date);

    db::NoteRows moved = std::move(rows);
    QCOMPARE(moved.size(), notes.size());
    QCOMPARE(moved[0].note, notes[0].note);
}

void TestNoteRows::rows_span_many_blocks()
{
    // Thousands of notes fill many blocks; one note far larger than a block gets its own.
    db::NoteRows rows;
    const int count = 20000;
    const QString huge(3 * 1024 * 1024, QChar(0x0416));
    for (int i = 0; i < count; ++i) {
        const QString note = i == count / 2 ? huge : QString("заметка %1 ").arg(i).repeated(i % 40);
        rows.append({i, QString("2026-01-01 %1").arg(i), note});
    }
    QCOMPARE(rows.size(), std::size_t(count));
    // Read as a fill reads them: in order, giving back the blocks behind. Under the sanitizers
    // a block freed too early would be a read after free.
    for (int i = 0; i < count; ++i) {
        const db::NoteRow row = rows[std::size_t(i)];
        QCOMPARE(row.id, std::int64_t(i));
        QCOMPARE(row.date, QString("2026-01-01 %1").arg(i));
        if (row.note != (i == count / 2 ? huge : QString("заметка %1 ").arg(i).repeated(i % 40)))
            QFAIL(qPrintable(QString("note %1 differs").arg(i)));
        if (i % 97 == 0)
            rows.release_before(std::size_t(i) + 1);
    }
    // Everything given back but the last block, which still takes rows.
    rows.release_before(rows.size());
    rows.append({count, "2026-01-02 00:00:00", "после"});
    QCOMPARE(rows.back().note, QString("после"));
    QCOMPARE(rows[std::size_t(count) - 1].id, std::int64_t(count - 1));
}

QTEST_GUILESS_MAIN(TestNoteRows)
#include "tst_note_rows.moc"
