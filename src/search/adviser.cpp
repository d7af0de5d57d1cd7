// What the empty list says for a search that found nothing, word by word: see suggestions.h.
#include "lookups.h"
#include "search_hits.h"
#include "suggestions.h"
#include "word_forms.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace suggestions {

namespace {

using search_hits::QueryToken;

// The bounds that keep any text the search field accepts to a few hundred lookups; е and ё
// are tried either way in the first four of them (word_forms::yo_spellings).
// At most this many shorter beginnings are tried (each keeps at least shortest_beginning
// letters).
constexpr int most_beginnings = 8;
// Longer than any word a person types: looked up as it is, never corrected.
constexpr int longest_corrected = 40;
// The lookups of the index one search's advice may make; past them, words are named as they
// stand.
constexpr int most_lookups = 250;
// Past that budget, how many more distinct words are each looked up once; the rest of a long
// text is counted as words not looked up, so no text costs more than about 60 ms at 100,000
// notes.
constexpr int most_checks = 600;
// The most words an explanation names with their notes, each counted.
constexpr int named_words = 8;

struct Fix
{
    int start = 0;
    int end = 0;
    QString replacement;
};

// The first count code points of text.
QString first_code_points(const QVector<uint> &code_points, int count)
{
    return QString::fromUcs4(code_points.constData(), count);
}

// Whether the word at i stands between two words, as an operator would.
bool between_words(const QVector<QueryToken> &tokens, int i)
{
    if (i == 0 || i + 1 >= tokens.size())
        return false;
    const QueryToken::Kind before = tokens[i - 1].kind;
    const QueryToken::Kind after = tokens[i + 1].kind;
    return (before == QueryToken::Kind::word || before == QueryToken::Kind::star ||
            before == QueryToken::Kind::close) &&
           (after == QueryToken::Kind::word || after == QueryToken::Kind::open);
}

bool is_operator_in_small_letters(const QueryToken &token)
{
    return !token.quoted && !search_hits::is_operator(token.text) &&
           search_hits::is_operator(token.text.toUpper());
}

// Each word once, where it first stands: two fixes may find the same word, and a word typed
// twice is named once.
QVector<IndexedWord> distinct(const QVector<IndexedWord> &words)
{
    QVector<IndexedWord> kept;
    for (const IndexedWord &word : words) {
        if (std::none_of(kept.cbegin(), kept.cend(),
                         [&](const IndexedWord &seen) { return seen.word == word.word; }))
            kept.push_back(word);
    }
    return kept;
}

QVector<IndexedWord> most_notes_first(QVector<IndexedWord> words)
{
    words = distinct(words);
    std::stable_sort(words.begin(), words.end(),
                     [](const IndexedWord &a, const IndexedWord &b) { return a.notes > b.notes; });
    if (words.size() > shown_words)
        words.resize(shown_words);
    return words;
}

// Works through the words of one query expression.
class Adviser
{
public:
    Adviser(const QString &matched, Vocabulary &vocabulary)
        : matched_(matched), vocabulary_(vocabulary), tokens_(search_hits::query_tokens(matched))
    {}

    // Whether lookups are left; each call of the vocabulary spends one.
    bool may_look_up(int lookups = 1)
    {
        if (lookups_ + lookups > most_lookups)
            return false;
        lookups_ += lookups;
        return true;
    }

    Advice run(const QString &text)
    {
        if (read_as_unfinished(text))
            return advice_;
        for (int i = 0; i < tokens_.size(); ++i) {
            if (tokens_[i].kind == QueryToken::Kind::word && !is_name(i))
                weigh_word(i);
        }
        if (matched_ != text) {
            for (const QueryToken &token : tokens_) {
                for (const search_hits::Token &word : search_hits::tokenize(token.text))
                    advice_.plain_words << word.folded;
            }
        }
        if (!has_words_) {
            advice_.has_no_words = true;
            return advice_;
        }
        if (!fixes_.isEmpty() && offer(text))
            return advice_;
        if (offer_forms_together())
            return advice_;
        explain();
        name_each_once();
        return advice_;
    }

    // Words each in notes, but never all in one, may be together through their forms or other
    // spellings («отчет за май» and the note «отчетов за май»): each word of four letters or
    // more as its stem's beginning, in every spelling the notebook has. Only for plain words:
    // the words are joined by AND, which FTS5 needs beside a parenthesis.
    bool offer_forms_together()
    {
        const bool plain = std::all_of(tokens_.cbegin(), tokens_.cend(), [](const QueryToken &t) {
            return t.kind == QueryToken::Kind::word || t.kind == QueryToken::Kind::star;
        });
        // A text of more words than an explanation names is no phrase whose forms were
        // meant, and the count of all its words' forms together reads each one's notes.
        if (!plain || counts_.size() < 2 || !advice_.unknown_words.isEmpty())
            return false;
        QStringList distinct_words;
        for (const Counted &word : counts_) {
            if (!distinct_words.contains(word.shown))
                distinct_words << word.shown;
            if (distinct_words.size() > named_words)
                return false;
        }
        // The corrections listed nothing together (отчёты for отчеты): the typed words' forms
        // are tried instead.
        fixes_.clear();
        const QVector<Counted> counted_before = counts_;
        const QVector<IndexedWord> found_before = found_;
        QStringList terms;
        bool changed = false;
        for (int i = 0; i < tokens_.size(); ++i) {
            const QueryToken &token = tokens_[i];
            if (token.kind != QueryToken::Kind::word)
                continue;
            const bool starred =
                i + 1 < tokens_.size() && tokens_[i + 1].kind == QueryToken::Kind::star;
            QString term = matched_.mid(token.start, token.end - token.start) +
                           (starred ? QStringLiteral("*") : QString());
            const QVector<search_hits::Token> words = search_hits::tokenize(token.text);
            if (!token.quoted && !starred && words.size() == 1 && words[0].folded.size() >= 4 &&
                fix_by_stem(token, words[0].folded)) {
                term = fixes_.back().replacement;
                changed = true;
            }
            terms << term;
        }
        fixes_.clear();
        if (changed) {
            const QString suggestion = terms.join(QStringLiteral(" AND "));
            const std::int64_t notes = vocabulary_.notes_matching(suggestion);
            if (notes > 0) {
                advice_.suggestion = suggestion;
                advice_.suggestion_notes = notes;
                advice_.found_words = most_notes_first(found_);
                advice_.plain_words.clear();
                return true;
            }
        }
        counts_ = counted_before;
        found_ = found_before;
        return false;
    }

    // An operator word at the end of the text, or at its start, or alone: the query is still
    // being typed, and what the rest would list is what helps.
    bool read_as_unfinished(const QString &text)
    {
        const QVector<QueryToken> typed = search_hits::query_tokens(text);
        if (typed.isEmpty())
            return false;
        const auto is_operator = [](const QueryToken &token) {
            return !token.quoted &&
                   (token.kind == QueryToken::Kind::word ||
                    token.kind == QueryToken::Kind::operator_word) &&
                   search_hits::is_operator(token.text.toUpper());
        };
        const bool last = is_operator(typed.back());
        const bool first = !last && is_operator(typed.front());
        if (!last && !first)
            return false;
        const QueryToken &word = last ? typed.back() : typed.front();
        QString rest = text;
        rest.remove(word.start, word.end - word.start);
        rest = rest.trimmed();
        advice_.unfinished_operator = word.text.toUpper();
        advice_.operator_first = first;
        if (rest.isEmpty() || !may_look_up())
            return true;
        const std::int64_t notes = vocabulary_.notes_matching(rest);
        if (notes < 0) {
            // The rest is no query by itself either: explained word by word as usual.
            advice_.unfinished_operator.clear();
            return false;
        }
        advice_.finished = rest;
        advice_.finished_notes = notes;
        if (notes > 0) {
            advice_.suggestion = rest;
            advice_.suggestion_notes = notes;
        }
        return true;
    }

    // A word typed twice is named once, where it first stands.
    void name_each_once()
    {
        advice_.unknown_words.removeDuplicates();
        advice_.plain_words.removeDuplicates();
        advice_.apart = distinct(advice_.apart);
        advice_.excluded = distinct(advice_.excluded);
        // Words that are all one word again are never "apart".
        if (advice_.apart.size() < 2)
            advice_.apart.clear();
    }

private:
    // NEAR before its parenthesis and a column's name before its colon are no words to find.
    bool is_name(int i) const
    {
        if (i + 1 >= tokens_.size())
            return false;
        const QueryToken &next = tokens_[i + 1];
        if (next.kind == QueryToken::Kind::open)
            return !tokens_[i].quoted && tokens_[i].text == QLatin1String("NEAR");
        return next.kind == QueryToken::Kind::other && matched_[next.start] == QLatin1Char(':');
    }

    bool starred(int i) const
    {
        return i + 1 < tokens_.size() && tokens_[i + 1].kind == QueryToken::Kind::star;
    }

    QString typed(int i) const
    {
        return matched_.mid(tokens_[i].start, tokens_[i].end - tokens_[i].start);
    }

    // A word as the explanations name it. Counting the notes of an expression can take
    // milliseconds on a large notebook, so it waits until an explanation needs the number.
    struct Counted
    {
        QString shown;
        QString expression;
        std::int64_t notes = -1; // not counted yet
        int start = 0;           // where the word stands in the query
        QString typed;           // as typed, when shown otherwise
    };

    // What weighing one word added, to add again where it is typed again.
    struct Weighed
    {
        bool counted = false;
        Counted count;
        bool fixed = false;
        QString replacement;
        bool unknown = false;
    };

    void count(const QueryToken &token, const QString &shown, const QString &expression,
               std::int64_t notes = -1)
    {
        counts_.push_back(Counted{shown, expression, notes, token.start, weighing_});
    }

    // Whether no word of the notebook begins with folded: one lookup for each distinct word.
    // Past the checks' budget too it is a word not looked up, counted once.
    bool begins_no_word(const QString &folded, bool *looked_up)
    {
        *looked_up = true;
        const auto known = unchecked_.constFind(folded);
        if (known != unchecked_.cend())
            return *known;
        // Named already, from the corrections' lookups.
        if (advice_.unknown_words.contains(folded))
            return true;
        if (unchecked_.size() >= most_checks) {
            *looked_up = false;
            if (!not_looked_up_.contains(folded)) {
                not_looked_up_.insert(folded);
                ++advice_.not_looked_up;
            }
            return false;
        }
        const bool none = vocabulary_.words_beginning(folded, 1).isEmpty();
        unchecked_.insert(folded, none);
        return none;
    }

    IndexedWord counted(Counted &word)
    {
        if (word.notes < 0)
            word.notes = std::max<std::int64_t>(0, vocabulary_.notes_matching(word.expression));
        return IndexedWord{word.shown, word.notes};
    }

    // The words that begin with prefix and the notes they are in, added up: which spelling
    // the notebook uses most, without counting the notes themselves.
    QVector<IndexedWord> begun_by(const QString &prefix, std::int64_t *weight = nullptr)
    {
        const QVector<IndexedWord> begun = vocabulary_.words_beginning(prefix, weighed_words);
        if (weight) {
            *weight = 0;
            for (const IndexedWord &word : begun)
                *weight += word.notes;
        }
        return begun;
    }

    void weigh_word(int i)
    {
        const QueryToken &token = tokens_[i];
        const bool star = starred(i);
        const QVector<search_hits::Token> words = search_hits::tokenize(token.text);
        if (words.isEmpty())
            return;
        has_words_ = true;
        if (words.size() > 1) {
            // A phrase of several words ("10:30") counts as a whole; its words are not
            // corrected one by one.
            const QString phrase = typed(i) + (star ? QStringLiteral("*") : QString());
            weighing_ = phrase;
            count(token, phrase, phrase);
            return;
        }
        const QString folded = words[0].folded;
        weighing_ = folded + (star ? QStringLiteral("*") : QString());
        // A word typed again is weighed as it was the first time, without a lookup.
        const QPair<QString, int> key{
            folded, (star ? 1 : 0) | (token.quoted ? 2 : 0) |
                        (is_operator_in_small_letters(token) && between_words(tokens_, i) ? 4 : 0)};
        if (const auto seen = weighed_.constFind(key); seen != weighed_.cend()) {
            if (seen->fixed)
                fixes_.push_back(Fix{token.start, token.end, seen->replacement});
            if (seen->counted)
                counts_.push_back(Counted{seen->count.shown, seen->count.expression,
                                          seen->count.notes, token.start, seen->count.typed});
            if (seen->unknown)
                advice_.unknown_words << folded;
            return;
        }
        const int counts_before = counts_.size();
        const int fixes_before = fixes_.size();
        const int unknown_before = advice_.unknown_words.size();
        weigh_single(i, folded, star);
        Weighed weighed;
        weighed.counted = counts_.size() > counts_before;
        if (weighed.counted)
            weighed.count = counts_.back();
        weighed.fixed = fixes_.size() > fixes_before;
        if (weighed.fixed)
            weighed.replacement = fixes_.back().replacement;
        weighed.unknown = advice_.unknown_words.size() > unknown_before;
        weighed_.insert(key, weighed);
    }

    void weigh_single(int i, const QString &folded, bool star)
    {
        const QueryToken &token = tokens_[i];
        if (!may_look_up()) {
            // Past the budget for corrections a word is still looked up, once however often it
            // is typed, so that what the list says of it is so: no word begins so, or it is
            // counted as it stands when an explanation needs it.
            bool looked_up = false;
            if (begins_no_word(folded, &looked_up)) {
                advice_.unknown_words << folded;
                return;
            }
            if (!looked_up)
                return;
            count(token, folded + (star ? QStringLiteral("*") : QString()),
                  written(folded, true, star));
            return;
        }
        if (star) {
            if (!vocabulary_.words_beginning(folded, 1).isEmpty()) {
                count(token, folded + QLatin1Char('*'), written(folded, true, true));
                return;
            }
        } else if (vocabulary_.holds(folded)) {
            // Counted only if an explanation names it: the count reads all its notes.
            count(token, folded, written(folded, true, false));
            return;
        }
        if (is_operator_in_small_letters(token) && between_words(tokens_, i)) {
            fixes_.push_back(Fix{token.start, token.end, token.text.toUpper()});
            return;
        }
        if (folded.size() <= longest_corrected &&
            (fix_yo(token, folded, star) || (!star && fix_likeliest(token, folded)) ||
             (!star && fix_by_stem(token, folded)) || fix_by_beginning(token, folded, star)))
            return;
        advice_.unknown_words << folded;
    }

    // The word as the notebook writes it with ё, in the spelling most notes hold.
    bool fix_yo(const QueryToken &token, const QString &folded, bool star)
    {
        IndexedWord best;
        QVector<IndexedWord> best_begun;
        const QStringList spellings = word_forms::yo_spellings(folded);
        if (!may_look_up(spellings.size()))
            return false;
        for (const QString &spelling : spellings) {
            std::int64_t weight = 0;
            QVector<IndexedWord> begun;
            if (star)
                begun = begun_by(spelling, &weight);
            else
                weight = vocabulary_.notes_with(spelling);
            if (weight > best.notes) {
                best = IndexedWord{spelling, weight};
                best_begun = begun;
            }
        }
        if (best.notes == 0)
            return false;
        // The stem's forms may list more than the other spelling alone: «отчеты» is «отчёты» in
        // one note, and (отчет* OR отчёт*) in four.
        if (!star && stem_lists_more(folded, best.notes))
            return fix_by_stem(token, folded);
        fixes_.push_back(Fix{token.start, token.end, written(best.word, token.quoted, false)});
        if (star) {
            count(token, best.word + QLatin1Char('*'), written(best.word, true, true));
            found_ += best_begun;
        } else {
            count(token, best.word, written(best.word, true, false), best.notes);
            found_.push_back(best);
        }
        return true;
    }

    // The spellings of the word's stem that begin words of the notebook, and those words.
    QStringList stem_spellings(const QString &folded, QVector<IndexedWord> *begun = nullptr)
    {
        const QString stem = word_forms::stem(folded);
        if (stem.size() < shortest_beginning)
            return {};
        const QStringList spellings = QStringList{stem} + word_forms::yo_spellings(stem);
        if (!may_look_up(spellings.size()))
            return {};
        QStringList present;
        for (const QString &spelling : spellings) {
            const QVector<IndexedWord> words = begun_by(spelling);
            if (words.isEmpty())
                continue;
            present << spelling;
            if (begun)
                *begun += words;
        }
        return present;
    }

    static QString any_of_beginnings(const QStringList &spellings)
    {
        QStringList quoted_forms;
        for (const QString &spelling : spellings)
            quoted_forms << written(spelling, true, true);
        return quoted_forms.size() == 1
                   ? quoted_forms.front()
                   : QStringLiteral("(%1)").arg(quoted_forms.join(QStringLiteral(" OR ")));
    }

    // Whether the stem's forms list more notes than notes. A stem that keeps less than all but
    // two letters of the word is a beginning of other words more than its forms.
    bool stem_lists_more(const QString &folded, std::int64_t notes)
    {
        if (word_forms::stem(folded).size() < folded.size() - 2)
            return false;
        const QStringList present = stem_spellings(folded);
        return !present.isEmpty() && may_look_up() &&
               vocabulary_.notes_matching(any_of_beginnings(present)) > notes;
    }

    // The word's stem by the stemmer of its language, as a prefix, in each spelling the
    // notebook has: "встречами" finds every form as "встреч*", "отчетов" as
    // "(отчет* OR отчёт*)".
    bool fix_by_stem(const QueryToken &token, const QString &folded)
    {
        QVector<IndexedWord> begun;
        const QStringList present = stem_spellings(folded, &begun);
        if (present.isEmpty())
            return false;
        QStringList written_forms;
        QStringList shown_forms;
        for (const QString &spelling : present) {
            written_forms << written(spelling, token.quoted, true);
            shown_forms << spelling + QLatin1Char('*');
        }
        const QString replacement =
            written_forms.size() == 1
                ? written_forms.front()
                : QStringLiteral("(%1)").arg(written_forms.join(QStringLiteral(" OR ")));
        fixes_.push_back(Fix{token.start, token.end, replacement});
        count(token, shown_forms.join(QStringLiteral(" или ")), any_of_beginnings(present));
        found_ += begun;
        return true;
    }

    // What word_forms::weighted_edits charges for one slip of spelling.
    static constexpr double slip_of_spelling = 0.5;

    // How much a word's notes make it likelier meant: a word in thousands of notes more than
    // one in a few, though never by as much as an edit.
    static double weight_of_notes(std::int64_t notes)
    {
        return 0.1 * std::log10(1.0 + double(notes));
    }

    // The notebook's words a typo away from folded, with what the typo costs: within one edit
    // for a word of four letters, two from five, from the index's ranges of the words sharing
    // the first two (or three) letters, and by exact lookups for an edit in those letters.
    struct Corrected
    {
        IndexedWord word;
        double cost = 0;
    };
    QVector<Corrected> typo_corrections(const QString &folded)
    {
        const QVector<uint> letters = folded.toUcs4();
        if (letters.size() < 4)
            return {};
        const int bound = letters.size() >= 5 ? 2 : 1;
        const QString alphabet = letters[0] >= 0x0400 && letters[0] <= 0x04ff
                                     ? QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя")
                                     : QStringLiteral("abcdefghijklmnopqrstuvwxyz");
        // The words sharing the first two letters are one range of the vocabulary; those
        // whose first two letters differ are reached by exact lookups of the word with one of
        // them replaced, left out or swapped (with each other or the third), or a letter put in
        // before the second (or, in a long word, the third).
        QStringList near;
        for (int position = 0; position < 2; ++position) {
            for (const QChar letter : alphabet) {
                if (letter.unicode() == letters[position])
                    continue;
                QString variant = folded;
                variant[position] = letter;
                near << variant;
            }
            near << QString(folded).remove(position, 1);
        }
        // A letter left out after the first is the commonest slip of all.
        for (int position = 1; position < (letters.size() >= 8 ? 3 : 2); ++position) {
            for (const QChar letter : alphabet)
                near << QString(folded).insert(position, letter);
        }
        for (int position = 0; position < 2; ++position) {
            if (folded[position] == folded[position + 1])
                continue;
            QString swapped = folded;
            swapped[position] = folded[position + 1];
            swapped[position + 1] = folded[position];
            near << swapped;
        }
        if (!may_look_up(1 + near.size()))
            return {};
        QVector<IndexedWord> range = vocabulary_.words_beginning(folded.left(2), weighed_words);
        // Two letters that begin more words than are weighed (по, пр, на in a real notebook):
        // the range of the first three holds the words with an edit further on, and an edit
        // in the third letter is looked up.
        if (range.size() >= weighed_words && letters.size() >= 5) {
            QStringList third;
            for (const QChar letter : alphabet) {
                if (letter.unicode() != letters[2]) {
                    QString variant = folded;
                    variant[2] = letter;
                    third << variant;
                }
                third << QString(folded).insert(2, letter);
            }
            third << QString(folded).remove(2, 1);
            QString swapped_third = folded;
            swapped_third[2] = folded[3];
            swapped_third[3] = folded[2];
            third << swapped_third;
            if (may_look_up(1 + third.size())) {
                range += vocabulary_.words_beginning(folded.left(3), weighed_words);
                near += third;
            }
        }
        QVector<Corrected> corrections;
        const auto add = [&](const IndexedWord &word) {
            if (word.word == folded ||
                std::any_of(corrections.cbegin(), corrections.cend(),
                            [&](const Corrected &c) { return c.word.word == word.word; }))
                return;
            // Two edits are allowed for the long words only as cheap slips would make them.
            const double cost = word_forms::weighted_edits(folded, word.word, bound + 0.5);
            if (cost <= bound)
                corrections.push_back(Corrected{word, cost});
        };
        for (const IndexedWord &word : range) {
            if (word_forms::edits_between(folded, word.word, bound) <= bound)
                add(word);
        }
        near.removeDuplicates();
        for (const QString &variant : near) {
            if (const std::int64_t notes = vocabulary_.notes_with(variant); notes > 0)
                add(IndexedWord{variant, notes});
        }
        return corrections;
    }

    // The likeliest word meant, every reading of the word that lists notes weighed on one
    // scale of how likely it was meant and how many notes hold it: the notebook's words a typo
    // away; the words that begin with it, as when it is still being typed (the only one, or
    // all of them as its prefix form); and its own forms by its stem (the only one, or all of
    // them as the stem's prefix: "встречами" as "встреч*"). Nothing is offered when none lists
    // notes.
    bool fix_likeliest(const QueryToken &token, const QString &folded)
    {
        struct Reading
        {
            double cost = 0;
            IndexedWord word;           // the word offered, or the prefix's weight
            QVector<IndexedWord> words; // the notebook's words behind it
            enum { word_itself, prefix, stem } kind = word_itself;
        };
        QVector<Reading> readings;
        const QVector<Corrected> corrections = typo_corrections(folded);
        for (const Corrected &correction : corrections)
            readings.push_back(Reading{correction.cost - weight_of_notes(correction.word.notes),
                                       correction.word,
                                       {correction.word}});
        const int length = folded.toUcs4().size();
        if (may_look_up()) {
            const QVector<IndexedWord> begun = begun_by(folded);
            std::int64_t weight = 0;
            for (const IndexedWord &word : begun)
                weight += word.notes;
            const int left = begun.size() == 1 ? begun.front().word.toUcs4().size() - length : 0;
            if (begun.size() == 1 && left == 1 && length >= 4) {
                // The last letter left out: the word itself.
                readings.push_back(Reading{0.5 - weight_of_notes(weight), begun.front(), begun});
            } else if (!begun.isEmpty()) {
                // Still being typed; the longer the only word it begins is, the less likely.
                const double cost = begun.size() == 1 ? 0.5 + 0.25 * left : 0.6;
                readings.push_back(Reading{
                    cost - weight_of_notes(weight), {folded, weight}, begun, Reading::prefix});
            }
        }
        // The word's own forms are the words whose stem is its stem; a stem that only begins
        // other words is a beginning, tried when nothing here lists notes.
        QVector<IndexedWord> begun_by_stem;
        stem_spellings(folded, &begun_by_stem);
        const QString stem = word_forms::stem(folded);
        QVector<IndexedWord> own_forms;
        std::int64_t weight = 0;
        for (const IndexedWord &word : begun_by_stem) {
            const QString other = word_forms::stem(word.word);
            if (word.word != folded &&
                (other == stem || word_forms::yo_spellings(other).contains(stem))) {
                own_forms.push_back(word);
                weight += word.notes;
            }
        }
        // A form a typo away is a form more than a typo: all the forms, which list it too, go
        // before it; unless the typo is a slip of spelling (лесничим for лесничем).
        double forms_cost = 1.25;
        for (const IndexedWord &form : own_forms) {
            for (const Corrected &correction : corrections) {
                if (correction.word.word == form.word)
                    forms_cost = std::min(
                        forms_cost, correction.cost <= slip_of_spelling ? 1.0 : correction.cost);
            }
        }
        if (own_forms.size() == 1)
            readings.push_back(
                Reading{forms_cost - weight_of_notes(weight), own_forms.front(), own_forms});
        else if (!own_forms.isEmpty())
            readings.push_back(Reading{forms_cost - weight_of_notes(weight),
                                       {stem, weight},
                                       begun_by_stem,
                                       Reading::stem});
        if (readings.isEmpty())
            return false;
        const auto best =
            std::min_element(readings.cbegin(), readings.cend(),
                             [](const Reading &a, const Reading &b) { return a.cost < b.cost; });
        switch (best->kind) {
        case Reading::word_itself:
            fixes_.push_back(
                Fix{token.start, token.end, written(best->word.word, token.quoted, false)});
            count(token, best->word.word, written(best->word.word, true, false), best->word.notes);
            // The other corrections are named beside it, as words the notebook has.
            for (const Corrected &correction : corrections)
                found_.push_back(correction.word);
            if (std::none_of(corrections.cbegin(), corrections.cend(),
                             [&](const Corrected &c) { return c.word.word == best->word.word; }))
                found_.push_back(best->word);
            return true;
        case Reading::prefix:
            fixes_.push_back(Fix{token.start, token.end, written(token.text, token.quoted, true)});
            count(token, folded + QLatin1Char('*'), written(folded, true, true));
            found_ += best->words;
            return true;
        case Reading::stem:
            return fix_by_stem(token, folded);
        }
        return false;
    }

    // The word's longest beginning that begins words of the notebook, keeping most of the
    // word, finds its other forms: "встреча" finds "встречу" as "встреч*".
    bool fix_by_beginning(const QueryToken &token, const QString &folded, bool star)
    {
        const QVector<uint> code_points = folded.toUcs4();
        const int length = code_points.size();
        const int shortest =
            std::max({shortest_beginning, length / 2 + 1, length - most_beginnings});
        for (int kept = length - 1; kept >= shortest; --kept) {
            const QString beginning = first_code_points(code_points, kept);
            for (const QString &spelling :
                 QStringList{beginning} + word_forms::yo_spellings(beginning)) {
                if (!may_look_up())
                    return false;
                const QVector<IndexedWord> begun = begun_by(spelling);
                if (begun.isEmpty())
                    continue;
                // A typed star stays where it stands, after the word.
                fixes_.push_back(
                    Fix{token.start, token.end, written(spelling, token.quoted, !star)});
                count(token, spelling + QLatin1Char('*'), written(spelling, true, true));
                found_ += begun;
                return true;
            }
        }
        return false;
    }

    bool offer(const QString &text)
    {
        QString suggestion = matched_;
        for (auto fix = fixes_.crbegin(); fix != fixes_.crend(); ++fix)
            suggestion.replace(fix->start, fix->end - fix->start, fix->replacement);
        if (suggestion == matched_ || suggestion == text)
            return false;
        const std::int64_t notes = vocabulary_.notes_matching(suggestion);
        if (notes <= 0)
            return false;
        advice_.suggestion = suggestion;
        advice_.suggestion_notes = notes;
        advice_.found_words = most_notes_first(found_);
        advice_.plain_words.clear();
        return true;
    }

    void explain()
    {
        if (!advice_.unknown_words.isEmpty())
            return;
        const auto negation =
            std::find_if(tokens_.cbegin(), tokens_.cend(), [](const QueryToken &token) {
                return token.kind == QueryToken::Kind::operator_word &&
                       token.text == QLatin1String("NOT");
            });
        if (negation != tokens_.cend()) {
            // The words before NOT find notes, yet none is left once NOT has taken its own.
            const QString kept = matched_.left(negation->start).trimmed();
            if (!kept.isEmpty() && vocabulary_.notes_matching(kept) > 0) {
                QStringList more;
                for (Counted &word : counts_) {
                    if (word.start >= negation->start)
                        continue;
                    if (advice_.excluded.size() < named_words)
                        advice_.excluded.push_back(named(word));
                    else
                        more << word.shown;
                }
                advice_.more_excluded = more_than(advice_.excluded, more);
                return;
            }
        }
        if (counts_.size() > 1) {
            QStringList more;
            for (Counted &word : counts_) {
                if (advice_.apart.size() < named_words)
                    advice_.apart.push_back(named(word));
                else
                    more << word.shown;
            }
            advice_.more_apart = more_than(advice_.apart, more);
        }
    }

    // A word as the explanation names it; where the notebook writes it otherwise than it was
    // typed, the status bar says so.
    IndexedWord named(Counted &word)
    {
        if (!word.typed.isEmpty() && word.typed != word.shown &&
            std::none_of(advice_.respelled.cbegin(), advice_.respelled.cend(),
                         [&](const Respelling &r) { return r.typed == word.typed; }))
            advice_.respelled.push_back(Respelling{word.typed, word.shown});
        return counted(word);
    }

    // How many of more are words other than those named: each distinct word counts once.
    static int more_than(const QVector<IndexedWord> &named, QStringList more)
    {
        more.removeDuplicates();
        return static_cast<int>(std::count_if(more.cbegin(), more.cend(), [&](const QString &w) {
            return std::none_of(named.cbegin(), named.cend(),
                                [&](const IndexedWord &n) { return n.word == w; });
        }));
    }

    const QString &matched_;
    Vocabulary &vocabulary_;
    const QVector<QueryToken> tokens_;
    Advice advice_;
    QVector<Fix> fixes_;
    QVector<Counted> counts_;        // each word with the notes it finds, once fixed
    QHash<QString, bool> unchecked_; // words past the budget: whether no word begins so
    QSet<QString> not_looked_up_;    // words past the checks' budget too
    QVector<IndexedWord> found_;     // the notebook's words behind the fixes
    QHash<QPair<QString, int>, Weighed> weighed_; // each distinct word, weighed once
    QString weighing_;                            // the word being weighed, as typed
    bool has_words_ = false;
    int lookups_ = 0;
};

} // namespace

Advice advise(const QString &text, const QString &matched, Vocabulary &notebook)
{
    RememberedLookups vocabulary(notebook);
    // Typed with the other layout switched on: every word reads as one of the notebook's, which
    // no correction of the letters as typed would find.
    if (Advice read = read_in_other_layout(text, vocabulary); !read.suggestion.isEmpty())
        return read;
    if (Advice read = read_as_transliterated(text, vocabulary); !read.suggestion.isEmpty())
        return read;
    Advice advice = Adviser(matched, vocabulary).run(text);
    if (advice.unfinished_operator.isEmpty() || advice.finished_notes != 0)
        return advice;
    // The rest lists nothing either: why, or what would help, as for any other search.
    const QString rest = advice.finished;
    Advice explained = Adviser(rest, vocabulary).run(rest);
    explained.unfinished_operator = advice.unfinished_operator;
    explained.operator_first = advice.operator_first;
    explained.finished = rest;
    explained.finished_notes = 0;
    return explained;
}

} // namespace suggestions
