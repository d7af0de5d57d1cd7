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

} // namespace bench::real_words
