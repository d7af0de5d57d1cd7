// Word forms and spellings: see word_forms.h.
#include "word_forms.h"

#include "keyboard_layouts.h"

#include <QVector>

#include <algorithm>
#include <libstemmer.h>
#include <memory>

namespace word_forms {

namespace {

// Works on one word's variants and on the distance between two words. stem picks a stemmer by
// script, passes it UTF-8 and then restores the typed ё where it can. The stemmers are the only
// state kept between calls, and a word they can't handle comes back unchanged.
constexpr char16_t ye = 0x0435;
constexpr char16_t yo = 0x0451;
// Four е or ё give 15 other spellings; no word needs more.
constexpr int most_yo_positions = 4;

struct StemmerDeleter
{
    void operator()(sb_stemmer *stemmer) const { sb_stemmer_delete(stemmer); }
};
using Stemmer = std::unique_ptr<sb_stemmer, StemmerDeleter>;

// Made once: a stemmer holds nothing between words, and the window has one thread.
sb_stemmer *stemmer_for(bool cyrillic)
{
    static const Stemmer russian(sb_stemmer_new("russian", "UTF_8"));
    static const Stemmer english(sb_stemmer_new("english", "UTF_8"));
    return cyrillic ? russian.get() : english.get();
}

bool is_cyrillic(QChar c)
{
    return c.unicode() >= 0x0400 && c.unicode() <= 0x04ff;
}

bool is_latin(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

} // namespace

QString stem(const QString &folded)
{
    // all_of is true of an empty range, so an empty word would otherwise pass for Cyrillic.
    if (folded.isEmpty())
        return folded;
    const bool cyrillic = std::all_of(folded.begin(), folded.end(), is_cyrillic);
    const bool latin = std::all_of(folded.begin(), folded.end(), is_latin);
    if (!cyrillic && !latin)
        return folded;
    sb_stemmer *stemmer = stemmer_for(cyrillic);
    if (!stemmer)
        return folded;
    // The Russian stemmer reads ё as е; the word keeps the letter it was typed with.
    const QByteArray bytes = folded.toUtf8();
    // The result lies in the stemmer's own buffer, which its next call overwrites, so it is copied
    // into a QString below.
    const sb_symbol *stemmed = sb_stemmer_stem(
        stemmer, reinterpret_cast<const sb_symbol *>(bytes.constData()), bytes.size());
    if (!stemmed)
        return folded;
    const QString result =
        QString::fromUtf8(reinterpret_cast<const char *>(stemmed), sb_stemmer_length(stemmer));
    QString kept = folded.left(result.size());
    // "ёлками" stems to "елк": only ё against е differs, so "ёлк" is returned. "happy" stems to
    // "happi": the last letter was rewritten, so the stemmer's result stands.
    for (int i = 0; i < kept.size(); ++i) {
        if (kept[i] == QChar(yo) && result[i] == QChar(ye))
            continue;
        if (kept[i] != result[i])
            return result;
    }
    return kept;
}

bool has_ye_or_yo(const QString &word)
{
    return word.contains(QChar(ye)) || word.contains(QChar(yo));
}

QStringList yo_spellings(const QString &word)
{
    QVector<int> positions;
    for (int i = 0; i < word.size() && positions.size() < most_yo_positions; ++i) {
        if (word[i] == QChar(ye) || word[i] == QChar(yo))
            positions.push_back(i);
    }
    QStringList spellings;
    // Each bit of mask stands for one position, set for ё and clear for е. For "вечёром" masks 0,
    // 1 and 3 give "вечером", "вёчером" and "вёчёром"; mask 2 is the word itself and is skipped.
    // Without е or ё the single mask 0 yields nothing.
    for (int mask = 0; mask < (1 << positions.size()); ++mask) {
        QString spelling = word;
        for (int bit = 0; bit < positions.size(); ++bit)
            spelling[positions[bit]] = QChar(mask & (1 << bit) ? yo : ye);
        if (spelling != word)
            spellings << spelling;
    }
    return spellings;
}

namespace {

// Optimal string alignment of x and y: letters put in and left out (gap gives the cost of the
// letter at i of the word it is in), replaced (replace) and neighbours swapped (swap). More than
// bound as soon as every alignment is.
template <typename Cost, typename Gap, typename Replace>
Cost aligned(const QVector<uint> &x, const QVector<uint> &y, Cost bound, Gap gap, Replace replace,
             Cost swap)
{
    const int n = x.size();
    const int m = y.size();
    QVector<QVector<Cost>> d(n + 1, QVector<Cost>(m + 1));
    for (int i = 1; i <= n; ++i)
        d[i][0] = d[i - 1][0] + gap(x, i - 1);
    for (int j = 1; j <= m; ++j)
        d[0][j] = d[0][j - 1] + gap(y, j - 1);
    for (int i = 1; i <= n; ++i) {
        Cost row_best = bound + 1;
        for (int j = 1; j <= m; ++j) {
            d[i][j] = std::min({d[i - 1][j] + gap(x, i - 1), d[i][j - 1] + gap(y, j - 1),
                                d[i - 1][j - 1] + replace(x[i - 1], y[j - 1])});
            if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + swap);
            row_best = std::min(row_best, d[i][j]);
        }
        if (row_best > bound)
            return bound + 1;
    }
    return std::min(d[n][m], bound + 1);
}

// Pairs of letters a Russian writer confuses, each either way.
bool confusable(uint a, uint b)
{
    static const std::pair<char16_t, char16_t> pairs[] = {
        {u'а', u'о'}, {u'е', u'и'}, {u'е', u'э'}, {u'е', u'ё'}, {u'э', u'ё'}, {u'и', u'ы'},
        {u'ь', u'ъ'}, {u'а', u'я'}, {u'у', u'ю'}, {u'о', u'ё'}, {u'ш', u'щ'}, {u'и', u'й'},
        {u'e', u'i'}, {u'a', u'e'}, {u'o', u'u'}, {u's', u'c'}, {u'c', u'k'},
    };
    return std::any_of(std::cbegin(pairs), std::cend(pairs), [&](const auto &pair) {
        return (a == pair.first && b == pair.second) || (a == pair.second && b == pair.first);
    });
}

// The letters the Ukrainian, Belarusian and Kazakh layouts put on a Russian letter's key, each
// beside that letter: typed with that layout switched on for a letter or two.
bool on_the_same_key(uint a, uint b)
{
    static const std::pair<char16_t, char16_t> pairs[] = {
        {u'і', u'ы'}, {u'і', u'и'}, {u'є', u'э'}, {u'ї', u'ъ'}, {u'ў', u'щ'},
    };
    return std::any_of(std::cbegin(pairs), std::cend(pairs), [&](const auto &pair) {
        return (a == pair.first && b == pair.second) || (a == pair.second && b == pair.first);
    });
}

bool neighbouring_keys(uint a, uint b)
{
    return a < 0x10000 && b < 0x10000 &&
           keyboard_layouts::neighbouring(QChar(char16_t(a)), QChar(char16_t(b)));
}

// What a letter put in or left out at i of word costs: doubling one, or a soft or hard sign, is
// a slip of spelling; a key's neighbour beside it, two keys hit at once.
double gap_cost(const QVector<uint> &word, int i, double slip, double neighbour)
{
    const uint c = word[i];
    if (c == u'ь' || c == u'ъ')
        return slip;
    const bool after = i > 0;
    const bool before = i + 1 < word.size();
    if ((after && word[i - 1] == c) || (before && word[i + 1] == c))
        return slip;
    if ((after && neighbouring_keys(word[i - 1], c)) ||
        (before && neighbouring_keys(word[i + 1], c)))
        return neighbour;
    return 1.0;
}

} // namespace

int edits_between(const QString &a, const QString &b, int bound)
{
    const QVector<uint> x = a.toUcs4();
    const QVector<uint> y = b.toUcs4();
    if (std::abs(x.size() - y.size()) > bound)
        return bound + 1;
    return aligned<int>(
        x, y, bound, [](const QVector<uint> &, int) { return 1; },
        [](uint p, uint q) { return p == q ? 0 : 1; }, 1);
}

double weighted_edits(const QString &a, const QString &b, double bound)
{
    const QVector<uint> x = a.toUcs4();
    const QVector<uint> y = b.toUcs4();
    if (std::abs(x.size() - y.size()) > 2 * bound + 1)
        return bound + 1;
    // A slip of spelling costs half an edit; a key's neighbour, hit in haste, a little more,
    // so that two of them are not likelier than one plain edit; neighbours swapped a little
    // less than a plain edit.
    constexpr double same_key = 0.3;
    constexpr double slip = 0.5;
    constexpr double neighbour = 0.7;
    constexpr double swap = 0.8;
    return aligned<double>(
        x, y, bound,
        [](const QVector<uint> &word, int i) { return gap_cost(word, i, slip, neighbour); },
        [](uint p, uint q) {
            return p == q                    ? 0.0
                   : on_the_same_key(p, q)   ? same_key
                   : confusable(p, q)        ? slip
                   : neighbouring_keys(p, q) ? neighbour
                                             : 1.0;
        },
        swap);
}

} // namespace word_forms
