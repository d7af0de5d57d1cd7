// The status bar's count: see list_status.h.
#include "list_status.h"

namespace list_status {

// Groups from the right: a space goes in wherever the digits left are a multiple of three, so
// 55478 breaks at i = 2 and gives "55 478".
QString number(std::int64_t count)
{
    // The sign is left off here so that it doesn't count as a digit in the grouping.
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
    // Without a search, listed is ignored.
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
    // Tested before the last digit: 111 leaves 11 and takes many, while 121 leaves 21 and takes
    // one.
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

QString how_read(const QString &query, const suggestions::Advice &advice)
{
    // A sign read as a space changes what the search is; it is said before, and instead of,
    // the words the explanation writes otherwise.
    const QString signs = suggestions::sign_reading(query);
    return signs.isEmpty() ? written_otherwise(advice.respelled) : signs;
}

QString everything_listed(std::int64_t total)
{
    return QStringLiteral("Все заметки: %1. Поиск — при вводе").arg(number(total));
}

} // namespace list_status
