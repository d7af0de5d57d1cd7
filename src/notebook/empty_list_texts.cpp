// The empty list's texts: see empty_list_texts.h.
#include "empty_list_texts.h"

#include "count_texts.h"
#include "note_text.h"

#include <QHash>

namespace empty_list_texts {

namespace {

// Enough of a long search to recognise it.
constexpr int shown_code_points = 60;
// A word of the notebook or the query, as long as a real word gets: a "word" of thousands of
// letters in a file from elsewhere would fill the list.
constexpr int shown_word_code_points = 40;

// The one place where the limit for a single word is applied: quoted, suggestion_line and briefly
// all come through here.
QString shown_word(const QString &word)
{
    return note_text::shortened(word, shown_word_code_points);
}

// The word is shortened before the quotes go round it, so the closing quote survives however long
// the word is.
QString quoted(const QString &word)
{
    return QStringLiteral("«%1»").arg(shown_word(word));
}

// The most words a line names; a long paste's explanation stays a few lines long.
constexpr int listed_words = 8;

// Names at most listed_words words and counts the rest: ten words give eight in quotes and « и ещё
// 2».
QString quoted_list(const QStringList &words)
{
    QStringList quoted_words;
    for (const QString &word : words.mid(0, listed_words))
        quoted_words << quoted(word);
    // With eight words or fewer the difference is zero or negative, and and_more returns an empty
    // string for both, so no test is needed here.
    return quoted_words.join(QStringLiteral(", ")) +
           count_texts::and_more(words.size() - listed_words);
}

// The first line of the empty list after a search.
QString nothing_found_line(const QString &search)
{
    return QStringLiteral("По запросу «%1» ничего не найдено.")
        .arg(note_text::shortened(search, shown_code_points));
}

// What a query still being typed lacks.
QString unfinished_sentence(const suggestions::Advice &advice)
{
    // The sentence depends on which side of the operator the missing word belongs: before it when
    // operator_first is set, after it otherwise.
    return (advice.operator_first
                ? QStringLiteral("Запрос не закончен: допишите слово перед «%1».")
                : QStringLiteral("Запрос не закончен: допишите слово после «%1»."))
        .arg(advice.unfinished_operator);
}

// What the empty list says about a query still being typed.
QString unfinished_line(const suggestions::Advice &advice)
{
    QString line = unfinished_sentence(advice);
    // A negative finished_notes means there is no count to give, and the second sentence is left
    // out. Zero is a real count and is shown as «— 0»; nothing_found then goes on to the reasons.
    if (advice.finished_notes >= 0)
        line += QStringLiteral(" Без него: %1 — %2.")
                    .arg(quoted(advice.finished), count_texts::number(advice.finished_notes));
    return line;
}

// «alpha» — 5, «zeta» — 3, and how many more words there are
QString counted_list(const QVector<suggestions::IndexedWord> &words, int more)
{
    // No limit is applied to the number of words here, unlike quoted_list: the caller passes the
    // words to name and, in more, how many others there are.
    QStringList parts;
    for (const suggestions::IndexedWord &word : words)
        parts << QStringLiteral("%1 — %2").arg(quoted(word.word), count_texts::number(word.notes));
    return parts.join(QStringLiteral(", ")) + count_texts::and_more(more);
}

// Offers the search that Enter would run, preceded by the words found, if there are any: «В
// заметках есть: молоко (3), молоток (1). Enter — искать мол* (4)». It does not test
// advice.suggestion, so it relies on the caller having one to offer.
QString suggestion_line(const suggestions::Advice &advice)
{
    QString line;
    if (!advice.found_words.isEmpty()) {
        QStringList words;
        for (const suggestions::IndexedWord &word : advice.found_words)
            words << QStringLiteral("%1 (%2)").arg(shown_word(word.word),
                                                   count_texts::number(word.notes));
        line = QStringLiteral("В заметках есть: %1. ").arg(words.join(QStringLiteral(", ")));
    }
    return line + QStringLiteral("Enter — искать %1 (%2)")
                      .arg(note_text::shortened(advice.suggestion, shown_code_points),
                           count_texts::number(advice.suggestion_notes));
}

// The keyboard layout named by xkeyboard-config's name, as «в … раскладке» says it.
QString layout_named(const QString &layout, suggestions::Retyped::Kind kind)
{
    // Built once, on the first call. The values are feminine adjectives in the prepositional case,
    // to agree with «раскладке»; a new entry needs the same form. Several codes may share one
    // adjective, as us and gb do.
    static const QHash<QString, QString> names = {
        {QStringLiteral("us"), QStringLiteral("английской")},
        {QStringLiteral("gb"), QStringLiteral("английской")},
        {QStringLiteral("ru"), QStringLiteral("русской")},
        {QStringLiteral("ua"), QStringLiteral("украинской")},
        {QStringLiteral("by"), QStringLiteral("белорусской")},
        {QStringLiteral("kz"), QStringLiteral("казахской")},
        {QStringLiteral("de"), QStringLiteral("немецкой")},
        {QStringLiteral("at"), QStringLiteral("немецкой")},
        {QStringLiteral("ch"), QStringLiteral("швейцарской")},
        {QStringLiteral("fr"), QStringLiteral("французской")},
        {QStringLiteral("be"), QStringLiteral("бельгийской")},
        {QStringLiteral("es"), QStringLiteral("испанской")},
        {QStringLiteral("it"), QStringLiteral("итальянской")},
        {QStringLiteral("pl"), QStringLiteral("польской")},
        {QStringLiteral("cz"), QStringLiteral("чешской")},
        {QStringLiteral("sk"), QStringLiteral("словацкой")},
        {QStringLiteral("bg"), QStringLiteral("болгарской")},
        {QStringLiteral("rs"), QStringLiteral("сербской")},
        {QStringLiteral("mk"), QStringLiteral("македонской")},
        {QStringLiteral("lt"), QStringLiteral("литовской")},
        {QStringLiteral("lv"), QStringLiteral("латышской")},
        {QStringLiteral("ee"), QStringLiteral("эстонской")},
        {QStringLiteral("fi"), QStringLiteral("финской")},
        {QStringLiteral("se"), QStringLiteral("шведской")},
        {QStringLiteral("no"), QStringLiteral("норвежской")},
        {QStringLiteral("dk"), QStringLiteral("датской")},
        {QStringLiteral("tr"), QStringLiteral("турецкой")},
        {QStringLiteral("am"), QStringLiteral("армянской")},
        {QStringLiteral("ge"), QStringLiteral("грузинской")},
        {QStringLiteral("az"), QStringLiteral("азербайджанской")},
        {QStringLiteral("uz"), QStringLiteral("узбекской")},
        {QStringLiteral("kg"), QStringLiteral("киргизской")},
        {QStringLiteral("tj"), QStringLiteral("таджикской")},
        {QStringLiteral("mn"), QStringLiteral("монгольской")},
    };
    // Without a layout name the kind decides: latin_keys reads as the English layout, any other
    // kind as the Russian one. Both adjectives come from the table, so the us and ru entries must
    // stay in it.
    if (layout.isEmpty())
        return QStringLiteral("в %1 раскладке")
            .arg(kind == suggestions::Retyped::Kind::latin_keys
                     ? names.value(QStringLiteral("us"))
                     : names.value(QStringLiteral("ru")));
    const auto name = names.constFind(layout);
    // A code that is not in the table has no adjective, so it is quoted as it stands after the
    // noun: «в раскладке «xx»».
    if (name == names.cend())
        return QStringLiteral("в раскладке «%1»").arg(layout);
    return QStringLiteral("в %1 раскладке").arg(*name);
}

// «Похоже, набрано в английской раскладке: «ghjtrn» — «проект»»: the first word read otherwise
// than typed, and how many more were; the layout named as the desktop's whose keys typed it.
QString retyped_line(const QVector<suggestions::Retyped> &words)
{
    // The list must not be empty, since front is taken untested; nothing_found checks that before
    // calling.
    const suggestions::Retyped &first = words.front();
    using Kind = suggestions::Retyped::Kind;
    // Words written in Latin letters are not a matter of the wrong layout, so for that kind none
    // is named.
    const QString how =
        first.kind == Kind::latin_letters
            ? QStringLiteral("Похоже, написано латиницей")
            : QStringLiteral("Похоже, набрано ") + layout_named(first.layout, first.kind);
    // All four values go into one arg call, which replaces the places in a single pass: a «%2»
    // within a typed word is not taken for a place to fill. Three words give « и ещё 2» after the
    // first pair, one word gives nothing more.
    return QStringLiteral("%1: %2 — %3%4.")
        .arg(how, quoted(first.typed), quoted(first.read), count_texts::and_more(words.size() - 1));
}

// Each test adds its own line, so several reasons can stand together, in this order. The result
// has at least one line, because the general rule fills in when no reason applied. The search text
// is used only for that rule.
QStringList reasons(const QString &search, const suggestions::Advice &advice)
{
    QStringList lines;
    if (advice.has_no_words)
        lines << QStringLiteral("В запросе нет слов: знаки препинания поиск пропускает.");
    if (!advice.unknown_words.isEmpty())
        lines << QStringLiteral("В заметках нет слов, которые начинаются с %1.")
                     .arg(quoted_list(advice.unknown_words));
    // The noun follows the number: 21 takes «слово», 22 «слова», 12 «слов».
    if (advice.not_looked_up > 0)
        lines << QStringLiteral("Ещё %1 %2 запроса не проверено: он слишком длинный.")
                     .arg(count_texts::number(advice.not_looked_up),
                          count_texts::noun_for(advice.not_looked_up, u"слово", u"слова", u"слов"));
    if (!advice.excluded.isEmpty())
        lines << QStringLiteral("NOT исключил все заметки, где есть %1.")
                     .arg(counted_list(advice.excluded, advice.more_excluded));
    if (!advice.apart.isEmpty())
        lines << QStringLiteral("Эти слова есть в заметках, но ни в одной вместе: %1.")
                     .arg(counted_list(advice.apart, advice.more_apart));
    if (!advice.plain_words.isEmpty())
        lines << QStringLiteral("Запрос прочитан как простые слова: %1.")
                     .arg(quoted_list(advice.plain_words));
    // Tests the lines gathered and not the advice, so a new reason has to be added above this
    // point, or the general rule would appear along with it.
    if (lines.isEmpty()) {
        // No lookup could be made: the general rule, and never an asterisk for a query that
        // has one already.
        lines << (search.endsWith(QLatin1Char('*'))
                      ? QStringLiteral("Слова ищутся целиком, а со звёздочкой — по началу.")
                      : QStringLiteral("Слова ищутся целиком: чтобы найти слова по их началу, "
                                       "добавьте звёздочку, например слово*."));
    }
    return lines;
}

} // namespace

QString empty_notebook()
{
    return QStringLiteral("Заметок пока нет.\nНапишите заметку в поле выше и нажмите "
                          "«Добавить заметку» или Ctrl+Enter.");
}

// The order of the tests decides what is said: an unfinished query first, then words read
// otherwise than typed, then a plain suggestion, and the reasons only when none of these applied.
// The line that nothing was found opens the text in every case.
QString nothing_found(const QString &search, const suggestions::Advice &advice)
{
    const QString first = nothing_found_line(search);
    if (!advice.unfinished_operator.isEmpty()) {
        QStringList lines{first, unfinished_line(advice)};
        // An offer takes the place of the reasons. Without one, they are given only when the
        // finished part was counted and found nothing; they are then asked about that part, not
        // the whole search, so that the asterisk test looks at the query without its dangling
        // operator. A negative or positive count leaves just the two lines.
        if (!advice.suggestion.isEmpty())
            lines << suggestion_line(advice);
        else if (advice.finished_notes == 0)
            lines += reasons(advice.finished, advice);
        return lines.join(QLatin1Char('\n'));
    }
    // Comes before the test for a suggestion alone, which would otherwise return first and drop
    // the line that explains how the words were read.
    if (!advice.retyped.isEmpty())
        return QStringList{first, retyped_line(advice.retyped), suggestion_line(advice)}.join(
            QLatin1Char('\n'));
    if (!advice.suggestion.isEmpty())
        return first + QLatin1Char('\n') + suggestion_line(advice);
    // Stops before reasons, whose general rule would otherwise be added even with no reason to
    // give.
    if (advice.unknown_index)
        return first;
    return (QStringList{first} + reasons(search, advice)).join(QLatin1Char('\n'));
}

// An outcome that is not a search is taken to mean a notebook without notes, so it should be
// passed only when the list is empty.
QString for_outcome(const SearchOutcome &outcome)
{
    return outcome.is_search() ? nothing_found(outcome.query, outcome.advice) : empty_notebook();
}

// Returns one thing to say, where nothing_found may join several lines. An offer is tested before
// an unfinished operator, so for a query with both only the offer is said.
QString briefly(const SearchOutcome &outcome)
{
    if (!outcome.is_search())
        return empty_notebook();
    const suggestions::Advice &advice = outcome.advice;
    if (!advice.suggestion.isEmpty()) {
        // Both conditions count: with «мол*» and «молоко» the only word found, the text is «Enter
        // — молоко.»; with two words found, the suggestion itself is said, as «Enter — мол*.»
        const bool one_word_begun =
            advice.suggestion.endsWith(QLatin1Char('*')) && advice.found_words.size() == 1;
        if (one_word_begun)
            return QStringLiteral("Enter — %1.").arg(shown_word(advice.found_words.front().word));
        // A beginning after other words is heard as «молоко и слова на м».
        QStringList words =
            note_text::shortened(advice.suggestion, shown_code_points).split(QLatin1Char(' '));
        // Starts from the second word, since the first has nothing to be joined to: «молоко м*»
        // becomes «Enter — молоко и м*.», while a lone «м*» stays as it is.
        for (int i = 1; i < words.size(); ++i)
            if (words.at(i).endsWith(QLatin1Char('*')))
                words[i].prepend(QStringLiteral("и "));
        return QStringLiteral("Enter — %1.").arg(words.join(QLatin1Char(' ')));
    }
    // Only the sentence on what is missing is said; the count for the finished part is left to
    // unfinished_line.
    if (!advice.unfinished_operator.isEmpty())
        return unfinished_sentence(advice);
    return nothing_found_line(outcome.query);
}

} // namespace empty_list_texts
