// Deterministic benchmark notebooks: see notebook_generator.h.
#include "notebook_generator.h"

#include "database/notebook_db.h"
#include "notebook/note_text.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <cstdint>

namespace bench {

// make_vocabulary rejects all three words, so the first two enter a note only where make_note
// plants them.
const QString common_word = QStringLiteral("молоко");
const QString rare_word = QStringLiteral("кенгуру");
const QString absent_word = QStringLiteral("зебра");

namespace {

// A tiny generator of our own, so that the notebooks are the same with any standard library.
class Random
{
public:
    // The start must not be zero: shifts and XORs of zero give zero, so every draw would be the
    // same.
    explicit Random(std::uint64_t start) : state_(start) {}
    std::uint64_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    // Gives 0 to bound - 1; bound must be positive.
    int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }

private:
    std::uint64_t state_;
};

// Draws from the same sequence as the notes, so one draw more or less here changes every note that
// follows.
QStringList make_vocabulary(Random &random)
{
    const QStringList cyrillic = {"ка",  "ло",  "ми", "ре", "то", "на", "ву", "ше", "до", "ль",
                                  "сти", "про", "ен", "ры", "бо", "жа", "зи", "ёл", "чу", "гр"};
    const QStringList latin = {"ta",  "lo",  "mi", "re", "ko", "na", "vu", "she", "do",  "ly",
                               "sti", "pro", "en", "ry", "bo", "ja", "zi", "qu",  "cha", "gr"};
    QStringList words;
    while (words.size() < 2000) {
        const QStringList &syllables = random.below(3) == 0 ? latin : cyrillic;
        QString word;
        const int length = 1 + random.below(5);
        for (int i = 0; i < length; ++i)
            word += syllables[random.below(syllables.size())];
        // A rejected word is simply drawn again, as the loop counts accepted words; duplicates are
        // kept.
        if (word != common_word && word != rare_word && word != absent_word)
            words << word;
    }
    return words;
}

QString make_note(Random &random, const QStringList &vocabulary)
{
    const int word_count = 3 + random.below(38);
    QStringList words;
    for (int i = 0; i < word_count; ++i)
        words << vocabulary[random.below(vocabulary.size())];
    // Planted words replace others, so the word count stands. The rare word goes in second and may
    // overwrite the common one.
    if (random.below(2) == 0)
        words[random.below(words.size())] = common_word;
    if (random.below(100) == 0)
        words[random.below(words.size())] = rare_word;

    // One note in twenty is written on two lines.
    const int line_break = random.below(20) == 0 ? 1 + random.below(word_count - 1) : -1;
    QString note;
    for (int i = 0; i < word_count; ++i) {
        // A line break falls at index 1 or later, and -1 matches no index, so a note never starts
        // with a separator.
        const QString separator = i == 0            ? QString()
                                  : i == line_break ? QStringLiteral("\n")
                                                    : QStringLiteral(" ");
        // Checked before appending, so a note that reaches the limit ends on a whole word.
        if (note_text::code_point_count(note + separator + words[i]) > note_text::max_length)
            break;
        note += separator + words[i];
    }
    return note;
}

} // namespace

void generate_notebook(const QString &path, int count)
{
    QFile::remove(path);
    auto conn = db::open_notebook(path);
    db::create_database(*conn);
    // The fixed start makes runs repeatable; count only ends the loop, so a smaller notebook holds
    // the first notes of a larger one.
    Random random(0x9e3779b97f4a7c15ULL);
    const QStringList vocabulary = make_vocabulary(random);
    const QDateTime start(QDate(2016, 1, 1), QTime(0, 0));
    // 315,360,000 seconds, which fits an int; without leap days the stamps end in late December
    // 2025.
    constexpr int ten_years = 10 * 365 * 24 * 3600;

    conn->execute("BEGIN");
    for (int i = 0; i < count; ++i) {
        // Drawn in its own statement, before make_note draws, because C++ leaves the evaluation
        // order of arguments open.
        const QDateTime when = start.addSecs(random.below(ten_years));
        db::insert_note(*conn, note_text::date_stamp(when), make_note(random, vocabulary));
    }
    conn->execute("COMMIT");
}

QString cached_notebook(int count)
{
    // A cached file is found by its count alone, so a change to the generated notes needs a new
    // directory name to take effect.
    const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/notes-bench-v2";
    QDir().mkpath(dir);
    const QString path = QStringLiteral("%1/notebook-%2.db").arg(dir).arg(count);
    if (!QFile::exists(path)) {
        // Generate beside and rename, so an interrupted run leaves no half-made notebook.
        const QString partial = path + ".partial";
        generate_notebook(partial, count);
        QFile::rename(partial, path);
    }
    return path;
}

} // namespace bench
