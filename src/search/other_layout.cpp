// A text typed with the other keyboard layout switched on, or Russian written in Latin
// letters: see suggestions.h.
#include "keyboard_layouts.h"
#include "lookups.h"
#include "search_hits.h"
#include "suggestions.h"
#include "transliteration.h"

#include <QHash>
#include <QRegularExpression>

#include <functional>
#include <optional>

namespace suggestions {

namespace {

// More distinct words than a line typed without looking at the screen; a longer text is no
// slip.
constexpr int most_words = 20;
// The readings of one Latin word looked up, at most: the schemes' ambiguities of a real word
// are a few dozen.
constexpr int most_readings = 48;
// The plain readings, and the ranges of the notebook's words, read for the letters no scheme
// tells apart.
constexpr int most_plain_readings = 8;
constexpr int most_ranges = 6;

// Whether every word the index makes of word is one of the notebook's.
bool in_notebook(const QString &word, Vocabulary &vocabulary)
{
    const QVector<search_hits::Token> tokens = search_hits::tokenize(word);
    if (tokens.isEmpty())
        return false;
    return std::all_of(tokens.cbegin(), tokens.cend(), [&](const search_hits::Token &token) {
        return vocabulary.holds(token.folded);
    });
}

bool is_letter_of(QChar c, bool latin)
{
    return latin ? (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('z'))
                 : (c.unicode() >= 0x0400 && c.unicode() <= 0x04ff);
}

// What a word not in the notebook as typed was meant as, and how it was read; nothing when it
// is no slip of that kind.
using WordReader = std::function<std::optional<Retyped>(const QString &word)>;

// text read word by word: each word the notebook holds as typed kept, each other read by
// read_word; a suggestion only when every word is one or the other and some word was read.
Advice read_word_by_word(const QString &text, Vocabulary &vocabulary, const WordReader &read_word)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList words = text.split(space, Qt::SkipEmptyParts);
    // Counted once however often typed, so a word typed again costs nothing.
    QStringList distinct = words;
    distinct.removeDuplicates();
    if (words.isEmpty() || distinct.size() > most_words)
        return {};
    QStringList read;
    QVector<Retyped> retyped;
    QHash<QString, std::optional<Retyped>> seen;
    for (const QString &word : words) {
        // The operators keep their meaning; a word of the notebook is what was meant.
        if (search_hits::is_operator(word) || in_notebook(word, vocabulary)) {
            read << word;
            continue;
        }
        if (!seen.contains(word))
            seen.insert(word, read_word(word));
        const std::optional<Retyped> &meant = seen[word];
        if (!meant)
            return {};
        read << meant->read;
        if (std::none_of(retyped.cbegin(), retyped.cend(),
                         [&](const Retyped &r) { return r.typed == word; }))
            retyped << *meant;
    }
    if (retyped.isEmpty())
        return {};
    const QString suggestion = read.join(QLatin1Char(' '));
    const std::int64_t notes = vocabulary.notes_matching(suggestion);
    if (notes <= 0)
        return {};
    Advice advice;
    advice.suggestion = suggestion;
    advice.suggestion_notes = notes;
    advice.retyped = retyped;
    return advice;
}

// The notebook's word that a Latin word spells with the letters no scheme tells apart (ь left
// out, е for э or ё, и for й) anywhere in it, read from the ranges of the words that begin as
// its readings do (each range read once); the one most notes hold, its notes in *most.
QString spelt_with_other_letters(const QString &latin, Vocabulary &vocabulary, std::int64_t *most)
{
    QString best;
    *most = 0;
    QStringList ranges;
    for (const QString &reading : transliteration::plain_readings(latin, most_plain_readings)) {
        const QString wanted = transliteration::skeleton(reading);
        for (const QString &beginning : transliteration::skeleton_beginnings(reading)) {
            // Two letters begin too many words to read through.
            if (beginning.size() < shortest_beginning)
                break;
            // A range read for an earlier reading is remembered by the vocabulary.
            if (!ranges.contains(beginning)) {
                if (ranges.size() >= most_ranges)
                    return best;
                ranges << beginning;
            }
            for (const IndexedWord &word : vocabulary.words_beginning(beginning, weighed_words)) {
                if (word.notes > *most && transliteration::skeleton(word.word) == wanted) {
                    best = word.word;
                    *most = word.notes;
                }
            }
        }
    }
    return best;
}

} // namespace

Advice read_in_other_layout(const QString &text, Vocabulary &vocabulary)
{
    if (!keyboard_layouts::available())
        return {};
    return read_word_by_word(text, vocabulary, [&](const QString &word) -> std::optional<Retyped> {
        QStringList candidates{word};
        if (word.size() > 1 && (word.endsWith(QLatin1Char('.')) || word.endsWith(QLatin1Char(','))))
            candidates << word.chopped(1);
        // Each of the user's layouts the word's keys read in, in the desktop's order.
        for (const QString &typed : candidates) {
            for (const keyboard_layouts::Retyping &other : keyboard_layouts::retypings(typed)) {
                if (!in_notebook(other.text, vocabulary))
                    continue;
                const bool latin = std::any_of(typed.cbegin(), typed.cend(),
                                               [](QChar c) { return is_letter_of(c, true); });
                return Retyped{word, other.text,
                               latin ? Retyped::Kind::latin_keys : Retyped::Kind::cyrillic_keys,
                               other.typed_in.name};
            }
        }
        return std::nullopt;
    });
}

Advice read_as_transliterated(const QString &text, Vocabulary &vocabulary)
{
    if (!transliteration::available())
        return {};
    return read_word_by_word(text, vocabulary, [&](const QString &word) -> std::optional<Retyped> {
        Retyped best{word, QString(), Retyped::Kind::latin_letters, QString()};
        std::int64_t most = 0;
        for (const QString &reading :
             transliteration::cyrillic_readings(word.toLower(), most_readings)) {
            if (const std::int64_t notes = vocabulary.notes_with(reading); notes > most) {
                most = notes;
                best.read = reading;
            }
        }
        if (most == 0)
            best.read = spelt_with_other_letters(word.toLower(), vocabulary, &most);
        if (most == 0)
            return std::nullopt;
        return best;
    });
}

} // namespace suggestions
