// Russian words in Latin letters: see transliteration.h.
#include "transliteration.h"

#include <QVector>

#include <memory>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace transliteration {

namespace {

struct Transliterators
{
    // BGN/PCGN read backwards: kh х, ts ц, ch ч, sh ш, shch щ, zh ж, yu ю, ya я, y ы, ë ё.
    std::unique_ptr<icu::Transliterator> bgn;
    // Letters with diacritics as ISO 9 and GOST write them: č ч, š ш, ž ž ж, ŝ щ.
    std::unique_ptr<icu::Transliterator> iso;
};

const Transliterators &transliterators()
{
    static const Transliterators made = [] {
        Transliterators t;
        UErrorCode status = U_ZERO_ERROR;
        t.bgn.reset(
            icu::Transliterator::createInstance("Russian-Latin/BGN", UTRANS_REVERSE, status));
        if (U_FAILURE(status))
            t.bgn.reset();
        status = U_ZERO_ERROR;
        t.iso.reset(icu::Transliterator::createInstance("Latin-Cyrillic", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            t.iso.reset();
        return t;
    }();
    return made;
}

QString through(const icu::Transliterator &transliterator, const QString &text)
{
    icu::UnicodeString converted(reinterpret_cast<const UChar *>(text.utf16()), text.size());
    transliterator.transliterate(converted);
    return QString(reinterpret_cast<const QChar *>(converted.getBuffer()), converted.length());
}

bool is_cyrillic_word(const QString &word)
{
    return !word.isEmpty() && std::all_of(word.cbegin(), word.cend(), [](QChar c) {
        return c.unicode() >= 0x0400 && c.unicode() <= 0x04ff;
    });
}

// The informal spellings, as the schemes of ICU write them. Each pair is tried both ways where
// the informal letter may also be the scheme's own (h alone is х, but kh, zh, ch, sh are not).
QString informal_to_scheme(QString word)
{
    const std::pair<const char *, const char *> always[] = {
        {"shch", "shch"}, {"sch", "shch"}, {"tz", "ts"}, {"jo", "ë"},  {"yo", "ë"},
        {"ju", "yu"},     {"ja", "ya"},    {"je", "ye"}, {"iu", "yu"}, {"ia", "ya"},
        {"w", "v"},       {"x", "ks"},     {"'", "ʹ"},
    };
    for (const auto &[from, to] : always)
        word.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    // h after a letter it does not pair with is х; c not before h is ц.
    QString scheme;
    for (int i = 0; i < word.size(); ++i) {
        const QChar c = word[i];
        const QChar before = i > 0 ? word[i - 1] : QChar();
        if (c == QLatin1Char('h') && !QStringLiteral("kzcs").contains(before)) {
            scheme += QStringLiteral("kh");
        } else if (c == QLatin1Char('c') &&
                   (i + 1 >= word.size() || word[i + 1] != QLatin1Char('h'))) {
            scheme += QStringLiteral("ts");
        } else {
            scheme += c;
        }
    }
    return scheme;
}

// The readings the schemes can't tell apart: е as э (at a word's start) or ё, и as й, ы as й,
// and ь left out after a consonant at the end.
QStringList ambiguous(const QString &word)
{
    // A long word of many е and и would have thousands; those past the bound are not needed.
    constexpr int most = 128;
    QStringList readings{word};
    const auto each_replaced = [&](QChar from, QChar to, bool first_only) {
        const int count = std::min<int>(readings.size(), most);
        for (int r = 0; r < count; ++r) {
            const QString reading = readings[r];
            for (int i = 0; i < reading.size(); ++i) {
                if (reading[i] != from || (first_only && i > 0))
                    continue;
                QString other = reading;
                other[i] = to;
                if (!readings.contains(other))
                    readings << other;
            }
        }
    };
    each_replaced(QChar(0x0435), QChar(0x044d), true);  // е э
    each_replaced(QChar(0x0435), QChar(0x0451), false); // е ё
    each_replaced(QChar(0x0438), QChar(0x0439), false); // и й
    each_replaced(QChar(0x044b), QChar(0x0439), false); // ы й
    const QString vowels = QStringLiteral("аеёиоуыэюяй");
    const int count = readings.size();
    for (int r = 0; r < count; ++r) {
        if (!vowels.contains(readings[r].back()))
            readings << readings[r] + QChar(0x044c); // ь
    }
    return readings;
}

} // namespace

bool available()
{
    return transliterators().bgn != nullptr;
}

namespace {

bool is_latin_word(const QString &latin)
{
    return !latin.isEmpty() && std::all_of(latin.cbegin(), latin.cend(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('\'') ||
               (c.unicode() >= 0xc0 && c.unicode() < 0x250 && c.isLetter());
    });
}

// The schemes' readings of latin, each once, without the ambiguities.
QStringList scheme_readings(const QString &latin)
{
    QStringList plain;
    const auto add = [&](const QString &word) {
        if (is_cyrillic_word(word) && !plain.contains(word))
            plain << word;
    };
    add(through(*transliterators().bgn, latin));
    add(through(*transliterators().bgn, informal_to_scheme(latin)));
    if (transliterators().iso)
        add(through(*transliterators().iso, latin));
    return plain;
}

} // namespace

QStringList plain_readings(const QString &latin, int limit)
{
    if (!is_latin_word(latin) || !available())
        return {};
    // Each of the first three ц either way.
    constexpr int most_tse = 3;
    QStringList readings;
    for (const QString &word : scheme_readings(latin)) {
        QVector<int> positions;
        for (int i = 0; i < word.size() && positions.size() < most_tse; ++i) {
            if (word[i] == QChar(0x0446))
                positions.push_back(i);
        }
        for (int mask = 0; mask < (1 << positions.size()); ++mask) {
            QString reading = word;
            // From the end, so the positions before stay where they are.
            for (int bit = positions.size() - 1; bit >= 0; --bit) {
                if (mask & (1 << bit))
                    reading.replace(positions[bit], 1, QStringLiteral("тс"));
            }
            if (readings.size() < limit && !readings.contains(reading))
                readings << reading;
        }
    }
    return readings;
}

QString skeleton(const QString &cyrillic)
{
    QString kept;
    kept.reserve(cyrillic.size());
    for (const QChar c : cyrillic) {
        switch (c.unicode()) {
        case 0x044c: // ь
        case 0x044a: // ъ
            break;
        case 0x0451: // ё
        case 0x044d: // э
            kept += QChar(0x0435);
            break;
        case 0x0439: // й
        case 0x044b: // ы
            kept += QChar(0x0438);
            break;
        default:
            kept += c;
        }
    }
    return kept;
}

QStringList skeleton_beginnings(const QString &reading)
{
    // A soft sign may follow any consonant, but hardly one of the first two letters: the
    // beginning ends after the first consonant from the third letter on, or before a sign or
    // э, whichever comes first.
    static const QString vowels = QStringLiteral("аеёиоуыэюяй");
    int end = 0;
    while (end < reading.size()) {
        const QChar c = reading[end];
        if (c == QChar(0x044c) || c == QChar(0x044a) || c == QChar(0x044d))
            break;
        ++end;
        if (end > 2 && !vowels.contains(c))
            break;
    }
    QStringList beginnings{reading.left(end)};
    // е and ё, и, й and ы are one letter of the skeleton: each beginning either way.
    const std::pair<QChar, QString> others[] = {
        {QChar(0x0435), QStringLiteral("ё")},  {QChar(0x0451), QStringLiteral("е")},
        {QChar(0x0438), QStringLiteral("йы")}, {QChar(0x0439), QStringLiteral("иы")},
        {QChar(0x044b), QStringLiteral("ий")},
    };
    for (int i = 0; i < end; ++i) {
        for (const auto &[letter, replacements] : others) {
            if (reading[i] != letter)
                continue;
            const int count = beginnings.size();
            for (int b = 0; b < count; ++b) {
                for (const QChar replacement : replacements) {
                    QString other = beginnings[b];
                    other[i] = replacement;
                    beginnings << other;
                }
            }
        }
    }
    return beginnings;
}

QStringList cyrillic_readings(const QString &latin, int limit)
{
    if (!is_latin_word(latin) || !available())
        return {};
    QStringList readings;
    for (const QString &word : scheme_readings(latin)) {
        for (const QString &reading : ambiguous(word)) {
            if (readings.size() >= limit)
                return readings;
            if (!readings.contains(reading))
                readings << reading;
        }
    }
    return readings;
}

} // namespace transliteration
