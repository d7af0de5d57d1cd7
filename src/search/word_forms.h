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

// How likely a was meant as b, as the cost of the cheapest edits from one to the other: 1 for
// each letter put in, left out, replaced or swapped with its neighbour, half of that for the
// slips a Russian writer makes (а for о and е for и in unstressed syllables, е, э and ё, и and
// ы, ь and ъ, a doubled letter put in or left out, -тся for -ться) and for a key's neighbour on
// the keyboard, and less still for the letter a neighbouring Cyrillic layout has on a Russian
// letter's key (і for ы or и, є for э, ї for ъ, ў for щ). More than bound (which it may not
// count exactly past) when that is larger.
double weighted_edits(const QString &a, const QString &b, double bound);

} // namespace word_forms
