// A search's outcome as one value, from the statement to the list and the status bar: what was
// searched, the expression that ran, and what the notebook's words say about it.
#pragma once

#include "database/note_rows.h"
#include "search/suggestions.h"

#include <QString>

namespace db {
class Connection;
}

struct SearchOutcome
{
    // The trimmed text searched; empty while the list shows every note.
    QString query;
    // The query expression that ran: query itself, or its terms as quoted phrases when FTS5
    // refused it.
    QString matched;
    // For a search that listed nothing: why, and what to search instead.
    suggestions::Advice advice;
    // For a search that listed notes: another spelling or the stem's forms that would add
    // notes to them, with how many.
    suggestions::IndexedWord also;

    bool is_search() const { return !query.isEmpty(); }
};

// The notes a search lists and its outcome.
struct SearchResult
{
    db::NoteRows rows;
    SearchOutcome outcome;
};

// Runs the search for the trimmed text query (every note when it is empty) and, only where it
// is worth it, asks the notebook's words about it. Throws db::Error when the statement fails;
// a failure of the words' lookups only leaves the advice empty.
SearchResult run_search(db::Connection &conn, const QString &query);
