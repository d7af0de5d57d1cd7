// The spoken form of the program's texts: see spoken_text.h.
#include "spoken_text.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace spoken_text {

namespace {

const QChar open_quote(0x00AB);
const QChar close_quote(0x00BB);
const QChar ellipsis(0x2026);

// The Latin letters of shortcuts, as a Russian says them after «Контрол».
QString letter_name(QChar letter)
{
    // The order is the alphabet's, A to Z, because the letter's distance from 'A' is the index:
    // "z" becomes "Z", 90 - 65 = 25, the last entry. A digit gives a negative index and a Cyrillic
    // letter one far past the end, so both come back as they are.
    static const QStringList names{
        QStringLiteral("Эй"),   QStringLiteral("Би"),     QStringLiteral("Си"),
        QStringLiteral("Ди"),   QStringLiteral("И"),      QStringLiteral("Эф"),
        QStringLiteral("Джи"),  QStringLiteral("Эйч"),    QStringLiteral("Ай"),
        QStringLiteral("Джей"), QStringLiteral("Кей"),    QStringLiteral("Эл"),
        QStringLiteral("Эм"),   QStringLiteral("Эн"),     QStringLiteral("Оу"),
        QStringLiteral("Пи"),   QStringLiteral("Кью"),    QStringLiteral("Ар"),
        QStringLiteral("Эс"),   QStringLiteral("Ти"),     QStringLiteral("Ю"),
        QStringLiteral("Ви"),   QStringLiteral("Дабл ю"), QStringLiteral("Икс"),
        QStringLiteral("Уай"),  QStringLiteral("Зет")};
    const int index = letter.toUpper().unicode() - 'A';
    return index >= 0 && index < names.size() ? names.at(index) : QString(letter);
}

QString key_name(const QString &key)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("Ctrl"), QStringLiteral("Контрол")},
        {QStringLiteral("Shift"), QStringLiteral("Шифт")},
        {QStringLiteral("Alt"), QStringLiteral("Альт")},
        {QStringLiteral("Enter"), QStringLiteral("Энтер")},
        {QStringLiteral("Delete"), QStringLiteral("Делит")},
        {QStringLiteral("Escape"), QStringLiteral("Эскейп")},
        {QStringLiteral("Tab"), QStringLiteral("Таб")},
        {QStringLiteral("Backspace"), QStringLiteral("Бэкспейс")},
    };
    // Entry 0 is the name of 1, hence the number - 1 below: "F2" gives 2 and reads entry 1, «два».
    static const QStringList numbers{
        QStringLiteral("один"),   QStringLiteral("два"),         QStringLiteral("три"),
        QStringLiteral("четыре"), QStringLiteral("пять"),        QStringLiteral("шесть"),
        QStringLiteral("семь"),   QStringLiteral("восемь"),      QStringLiteral("девять"),
        QStringLiteral("десять"), QStringLiteral("одиннадцать"), QStringLiteral("двенадцать")};
    if (names.contains(key))
        return names.value(key);
    if (key.size() >= 2 && key.front() == QLatin1Char('F')) {
        // toInt() gives 0 for text that is no number, so a word that merely begins with F fails
        // the range check and is returned unchanged below.
        const int number = key.midRef(1).toInt();
        if (number >= 1 && number <= numbers.size())
            return QStringLiteral("Эф ") + numbers.at(number - 1);
    }
    return key.size() == 1 ? letter_name(key.front()) : key;
}

// The program's own words, outside any quote.
QString own_words_for_the_ear(QString text)
{
    // A key or a shortcut: Ctrl+Z, Ctrl+Shift+Tab, Enter, F2. A lone letter only after a
    // modifier.
    static const QRegularExpression shortcut(
        QStringLiteral(
            "\\b((?:(?:Ctrl|Shift|Alt)\\+)+(?:[A-Za-z]\\b|\\w+)|Enter|Delete|Escape|Tab|Backspace|"
            "F(?:1[0-2]|[1-9]))\\b"),
        QRegularExpression::UseUnicodePropertiesOption);
    // The result is built in a second string because the match positions refer to text, which must
    // not change during the loop. done is the first position not yet copied: in "Ctrl+Z — вернуть"
    // the match covers 0 to 6, «Контрол Зет» is written, and the copy resumes at 6.
    QString spoken;
    int done = 0;
    auto match = shortcut.globalMatch(text);
    while (match.hasNext()) {
        const QRegularExpressionMatch found = match.next();
        spoken += text.midRef(done, found.capturedStart() - done);
        QStringList words;
        for (const QString &key : found.captured().split(QLatin1Char('+')))
            words << key_name(key);
        spoken += words.join(QLatin1Char(' '));
        done = found.capturedEnd();
    }
    spoken += text.midRef(done);

    // The Unicode option makes \w match Cyrillic too, so «мо*» becomes «слова на мо» just as "mo*"
    // becomes «слова на mo».
    static const QRegularExpression beginning(QStringLiteral("(\\w+)\\*"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    spoken.replace(beginning, QStringLiteral("слова на \\1"));
    // An ellipsis of the program's own (a field's hint "Введите запрос..."): nothing to say.
    spoken.remove(ellipsis);
    spoken.replace(QStringLiteral("..."), QString());
    return spoken;
}

} // namespace

// One pass sorts the characters: those inside a quote go straight to spoken, those outside collect
// in own and are converted in whole stretches, since a shortcut can't be recognised one character
// at a time. So «Удалена «купить…». Ctrl+Z в списке» becomes «Удалена купить, и так далее. Контрол
// Зет в списке».
QString for_the_ear(const QString &text)
{
    QString spoken;
    QString own;
    int depth = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == open_quote) {
            if (depth == 0) {
                // The stretch before the quote must be written before the quote's first character,
                // or the order of the sentence would change.
                spoken += own_words_for_the_ear(own);
                own.clear();
            }
            // Depth is counted because a note may hold quotes of its own: in «читать «Мир» завтра»
            // the inner marks are dropped, but the quote ends only at the last one.
            ++depth;
            continue;
        }
        // A quote that begins with "…" is not a note's beginning: the cut said in words.
        if (c == ellipsis && depth == 1 && i > 0 && text.at(i - 1) == open_quote) {
            spoken += QStringLiteral("начало пропущено, ");
            continue;
        }
        if (c == close_quote && depth > 0) {
            --depth;
            if (depth == 0) {
                // A cut quote ends in "…": said in words.
                if (spoken.endsWith(ellipsis)) {
                    // The cut mark is one character here and three in the branch below, so each
                    // chops its own length.
                    spoken.chop(1);
                    spoken += QStringLiteral(", и так далее");
                } else if (spoken.endsWith(QStringLiteral("..."))) {
                    spoken.chop(3);
                    spoken += QStringLiteral(", и так далее");
                }
                // A pause after the quote where the sentence goes on.
                if (i + 2 < text.size() && text.at(i + 1) == QLatin1Char(' ') &&
                    text.at(i + 2).isLetterOrNumber())
                    spoken += QLatin1Char(',');
            }
            continue;
        }
        // A closing mark with no open quote also arrives here, at depth 0, and is kept as the
        // program's own text.
        if (depth > 0)
            spoken += c;
        else
            own += c;
    }
    // Writes what follows the last quote, which is the whole text when there is no quote at all.
    spoken += own_words_for_the_ear(own);
    return spoken;
}

} // namespace spoken_text
