// How the search read a sign that is no operator: see suggestions.h.
#include "suggestions.h"

namespace suggestions {

SignReading sign_reading(const QString &text)
{
    // Terms as white space parts them, outside double quotes, where FTS5 gives these signs no
    // meaning and the tokenizer drops them.
    bool quoted = false;
    QString term;
    const auto read = [](const QString &term) {
        SignReading reading;
        if (term.isEmpty())
            return reading;
        const QChar sign = term.front();
        const QString word = term.mid(1);
        if ((sign == QLatin1Char('-') || sign == QLatin1Char('!') || sign == QLatin1Char('+')) &&
            !word.isEmpty() && word.front().isLetterOrNumber()) {
            reading.kind = SignReading::Kind::before_word;
            reading.sign = sign;
            reading.word = word;
        } else if (term.contains(QLatin1Char('|'))) {
            reading.kind = SignReading::Kind::bar;
        } else if (term.contains(QLatin1Char('&'))) {
            reading.kind = SignReading::Kind::ampersand;
        }
        return reading;
    };
    for (const QChar c : text + QLatin1Char(' ')) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (quoted || c == QLatin1Char('"'))
            continue;
        if (!c.isSpace()) {
            term += c;
            continue;
        }
        if (SignReading reading = read(term); reading.kind != SignReading::Kind::none)
            return reading;
        term.clear();
    }
    return SignReading{};
}

} // namespace suggestions
