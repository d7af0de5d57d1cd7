// The suggestions' view of the notebook: its index's words and the counts of queries, read on
// the window's connection.
#pragma once

#include "search/suggestions.h"

#include <QString>

#include <vector>

namespace db {
class Connection;
class NoteRows;
} // namespace db

namespace notebook_vocabulary {

// The index's words through the statements of the database library, on conn. Its failures
// propagate as db::Error, but for a query FTS5 refuses, which counts -1.
class NotebookVocabulary : public suggestions::Vocabulary
{
public:
    // listed: the notes the search shown now lists, whose ids are read only when a count
    // besides them is asked for (none: every note counts).
    explicit NotebookVocabulary(db::Connection &conn, const db::NoteRows *listed = nullptr);

    std::int64_t notes_with(const QString &word) override;
    bool holds(const QString &word) override;
    QVector<suggestions::IndexedWord> words_beginning(const QString &prefix, int limit) override;
    std::int64_t notes_matching(const QString &expression) override;
    std::int64_t notes_matching_besides_listed(const QString &expression) override;

private:
    db::Connection &conn_;
    const db::NoteRows *listed_;
    std::vector<std::int64_t> listed_ids_; // sorted, once asked for
    bool ids_read_ = false;
};

// What the empty list says for text, a search that listed nothing, run as the query expression
// matched. A failure to read the vocabulary gives no advice: the list then says only that
// nothing was found, and the failure shows at the next search that needs the notebook.
suggestions::Advice for_search(db::Connection &conn, const QString &text, const QString &matched);

// For a search typed as text that listed the notes rows: another
// spelling or the stem's prefix of one of its words that would add notes to those listed,
// with how many; an empty word when there is none or the notebook can't tell.
suggestions::IndexedWord other_spelling(db::Connection &conn, const QString &text,
                                        const db::NoteRows &rows);

} // namespace notebook_vocabulary
