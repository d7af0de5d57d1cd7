// Russian words in Latin letters: see transliteration.h.
#include "transliteration.h"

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

QStringList cyrillic_readings(const QString &latin, int limit)
{
    const bool letters = !latin.isEmpty() && std::all_of(latin.cbegin(), latin.cend(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('\'') ||
               (c.unicode() >= 0xc0 && c.unicode() < 0x250 && c.isLetter());
    });
    if (!letters || !available())
        return {};
    QStringList plain;
    const auto add = [&](const QString &word) {
        if (is_cyrillic_word(word) && !plain.contains(word))
            plain << word;
    };
    add(through(*transliterators().bgn, latin));
    add(through(*transliterators().bgn, informal_to_scheme(latin)));
    if (transliterators().iso)
        add(through(*transliterators().iso, latin));
    QStringList readings;
    for (const QString &word : plain) {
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
