// The empty list's texts: see list_hints.h.
#include "list_hints.h"

#include "note_text.h"
#include "search_hits.h"

namespace list_hints {

namespace {

// Enough of a long search to recognise it.
constexpr int shown_code_points = 60;

} // namespace

QString empty_notebook()
{
    return QStringLiteral("Заметок пока нет.\nНапишите заметку в поле выше и нажмите "
                          "«Добавить заметку» или Ctrl+Enter.");
}

QString nothing_found(const QString &search)
{
    // Only the quoted search is shortened; the example below is made from the full one, so its
    // last word is never cut.
    QString text = QStringLiteral("По запросу «%1» ничего не найдено.\n")
                       .arg(note_text::shortened(search, shown_code_points));
    const QString example = prefix_example(search);
    if (example.isEmpty())
        return text + QStringLiteral("Слова ищутся целиком: чтобы найти слова по их началу, "
                                     "добавьте к нему звёздочку *.");
    // arg() binds to this literal alone, before the joining, so a "%1" typed in the search and
    // already in text is not replaced.
    return text + QStringLiteral("Слова ищутся целиком: чтобы найти слова, которые "
                                 "начинаются так, добавьте звёздочку: %1")
                      .arg(example);
}

QString prefix_example(const QString &search)
{
    const QVector<search_hits::Token> words = search_hits::tokenize(search);
    // Goes from the end and passes over operators: if OR counts as one, "мол OR" gives "мол*".
    for (auto word = words.crbegin(); word != words.crend(); ++word) {
        // end is exclusive: a word at 4 to 7 is mid(4, 3).
        const QString typed = search.mid(word->start, word->end - word->start);
        if (!search_hits::is_operator(typed))
            return typed + QLatin1Char('*');
    }
    return QString();
}

} // namespace list_hints
