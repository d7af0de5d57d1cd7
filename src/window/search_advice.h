// The suggestions' view of the notebook: its index's words and the counts of queries, read on
// the window's connection.
#pragma once

#include "search/suggestions.h"

#include <QString>

namespace db {
class Connection;
}

namespace search_advice {

// What the empty list says for text, a search that listed nothing, run as the query expression
// matched. A failure to read the vocabulary gives no advice: the list then says only that
// nothing was found, and the failure shows at the next search that needs the notebook.
suggestions::Advice for_search(db::Connection &conn, const QString &text, const QString &matched);

// For a search typed as text that listed notes through the query expression matched: another
// spelling or the stem's prefix of one of its words that would add notes to those listed,
// with how many; an empty word when there is none or the notebook can't tell.
suggestions::IndexedWord other_spelling(db::Connection &conn, const QString &text,
                                        const QString &matched);

} // namespace search_advice
