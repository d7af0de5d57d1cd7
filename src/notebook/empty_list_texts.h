// What the empty list says: how to add the first note, or why a search found nothing and what
// the notebook holds that it may have meant.
#pragma once

#include "search/suggestions.h"
#include "search_outcome.h"

#include <QString>

namespace empty_list_texts {

// For a notebook without notes.
QString empty_notebook();

// For a search that found nothing, search being the text as the user typed it and advice what
// the notebook's words say about it.
QString nothing_found(const QString &search, const suggestions::Advice &advice = {});

// What the list says while a fill for outcome left it empty: empty_notebook, or nothing_found
// for its query.
QString for_outcome(const SearchOutcome &outcome);

// What is said of an empty list as each key of a search is typed: a few words, not the whole
// explanation (which stays the list's description, read on request). Over an offer, only what
// Enter searches («Enter — молоко.»: the word, where a beginning finds only one); over a query
// still being typed, what it lacks; otherwise that nothing was found.
QString briefly(const SearchOutcome &outcome);

} // namespace empty_list_texts
