// A search's outcome: see search_outcome.h.
#include "search_outcome.h"

#include "database/notebook_db.h"
#include "notebook_vocabulary.h"

SearchResult run_search(db::Connection &conn, const QString &query)
{
    SearchResult result;
    result.outcome.query = query;
    if (query.isEmpty()) {
        result.rows = db::list_notes(conn);
        return result;
    }
    result.rows = db::find_notes(conn, query, &result.outcome.matched);
    // Only a search that lists nothing looks the notebook's words up; one that lists notes may
    // still miss those that write a word the other way.
    if (result.rows.empty())
        result.outcome.advice =
            notebook_vocabulary::for_search(conn, query, result.outcome.matched);
    else
        result.outcome.also = notebook_vocabulary::other_spelling(conn, query, result.rows);
    return result;
}
