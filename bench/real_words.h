// Notebooks of real words and the mistakes people make typing them, for measuring the
// suggestions as a Russian user meets them: the words of Debian's Russian and English word
// lists (hunspell-ru, wamerican) with the frequencies real text has (Zipf's law: the r-th word
// r times rarer than the first), and misspellings of words the notebook holds, each with the
// word meant.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace bench::real_words {

// Whether both word lists are installed.
bool available();

// A notebook of count notes of 3 to 12 words drawn from about 55,000 distinct words, in the
// benchmarks' cache directory, generated on first use; the same count gives the same notes.
// Where the development set of real misspellings is present (typos-dev.tsv in the shared data
// folder beside the project), the right spelling of each of its pairs is among the words.
QString cached_notebook(int count);

// A mistake and the word meant.
struct Mistake
{
    QString kind; // "typo: а/о", "layout: Latin keys", "Latin letters: passport", ...
    QString typed;
    QString meant;
};

// Mistakes of every kind, made of words the notebook of count notes holds in at least a few
// notes (rare words as well as common ones), deterministically.
std::vector<Mistake> mistakes(int count, int per_kind);

// The held-back part of the development set's real misspellings whose typed word the notebook of
// count notes does not hold, by how many plain edits (Damerau–Levenshtein) they are from the word
// meant: "real: 1 edit", "real: 2 edits", "real: 3 edits or more". Empty without the set. The
// fitting part (a pair whose right spelling's FNV-1a hash is 0 to 6 modulo 10) is what a model
// of the mistakes may be fitted on; these are the rest.
std::vector<Mistake> held_back_real_mistakes(int count);

} // namespace bench::real_words
