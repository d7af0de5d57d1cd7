// The suggestions' view of the notebook: see notebook_vocabulary.h.
#include "notebook_vocabulary.h"

#include "database/notebook_db.h"

#include <algorithm>

namespace notebook_vocabulary {

// conn is kept as a reference and listed as a bare pointer, so both must outlive this object. The
// preparation runs here, ahead of every lookup, and its db::Error leaves through the constructor:
// callers that handle failures must construct the object inside their try.
NotebookVocabulary::NotebookVocabulary(db::Connection &conn, const db::NoteRows *listed)
    : conn_(conn), listed_(listed)
{
    db::prepare_vocabulary(conn_);
}

std::int64_t NotebookVocabulary::notes_with(const QString &word)
{
    return db::notes_with_word(conn_, word);
}

bool NotebookVocabulary::holds(const QString &word)
{
    return db::any_note_holds_word(conn_, word);
}

QVector<suggestions::IndexedWord> NotebookVocabulary::words_beginning(const QString &prefix,
                                                                      int limit)
{
    QVector<suggestions::IndexedWord> words;
    // The binding is a non-const reference, so each word is moved out of the temporary result
    // instead of copied. The order of the result is kept.
    for (auto &[word, notes] : db::words_beginning(conn_, prefix, limit))
        words.push_back(suggestions::IndexedWord{std::move(word), notes});
    return words;
}

// -1 means the expression itself was refused, which a caller can tell from 0, an expression that
// ran and matched no note. Other database errors are rethrown unchanged.
std::int64_t NotebookVocabulary::notes_matching(const QString &expression)
{
    try {
        return db::count_matches(conn_, expression);
    } catch (const db::Error &error) {
        if (error.is_statement_error())
            return -1;
        throw;
    }
}

std::int64_t NotebookVocabulary::notes_matching_besides_listed(const QString &expression)
{
    // Most searches offer no other spelling: the ids are read for the first offer only.
    if (!ids_read_ && listed_) {
        listed_ids_.reserve(listed_->size());
        for (std::size_t row = 0; row < listed_->size(); ++row)
            listed_ids_.push_back(listed_->id(row));
        // The sort happens once, together with the read; later calls reuse the same ids, so rows
        // that change afterwards are not noticed.
        std::sort(listed_ids_.begin(), listed_ids_.end());
    }
    // Set even when there is no list: listed_ids_ then stays empty and no note is left out of the
    // count.
    ids_read_ = true;
    try {
        return db::count_matches_besides(conn_, expression, listed_ids_);
    } catch (const db::Error &error) {
        if (error.is_statement_error())
            return -1;
        throw;
    }
}

suggestions::Advice for_search(db::Connection &conn, const QString &text, const QString &matched)
{
    try {
        // The suggestions split words as the default tokenizer does; under another (trigram,
        // say) they would explain wrongly, so they say nothing.
        if (!db::index_has_default_tokenizer(conn)) {
            // unknown_index sets this answer apart from the plain empty advice returned after a
            // database error.
            suggestions::Advice advice;
            advice.unknown_index = true;
            return advice;
        }
        NotebookVocabulary vocabulary(conn);
        return suggestions::advise(text, matched, vocabulary);
    } catch (const db::Error &) {
        return {};
    }
}

suggestions::IndexedWord other_spelling(db::Connection &conn, const QString &text,
                                        const db::NoteRows &rows)
{
    // Another tokenizer, a database error and a search with nothing to offer are not told apart
    // here. Only db::Error is caught: running out of memory, for one, still reaches the caller.
    try {
        if (!db::index_has_default_tokenizer(conn))
            return {};
        NotebookVocabulary vocabulary(conn, &rows);
        return suggestions::other_spelling(text, vocabulary);
    } catch (const db::Error &) {
        return {};
    }
}

} // namespace notebook_vocabulary
