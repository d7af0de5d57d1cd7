// A text typed with the other keyboard layout switched on: see suggestions.h.
#include "keyboard_layouts.h"
#include "search_hits.h"
#include "suggestions.h"

#include <QRegularExpression>

namespace suggestions {

namespace {

// More distinct words than a line typed without looking at the screen; a longer text is no
// slip.
constexpr int most_words = 20;

// Whether every word the index makes of word is one of the notebook's.
bool in_notebook(const QString &word, Vocabulary &vocabulary)
{
    const QVector<search_hits::Token> tokens = search_hits::tokenize(word);
    if (tokens.isEmpty())
        return false;
    return std::all_of(tokens.cbegin(), tokens.cend(), [&](const search_hits::Token &token) {
        return vocabulary.notes_with(token.folded) > 0;
    });
}

bool is_letter_of(QChar c, bool latin)
{
    return latin ? (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('z'))
                 : (c.unicode() >= 0x0400 && c.unicode() <= 0x04ff);
}

} // namespace

Advice read_in_other_layout(const QString &text, Vocabulary &vocabulary)
{
    if (!keyboard_layouts::available())
        return {};
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList words = text.split(space, Qt::SkipEmptyParts);
    // Counted once however often typed, so a word typed again costs nothing.
    QStringList distinct = words;
    distinct.removeDuplicates();
    if (words.isEmpty() || distinct.size() > most_words)
        return {};
    QStringList read;
    QVector<Retyped> retyped;
    for (const QString &word : words) {
        // The operators keep their meaning; a word of the notebook is what was meant.
        if (search_hits::is_operator(word) || in_notebook(word, vocabulary)) {
            read << word;
            continue;
        }
        QStringList candidates{word};
        if (word.size() > 1 && (word.endsWith(QLatin1Char('.')) || word.endsWith(QLatin1Char(','))))
            candidates << word.chopped(1);
        bool found = false;
        for (const QString &typed : candidates) {
            const QString other = keyboard_layouts::retyped(typed);
            if (other == typed || !in_notebook(other, vocabulary))
                continue;
            const bool latin = std::any_of(typed.cbegin(), typed.cend(),
                                           [](QChar c) { return is_letter_of(c, true); });
            read << other;
            retyped.push_back(Retyped{word, other, latin});
            found = true;
            break;
        }
        if (!found)
            return {};
    }
    if (retyped.isEmpty())
        return {};
    Advice advice;
    const QString suggestion = read.join(QLatin1Char(' '));
    const std::int64_t notes = vocabulary.notes_matching(suggestion);
    if (notes <= 0)
        return {};
    advice.suggestion = suggestion;
    advice.suggestion_notes = notes;
    advice.retyped = retyped;
    return advice;
}

} // namespace suggestions
