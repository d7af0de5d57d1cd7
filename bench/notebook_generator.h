// Deterministic notebooks of any size for the benchmarks: mixed Russian and English notes of
// 3 to 40 words, some with line breaks, with date stamps spread over ten years.
#pragma once

#include <QString>

namespace bench {

// A word in about half of the notes, one in about 1 % and one in none.
extern const QString common_word;
extern const QString rare_word;
extern const QString absent_word;

// Creates a notebook of count notes at path through the program's own insert statement, in
// one transaction. The same count always gives the same notes.
void generate_notebook(const QString &path, int count);

// A notebook of count notes in the benchmarks' cache directory, generated on first use.
QString cached_notebook(int count);

} // namespace bench
