// A Russian or English word's other forms and spellings, for the suggestions: its stem by the
// Snowball stemmers, its spellings with е and ё either way, and how many edits apart two words
// are.
#pragma once

#include <QString>
#include <QStringList>

namespace word_forms {

// The stem of a folded word (lower case, as the index holds it) by the Snowball stemmer of its
// script: Russian for Cyrillic, English for Latin; the word itself for any other.
QString stem(const QString &folded);

// Every spelling of word with each of its first four е or ё written either way, word itself
// excluded: "отчет" gives "отчёт", "вечёром" gives "вечером".
QStringList yo_spellings(const QString &word);

// Whether word holds е or ё.
bool has_ye_or_yo(const QString &word);

// The Levenshtein distance of a and b in code points (a swap of neighbours counts once), or
// bound + 1 when it is larger than bound.
int edits_between(const QString &a, const QString &b, int bound);

} // namespace word_forms
