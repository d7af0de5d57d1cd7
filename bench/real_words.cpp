// Notebooks of real words and the mistakes made typing them: see real_words.h.
#include "real_words.h"

#include "database/notebook_db.h"
#include "search/keyboard_layouts.h"
#include "search/word_forms.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <tuple>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace bench::real_words {

namespace {

// vocabulary() leaves out a list it cannot open and goes on with the other, so a caller asks
// available() first to be sure of getting both languages.
const QString russian_list = QStringLiteral("/usr/share/hunspell/ru_RU.dic");
const QString english_list = QStringLiteral("/usr/share/dict/american-english");

// Upper limits, applied after the shuffle, so the words kept are a sample of the whole list and
// not its first letters of the alphabet. The right spellings of the development set come on top. A
// cached notebook's file name does not depend on these numbers, so after changing them the old
// files would still be used until the cache folder's name changes too.
constexpr int russian_words = 40000;
constexpr int english_words = 15000;

// Real misspellings, a development set the project doesn't hold: read where present.
const QString dev_set = QStringLiteral(NOTES_SHARED_DATA_DIR "/typos-dev.tsv");

// One line of the development set, both words in small letters, so that they can be looked up
// directly among the notebook's terms.
struct Pair
{
    QString right;
    QString typed;
};

// FNV-1a over a word's UTF-8 bytes: which part of the set a pair is in, the same in any program.
std::uint32_t fnv1a(const QString &word)
{
    std::uint32_t hash = 2166136261u;
    for (const char byte : word.toUtf8()) {
        // The cast matters where char is signed: the bytes of Cyrillic letters are above 0x7f, and
        // 0xd0 would widen to 0xffffffd0 and change the upper bits of the hash. The multiplication
        // wraps modulo 2^32, as the algorithm expects.
        hash ^= std::uint8_t(byte);
        hash *= 16777619u;
    }
    return hash;
}

// The hash is of the right spelling alone, so all misspellings of one word land in the same part
// and a word used for fitting never turns up among the held-back ones. Remainders 0 to 6 are for
// fitting, 7 to 9 are held back.
bool in_fitting_part(const QString &right)
{
    return fnv1a(right) % 10 < 7;
}

const std::vector<Pair> &dev_pairs()
{
    // Read once, on the first call; later calls get a reference to the same vector. A file that
    // cannot be opened gives an empty vector, which the callers take as having no development set.
    static const std::vector<Pair> pairs = [] {
        std::vector<Pair> read;
        QFile file(dev_set);
        if (!file.open(QIODevice::ReadOnly))
            return read;
        QTextStream in(&file);
        in.setCodec("UTF-8");
        while (!in.atEnd()) {
            const QStringList fields = in.readLine().split(QLatin1Char('\t'));
            // The first column is the right word and the second the typed one. Further columns are
            // ignored, and a line with fewer than two filled ones is skipped.
            if (fields.size() >= 2 && !fields[0].isEmpty() && !fields[1].isEmpty())
                read.push_back(Pair{fields[0].toLower(), fields[1].toLower()});
        }
        return read;
    }();
    return pairs;
}

bool is_cyrillic_word(const QString &word)
{
    return std::all_of(word.cbegin(), word.cend(), [](QChar c) {
        // ё (0x0451) lies outside the run from а to я and needs its own test. Capitals fail, which
        // is what keeps names out of the vocabulary. An empty word passes, so callers check the
        // length themselves.
        return (c >= QChar(0x0430) && c <= QChar(0x044f)) || c == QChar(0x0451);
    });
}

bool is_latin_word(const QString &word)
{
    return std::all_of(word.cbegin(), word.cend(),
                       [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); });
}

// The lists' words in small letters (names and abbreviations left out), shuffled the same way
// every time and then roughly shorter first, as frequent words are.
QStringList vocabulary()
{
    static const QStringList words = [] {
        QStringList russian;
        QStringList english;
        QFile ru(russian_list);
        if (ru.open(QIODevice::ReadOnly)) {
            QTextStream in(&ru);
            in.setCodec("UTF-8");
            in.readLine(); // the count
            while (!in.atEnd()) {
                // A dictionary line has the word, then a slash and its flags: "кот/AB" gives
                // "кот". The flags are not expanded, so only the form listed gets in.
                const QString word = in.readLine().section(QLatin1Char('/'), 0, 0).trimmed();
                if (word.size() >= 2 && word.size() <= 14 && is_cyrillic_word(word))
                    russian << word;
            }
        }
        QFile en(english_list);
        if (en.open(QIODevice::ReadOnly)) {
            QTextStream in(&en);
            while (!in.atEnd()) {
                const QString word = in.readLine().trimmed();
                if (word.size() >= 2 && word.size() <= 12 && is_latin_word(word))
                    english << word;
            }
        }
        russian.removeDuplicates();
        english.removeDuplicates();
        // One engine with a fixed seed serves both shuffles and the jitter below, in that order.
        // An extra draw anywhere here shifts all that follow and so changes the notebooks
        // generated later.
        std::mt19937 random(20270103);
        std::shuffle(russian.begin(), russian.end(), random);
        std::shuffle(english.begin(), english.end(), random);
        QStringList all = russian.mid(0, russian_words) + english.mid(0, english_words);
        // The right spellings of the real misspellings, among the others by their length.
        for (const Pair &pair : dev_pairs())
            all << pair.right;
        // A right spelling may already be in the sample, or belong to several misspellings. Left
        // in twice, it would take two ranks and be drawn more often than its place allows.
        all.removeDuplicates();
        std::vector<std::pair<double, QString>> keyed;
        // The sort key is the length plus 0 to 6. A word of 2 letters gets a key from 2 to 8 and
        // one of 5 letters from 5 to 11, so they can change places, but a word of 9 letters always
        // comes after the one of 2.
        std::uniform_real_distribution<double> jitter(0, 6);
        for (const QString &word : all)
            keyed.emplace_back(word.size() + jitter(random), word);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        QStringList ordered;
        for (const auto &[key, word] : keyed)
            ordered << word;
        return ordered;
    }();
    return words;
}

// How many notes of a notebook of count notes hold each word, as generated.
QHash<QString, int> generate(const QString &path, int count)
{
    const QStringList words = vocabulary();
    // Zipf's law: the word of rank r is drawn with a weight of 1 / r.
    std::vector<double> cumulative(words.size());
    double total = 0;
    for (int r = 0; r < words.size(); ++r) {
        total += 1.0 / (r + 1);
        cumulative[r] = total;
    }
    // The seed is the count, so a notebook of 2000 notes is not one of 1000 with more added: its
    // notes are different from the start.
    std::mt19937 random(count);
    std::uniform_real_distribution<double> draw(0, total);
    std::uniform_int_distribution<int> length(3, 12);
    QHash<QString, int> notes_with;
    auto conn = db::open_notebook(path);
    db::create_database(*conn);
    conn->execute("BEGIN");
    for (int n = 0; n < count; ++n) {
        QStringList note;
        for (int w = length(random); w > 0; --w) {
            // The running sums are 1, 1.5, 1.83 and so on, and the first one not below the draw
            // gives the word: a draw of 1.2 stops at 1.5, the second word. The first word thus
            // owns a stretch of length 1, the second of 0.5. The minimum guards against an index
            // past the end.
            const auto at = std::lower_bound(cumulative.cbegin(), cumulative.cend(), draw(random));
            note
                << words[int(std::min<std::ptrdiff_t>(at - cumulative.cbegin(), words.size() - 1))];
        }
        // Notes are counted, not occurrences: a word drawn twice for one note adds one.
        QStringList distinct = note;
        distinct.removeDuplicates();
        for (const QString &word : distinct)
            ++notes_with[word];
        db::insert_note(*conn, QStringLiteral("2026-01-01 00:00:00"), note.join(QLatin1Char(' ')));
    }
    conn->execute("COMMIT");
    return notes_with;
}

// The development set changes the vocabulary, so notebooks made with and without it have different
// names: real-words-dev-1000.db and real-words-1000.db.
QString cache_path(int count)
{
    const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/notes-bench-v2";
    QDir().mkpath(dir);
    return QStringLiteral("%1/real-words-%2%3.db")
        .arg(dir)
        .arg(dev_pairs().empty() ? QString() : QStringLiteral("dev-"))
        .arg(count);
}

// Reads the counts from the notebook itself, so they are there for a cached file as well as for
// one just generated. The temp schema belongs to the connection, so the vocabulary is prepared on
// each newly opened one before the query.
QHash<QString, int> counts_of(const QString &path)
{
    QHash<QString, int> notes_with;
    auto conn = db::open_notebook(path);
    db::prepare_vocabulary(*conn);
    db::Statement terms(*conn, "SELECT term, doc FROM temp.notes_vocab", false);
    while (terms.step())
        notes_with.insert(terms.column_text(0), int(terms.column_int64(1)));
    return notes_with;
}

QString through_icu(const char *id, const QString &word)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> transliterator(
        icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
    // An empty result passes unchanged through the replacements made by the callers, and
    // mistakes() then drops it as an empty typed word.
    if (U_FAILURE(status))
        return QString();
    // QString and ICU both hold UTF-16, so the units are passed over as they are, without
    // conversion. The buffer read back has no promised terminator, hence the explicit length.
    icu::UnicodeString text(reinterpret_cast<const UChar *>(word.utf16()), word.size());
    transliterator->transliterate(text);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

bool available()
{
    return QFile::exists(russian_list) && QFile::exists(english_list);
}

QString cached_notebook(int count)
{
    const QString path = cache_path(count);
    if (!QFile::exists(path)) {
        // The notebook is built under another name and renamed when done, so an interrupted run
        // cannot leave a half-filled file that later runs would take for a finished one. What such
        // a run left behind is removed first.
        const QString partial = path + ".partial";
        QFile::remove(partial);
        generate(partial, count);
        QFile::rename(partial, path);
    }
    return path;
}

std::vector<Mistake> mistakes(int count, int per_kind)
{
    const QHash<QString, int> notes_with = counts_of(cached_notebook(count));
    QStringList russian;
    QStringList english;
    for (auto it = notes_with.cbegin(); it != notes_with.cend(); ++it) {
        // Words in fewer than 3 notes or shorter than 5 letters are not used. The length also
        // gives the makers below room: swapping two letters after the first needs at least 3.
        if (it.value() < 3 || it.key().size() < 5)
            continue;
        (is_cyrillic_word(it.key()) ? russian : english) << it.key();
    }
    // The order of a QHash can differ from run to run, while pick() chooses by index. Without
    // sorting, the same seed would give other words each time.
    russian.sort();
    english.sort();
    // All kinds share this engine, so a kind added in the middle of the list changes the mistakes
    // of those after it.
    std::mt19937 random(per_kind);
    const QString alphabet = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    const auto pick = [&](const QStringList &from) {
        return from[std::uniform_int_distribution<int>(0, from.size() - 1)(random)];
    };
    // Never index 0, so the typing mistakes made with it leave the first letter alone. For "слово"
    // it gives 1 to 4.
    const auto position = [&](const QString &word) {
        return std::uniform_int_distribution<int>(1, word.size() - 1)(random);
    };
    // Replaces one of from (not the first letter) by to; the word unchanged when it has none.
    const auto swap_letter = [&](QString word, QChar from, QChar to) {
        // Only one occurrence is replaced: "молоко" with о to а becomes "малоко", "молако" or
        // "молока".
        QVector<int> at;
        for (int i = 1; i < word.size(); ++i)
            if (word[i] == from)
                at << i;
        if (!at.isEmpty())
            word[at[std::uniform_int_distribution<int>(0, at.size() - 1)(random)]] = to;
        return word;
    };
    using Make = std::function<QString(const QString &)>;
    const std::vector<std::tuple<QString, bool, Make>> kinds = {
        {"typo: а for о", true,
         [&](const QString &w) {
             // The kind's name puts the typed letter first and the meant one second, the reverse
             // of the arguments here.
             return swap_letter(w, u'о', u'а');
         }},
        {"typo: о for а", true,
         [&](const QString &w) {
             return swap_letter(w, u'а', u'о');
         }},
        {"typo: и for е", true,
         [&](const QString &w) {
             return swap_letter(w, u'е', u'и');
         }},
        {"typo: е for и", true,
         [&](const QString &w) {
             return swap_letter(w, u'и', u'е');
         }},
        {"typo: a neighbouring key", true,
         [&](QString w) {
             const int i = position(w);
             QStringList neighbours;
             for (const QChar c : alphabet)
                 if (keyboard_layouts::neighbouring(QChar(w[i]), c))
                     neighbours << QString(c);
             // With no neighbour found the word stays as it was, and the loop below tries another.
             if (!neighbours.isEmpty())
                 w[i] = pick(neighbours)[0];
             return w;
         }},
        {"typo: a letter left out", true,
         [&](QString w) {
             return w.remove(position(w), 1);
         }},
        {"typo: a letter doubled", true,
         [&](QString w) {
             const int i = position(w);
             return w.insert(i, w[i]);
         }},
        {"typo: a letter put in", true,
         [&](QString w) {
             // Splitting by an empty string gives the single letters with an empty piece at each
             // end, which must be skipped or nothing might be inserted. The new letter goes before
             // the chosen position, so never at the start or the end of the word.
             return w.insert(position(w), pick(alphabet.split(QString(), Qt::SkipEmptyParts)));
         }},
        {"typo: two letters swapped", true,
         [&](QString w) {
             // The last start is the last letter but one, so that i + 1 stays inside: 1 to 3 for 5
             // letters. Swapping two equal letters changes nothing and is tried again.
             const int i = std::uniform_int_distribution<int>(1, w.size() - 2)(random);
             const QChar first = w[i];
             w[i] = w[i + 1];
             w[i + 1] = first;
             return w;
         }},
        {"layout: Russian word on Latin keys", true,
         [&](const QString &w) {
             return keyboard_layouts::retyped(w);
         }},
        {"layout: English word on Russian keys", false,
         [&](const QString &w) {
             return keyboard_layouts::retyped(w);
         }},
        {"Latin letters: BGN/PCGN", true,
         [&](const QString &w) {
             // The middle dot that tells тс from ц is no key of a keyboard.
             return through_icu("Russian-Latin/BGN", w)
                 .replace(QChar(0x02b9), QLatin1Char('\''))
                 .remove(QChar(0x02ba))
                 .remove(QChar(0x00b7))
                 .replace(QChar(0x00eb), QLatin1Char('e'));
         }},
        {"Latin letters: informal", true,
         [&](const QString &w) {
             // ц (ts) becomes c before the signs that keep тс (t·s) and ть (tʹ) apart are
             // left out.
             return through_icu("Russian-Latin/BGN", w)
                 .replace(QStringLiteral("shch"), QStringLiteral("sch"))
                 .replace(QStringLiteral("kh"), QStringLiteral("h"))
                 .replace(QStringLiteral("ts"), QStringLiteral("c"))
                 .remove(QChar(0x02b9))
                 .remove(QChar(0x02ba))
                 .remove(QChar(0x00b7))
                 .replace(QChar(0x00eb), QStringLiteral("yo"));
         }},
    };
    std::vector<Mistake> made;
    for (const auto &[kind, in_russian, make] : kinds) {
        const QStringList &from = in_russian ? russian : english;
        if (from.isEmpty())
            continue;
        int tries = 0;
        // The limit on tries ends the loop for a kind that rarely works on these words: with
        // per_kind 20 it stops after 1000 tries, and the kind then has fewer mistakes than asked
        // for. The same mistake may be made more than once.
        for (int made_here = 0; made_here < per_kind && tries < per_kind * 50; ++tries) {
            const QString meant = pick(from);
            const QString typed = make(meant);
            // A mistake is a word the notebook does not hold as typed.
            if (typed.isEmpty() || typed == meant || notes_with.contains(typed.toLower()))
                continue;
            made.push_back(Mistake{kind, typed, meant});
            ++made_here;
        }
    }
    return made;
}

std::vector<Mistake> held_back_real_mistakes(int count)
{
    const QHash<QString, int> notes_with = counts_of(cached_notebook(count));
    std::vector<Mistake> made;
    for (const Pair &pair : dev_pairs()) {
        // One note holding the right word is enough here, and short words count too, unlike in
        // mistakes(). Since the right word is in the notebook and the typed one is not, the two
        // always differ.
        if (in_fitting_part(pair.right) || !notes_with.contains(pair.right) ||
            notes_with.contains(pair.typed))
            continue;
        // Only 1 and 2 are told apart below; any other result goes under the last name, so
        // counting further than 3 would add nothing.
        const int edits = word_forms::edits_between(pair.typed, pair.right, 3);
        made.push_back(Mistake{edits == 1   ? QStringLiteral("real: 1 edit")
                               : edits == 2 ? QStringLiteral("real: 2 edits")
                                            : QStringLiteral("real: 3 edits or more"),
                               pair.typed, pair.right});
    }
    return made;
}

} // namespace bench::real_words
