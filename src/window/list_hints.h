// What the empty list says: how to add the first note, or why a search found nothing and how
// to search for the beginning of a word.
#pragma once

#include <QString>

namespace list_hints {

// For a notebook without notes.
QString empty_notebook();

// For a search that found nothing, search being the text as the user typed it.
QString nothing_found(const QString &search);

// The user's last word with FTS5's prefix mark ("мол" gives "мол*"); empty when the search
// holds no word.
QString prefix_example(const QString &search);

} // namespace list_hints
