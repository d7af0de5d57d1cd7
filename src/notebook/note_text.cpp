// Note text rules: see note_text.h.
#include "note_text.h"

#include <QLocale>
#include <QMimeData>

#include <algorithm>

namespace note_text {

int code_point_count(const QString &text)
{
    int count = 0;
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        // A lone surrogate is kept as it is and counts as one, like any other unit.
        if (text.at(i).isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

bool has_unpaired_surrogate(const QString &text)
{
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

QString shortened(const QString &text, int max_code_points)
{
    int count = 0;
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        if (count == max_code_points)
            return text.left(i) + QChar(0x2026);
        if (text.at(i).isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return text;
}

QString quoted_beginning(const QString &text, int max_code_points)
{
    QString line = text.simplified();
    const QString cut = shortened(line, max_code_points);
    if (cut != line) {
        // Back to the end of the last whole word inside the cut: the next character of the
        // note is a space there.
        const QString head = cut.chopped(1);
        int end = line.at(head.size()).isSpace() ? head.size() : head.lastIndexOf(QLatin1Char(' '));
        if (end <= 0) {
            line = cut;
        } else {
            line = head.left(end);
            while (!line.isEmpty() && QStringLiteral(" .,:;—–-").contains(line.back()))
                line.chop(1);
            line += QChar(0x2026);
        }
    }
    return QStringLiteral("«%1»").arg(line);
}

QString quoted_change(const QString &before, const QString &after, int max_code_points)
{
    const QString old_line = before.simplified();
    const QString line = after.simplified();
    // The changed stretch of after: what lies between the beginning and the end both share.
    int same = 0;
    while (same < old_line.size() && same < line.size() && old_line.at(same) == line.at(same))
        ++same;
    int same_end = 0;
    while (same_end < old_line.size() - same && same_end < line.size() - same &&
           old_line.at(old_line.size() - 1 - same_end) == line.at(line.size() - 1 - same_end))
        ++same_end;
    if (same == line.size() && same == old_line.size())
        return quoted_beginning(line, max_code_points);
    // Widened to whole words: an edit inside a word shows the word.
    int start = same;
    if (start < line.size() && line.at(start).isSpace() &&
        (start == 0 || !line.at(start - 1).isSpace()))
        ++start;
    while (start > 0 && !line.at(start - 1).isSpace())
        --start;
    int end = std::max(start, line.size() - same_end);
    while (end < line.size() && !line.at(end).isSpace())
        ++end;
    if (start == 0 || code_point_count(line.left(end)) <= max_code_points)
        return quoted_beginning(line, max_code_points);
    // The words before it that still fit, for the sense; one place goes to the "…" in front.
    while (start > 0) {
        int previous = start - 1;
        while (previous > 0 && !line.at(previous - 1).isSpace())
            --previous;
        if (code_point_count(line.mid(previous, end - previous)) > max_code_points - 1)
            break;
        start = previous;
    }
    return QStringLiteral("«") + QChar(0x2026) +
           quoted_beginning(line.mid(start), max_code_points - 1).mid(1);
}

QString date_stamp(const QDateTime &time)
{
    // QDateTime::toString(format) follows the system locale in Qt 5 and would write Arabic or
    // Persian digits there; the C locale keeps the stamp sortable as text.
    return QLocale::c().toString(time, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString spoken_date(const QString &stamp)
{
    const QDateTime time = QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!time.isValid())
        return stamp;
    static const char16_t *const months[] = {u"января",   u"февраля", u"марта",  u"апреля",
                                             u"мая",      u"июня",    u"июля",   u"августа",
                                             u"сентября", u"октября", u"ноября", u"декабря"};
    const QDate date = time.date();
    return QStringLiteral("%1 %2 %3 года, %4:%5")
        .arg(date.day())
        .arg(QString::fromUtf16(months[date.month() - 1]))
        .arg(date.year())
        .arg(time.time().hour())
        .arg(time.time().minute(), 2, 10, QLatin1Char('0'));
}

bool too_large_to_paste(const QMimeData &source)
{
    for (const QString &format : source.formats()) {
        // text/plain with any charset, text/html, application/x-qrichtext: what QMimeData's
        // text() and html() and QTextEdit read.
        const bool text = format.startsWith(QLatin1String("text/")) ||
                          format == QLatin1String("application/x-qrichtext");
        if (text && source.data(format).size() > largest_paste)
            return true;
    }
    return false;
}

} // namespace note_text
