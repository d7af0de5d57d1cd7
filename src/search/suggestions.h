// What to suggest when a search lists no note, worked out from the index's own words: the
// operator words in capitals, a word with ё where the notebook writes it so, the prefix form of
// a word's beginning; and, where nothing would find a note, exactly why.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

namespace suggestions {

// A word of the index and the number of notes that hold it.
struct IndexedWord
{
    QString word;
    std::int64_t notes = 0;
    bool operator==(const IndexedWord &other) const
    {
        return word == other.word && notes == other.notes;
    }
};

// What the suggestions ask of the notebook. Words are given folded, as the index folds them
// (search_hits::tokenize).
class Vocabulary
{
public:
    virtual ~Vocabulary();
    // How many notes hold word.
    virtual std::int64_t notes_with(const QString &word) = 0;
    // Whether any note holds word, at a cost that does not grow with how many do.
    virtual bool holds(const QString &word) { return notes_with(word) > 0; }
    // Up to limit words of the index that begin with prefix, in the index's order.
    virtual QVector<IndexedWord> words_beginning(const QString &prefix, int limit) = 0;
    // How many notes the search lists for an FTS5 query expression; -1 when FTS5 refuses it.
    virtual std::int64_t notes_matching(const QString &expression) = 0;
    // How many of those the search shown now does not list; -1 when FTS5 refuses it.
    virtual std::int64_t notes_matching_besides_listed(const QString &expression) = 0;
};

// A word the explanation names otherwise than it was typed: another spelling, form or
// correction of it.
struct Respelling
{
    QString typed;
    QString named;
};

// A word the suggestion reads otherwise than typed letter by letter, as typed and as read.
struct Retyped
{
    enum class Kind {
        latin_keys,    // a Latin layout's keys (US, German), meant for another layout
        cyrillic_keys, // a Cyrillic layout's keys (Russian, Ukrainian), meant for another
        latin_letters, // a Russian word written in Latin letters
    };
    QString typed;
    QString read;
    Kind kind = Kind::latin_keys;
    // The keyboard layout whose keys typed it, as xkeyboard-config names it ("us", "ru", "ua",
    // "de"); empty for Latin letters.
    QString layout;
};

// Everything the empty list says about a search that found nothing.
struct Advice
{
    // The query to search instead, and how many notes it lists; empty when none would help.
    QString suggestion;
    std::int64_t suggestion_notes = 0;
    // The notebook's words behind the suggestion, up to five, most notes first.
    QVector<IndexedWord> found_words;
    // The words the suggestion reads as typed with the other keyboard layout's keys, or as
    // Russian words written in Latin letters.
    QVector<Retyped> retyped;

    // Why nothing was found, when there is no suggestion (each may be empty).
    QStringList unknown_words;     // no word of the notebook begins with these
    QVector<IndexedWord> apart;    // each is in notes, but never all together
    QVector<IndexedWord> excluded; // in notes, every one of which NOT took away
    // How many more distinct words belong to apart and to excluded than each names with its
    // count.
    int more_apart = 0;
    int more_excluded = 0;
    // The words of apart and excluded named otherwise than typed, each once.
    QVector<Respelling> respelled;
    // Distinct words of a very long text that were not looked up at all.
    int not_looked_up = 0;
    QStringList plain_words;   // the text was searched as these plain words
    bool has_no_words = false; // the text holds nothing the index could find
    // The index splits words otherwise than the suggestions know (another tokenizer): the
    // empty list says nothing beyond that nothing was found.
    bool unknown_index = false;

    // An operator word the text ends (or begins) with, as while the query is still being
    // typed: "молоко OR". finished is the text without it, and finished_notes what that lists
    // (-1 when there is nothing else); the suggestion is then finished, when it lists notes.
    QString unfinished_operator;
    bool operator_first = false;
    QString finished;
    std::int64_t finished_notes = -1;
};

// The advice for a search typed as text that listed nothing, matched being the query expression
// that was run (text itself, or its terms as quoted phrases when FTS5 refused it). Database
// failures of the vocabulary propagate as its exceptions.
Advice advise(const QString &text, const QString &matched, Vocabulary &vocabulary);

// The text read word by word as typed with the other keyboard layout's keys, where that lists
// notes: each word the notebook holds as typed is kept, each other one must be a word of the
// notebook as its keys give it in the other layout (a full stop or comma after it, typed out of
// habit, left out where the word is one without it). An advice with no suggestion when a word is
// neither, or none was typed so. Reads the text as typed, since the index drops the very keys
// ([ ] ; ' , . `) that are letters of the Russian layout.
Advice read_in_other_layout(const QString &text, Vocabulary &vocabulary);

// The same for Russian words written in Latin letters (otchyot, vstrechi, knizhka): each Latin
// word not in the notebook as typed read as the notebook's word it spells, the schemes'
// ambiguities settled by which of a bounded set of readings the notebook holds (most notes
// first).
Advice read_as_transliterated(const QString &text, Vocabulary &vocabulary);

// For a search typed as text that listed notes (the vocabulary's listed ones): another spelling of
// one of its words (е and ё the other way), or the prefix of its stem, that the query does not hold
// already (as a word, under a prefix it stars, or under NOT), with the number of notes it would add
// to those listed; nothing when none would add any. Looks at the first three plain words outside
// NOT, in a handful of lookups.
IndexedWord other_spelling(const QString &text, Vocabulary &vocabulary);

// A sign that looks like an operator but is none in the search's language. The index reads
// such signs as spaces, so the search itself is as typed.
struct SignReading
{
    enum class Kind {
        none,
        before_word, // -, ! or + before a word: the word alone is searched
        bar,         // a | between words, where OR was probably meant
        ampersand,   // a & between words: every word is needed anyway
    };
    Kind kind = Kind::none;
    QChar sign;   // before_word: the sign
    QString word; // before_word: the word after it
};

// The first such sign text holds outside double quotes; Kind::none when it holds none.
SignReading sign_reading(const QString &text);

// The most words to name, and how many words of a beginning are weighed to find them.
constexpr int shown_words = 5;
constexpr int weighed_words = 1000;

} // namespace suggestions
