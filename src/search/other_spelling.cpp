// Another spelling or the stem's forms that would add notes to a search that listed some: see
// suggestions.h.
#include "lookups.h"
#include "search_hits.h"
#include "suggestions.h"
#include "word_forms.h"

#include <algorithm>

namespace suggestions {

using search_hits::QueryToken;

IndexedWord other_spelling(const QString &text, Vocabulary &notebook)
{
    RememberedLookups vocabulary(notebook);
    constexpr int most_words = 3;
    const QVector<QueryToken> tokens = search_hits::query_tokens(text);
    const auto starred_at = [&](int i) {
        return i + 1 < tokens.size() && tokens[i + 1].kind == QueryToken::Kind::star;
    };
    // What the query holds already, wherever it stands: its words, and the beginnings it stars.
    QStringList held_words;
    QStringList held_beginnings;
    for (int i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != QueryToken::Kind::word)
            continue;
        for (const search_hits::Token &word : search_hits::tokenize(tokens[i].text))
            (starred_at(i) ? held_beginnings : held_words) << word.folded;
    }
    const auto held = [&](const QString &word, bool prefix) {
        if (!prefix && held_words.contains(word))
            return true;
        return std::any_of(held_beginnings.cbegin(), held_beginnings.cend(),
                           [&](const QString &beginning) { return word.startsWith(beginning); });
    };
    // Whether the query is one plain word, or words of one stem joined by OR (встреча OR
    // встречи): a stem's prefix then stands for all of it.
    const auto one_word_or_its_forms = [&](const QString &stem) {
        for (int i = 0; i < tokens.size(); ++i) {
            const QueryToken &token = tokens[i];
            if (token.kind == QueryToken::Kind::operator_word) {
                if (token.text != QLatin1String("OR"))
                    return false;
                continue;
            }
            if (token.kind != QueryToken::Kind::word || token.quoted || starred_at(i))
                return false;
            const QVector<search_hits::Token> words = search_hits::tokenize(token.text);
            if (words.size() != 1 || word_forms::stem(words[0].folded) != stem)
                return false;
        }
        return true;
    };
    // The notes an offer would add to those listed: its own notes that are not among them,
    // never the whole query again, which can be a long list of words.
    const auto added = [&](const QString &offer) {
        return vocabulary.notes_matching_besides_listed(offer);
    };
    int looked_at = 0;
    for (int i = 0; i < tokens.size() && looked_at < most_words; ++i) {
        const QueryToken &token = tokens[i];
        if (token.kind != QueryToken::Kind::word || token.quoted)
            continue;
        // A word left out is not one to list more of.
        if (i > 0 && tokens[i - 1].kind == QueryToken::Kind::operator_word &&
            tokens[i - 1].text == QLatin1String("NOT"))
            continue;
        const QVector<search_hits::Token> words = search_hits::tokenize(token.text);
        if (words.size() != 1)
            continue;
        ++looked_at;
        const QString folded = words[0].folded;
        // Of the other spellings, the stem's prefix in each spelling the notebook has, and
        // those together, the offer that adds the most notes; a starred beginning is offered
        // in its other spelling as a beginning.
        const bool prefix = starred_at(i);
        IndexedWord widest;
        const auto weigh = [&](const QString &shown, const QString &expression) {
            if (const std::int64_t notes = added(expression); notes > widest.notes)
                widest = IndexedWord{shown, notes};
        };
        for (const QString &spelling : word_forms::yo_spellings(folded)) {
            if (held(spelling, prefix))
                continue;
            if (prefix ? vocabulary.words_beginning(spelling, 1).isEmpty()
                       : vocabulary.notes_with(spelling) == 0)
                continue;
            weigh(prefix ? spelling + QLatin1Char('*') : spelling, written(spelling, true, prefix));
        }
        // The stem's prefix only for a search of the one word, or of its forms joined by OR.
        const QString stem = word_forms::stem(folded);
        if (!prefix && stem.size() >= shortest_beginning && stem != folded &&
            one_word_or_its_forms(stem)) {
            QStringList stems;
            for (const QString &spelling : QStringList{stem} + word_forms::yo_spellings(stem)) {
                if (held(spelling, true))
                    continue;
                // Only the word itself begins so: nothing more to list.
                const QVector<IndexedWord> begun = vocabulary.words_beginning(spelling, 2);
                if (begun.size() < 2 && (begun.isEmpty() || begun.front().word == folded))
                    continue;
                stems << spelling;
            }
            QStringList starred;
            QStringList expressions;
            for (const QString &spelling : stems) {
                weigh(spelling + QLatin1Char('*'), written(spelling, true, true));
                starred << spelling + QLatin1Char('*');
                expressions << written(spelling, true, true);
            }
            if (stems.size() > 1)
                weigh(QStringLiteral("(%1)").arg(starred.join(QStringLiteral(" OR "))),
                      QStringLiteral("(%1)").arg(expressions.join(QStringLiteral(" OR "))));
        }
        if (widest.notes > 0)
            return widest;
    }
    return IndexedWord{};
}

} // namespace suggestions
