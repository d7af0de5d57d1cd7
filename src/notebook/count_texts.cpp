// The status bar's count: see count_texts.h.
#include "count_texts.h"

namespace count_texts {

QString number(std::int64_t count)
{
    const QString digits = QString::number(count < 0 ? -count : count);
    QString grouped;
    for (int i = 0; i < digits.size(); ++i) {
        // A no-break space, as Russian typesetting groups digits, and a line never breaks there.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QChar(0x00a0);
        grouped += digits[i];
    }
    return count < 0 ? QLatin1Char('-') + grouped : grouped;
}

QString count(std::int64_t listed, std::int64_t total, bool searching)
{
    if (!searching)
        return QStringLiteral("Заметок: %1").arg(number(total));
    return QStringLiteral("Найдено: %1 из %2").arg(number(listed), number(total));
}

QString and_more(std::int64_t count)
{
    return count > 0 ? QStringLiteral(" и ещё %1").arg(number(count)) : QString();
}

QString noun_for(std::int64_t count, const char16_t *one, const char16_t *few, const char16_t *many)
{
    const std::int64_t tens = count % 100;
    const std::int64_t ones = count % 10;
    const char16_t *noun = (tens >= 11 && tens <= 14) ? many
                           : ones == 1                ? one
                           : (ones >= 2 && ones <= 4) ? few
                                                      : many;
    return QString::fromUtf16(noun);
}

QString also(const QString &spelling, std::int64_t notes)
{
    return QStringLiteral("Также: «%1» — ещё %2 %3")
        .arg(spelling, number(notes), noun_for(notes, u"заметка", u"заметки", u"заметок"));
}

QString written_otherwise(const QVector<suggestions::Respelling> &words)
{
    if (words.isEmpty())
        return QString();
    // One word named, so that the count stays whole at the window's width; the list names them
    // all as the notes write them.
    const QString said = QStringLiteral("В заметках: «%1» вместо «%2»")
                             .arg(words.front().named, words.front().typed);
    return said + and_more(words.size() - 1);
}

QString sign_read(const suggestions::SignReading &reading)
{
    using Kind = suggestions::SignReading::Kind;
    switch (reading.kind) {
    case Kind::none:
        break;
    case Kind::before_word: {
        QString word = reading.word;
        if (word.size() > 20)
            word = word.left(20) + QChar(0x2026);
        if (reading.sign == QLatin1Char('+'))
            return QStringLiteral("«%1%2» ищет просто «%2»").arg(reading.sign).arg(word);
        return QStringLiteral("«%1%2» ищет «%2»; без него: NOT %2").arg(reading.sign).arg(word);
    }
    case Kind::bar:
        return QStringLiteral("«|» — пробел; любое из слов: OR");
    case Kind::ampersand:
        return QStringLiteral("«&» — пробел: все слова нужны и так");
    }
    return QString();
}

QString how_read(const QString &query, const suggestions::Advice &advice)
{
    // A sign read as a space changes what the search is; it is said before, and instead of,
    // the words the explanation writes otherwise.
    const QString signs = sign_read(suggestions::sign_reading(query));
    return signs.isEmpty() ? written_otherwise(advice.respelled) : signs;
}

QString everything_listed(std::int64_t total)
{
    return QStringLiteral("Все заметки: %1. Поиск — при вводе").arg(number(total));
}

QString after_fill(const SearchOutcome &outcome, std::int64_t listed, std::int64_t total,
                   bool search_set_aside)
{
    QString said =
        search_set_aside ? everything_listed(total) : count(listed, total, outcome.is_search());
    if (!outcome.also.word.isEmpty())
        said += QStringLiteral(". ") + also(outcome.also.word, outcome.also.notes);
    // How the search was read, whatever was found.
    if (const QString reading = how_read(outcome.query, outcome.advice); !reading.isEmpty())
        said += QStringLiteral(". ") + reading;
    return said;
}

} // namespace count_texts
