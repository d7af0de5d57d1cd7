// The suggestions' view of the notebook: see search_advice.h.
#include "search_advice.h"

#include "database/notebook_db.h"

namespace search_advice {

namespace {

// Answers the suggestion code's questions from the notebook's index. Both functions below build
// one on the stack for a single call, so a db::Error thrown in it, the constructor included,
// unwinds through the suggestion code to their catch.
class NotebookVocabulary : public suggestions::Vocabulary
{
public:
    explicit NotebookVocabulary(db::Connection &conn) : conn_(conn)
    {
        db::prepare_vocabulary(conn_);
    }

    std::int64_t notes_with(const QString &word) override
    {
        return db::notes_with_word(conn_, word);
    }

    QVector<suggestions::IndexedWord> words_beginning(const QString &prefix, int limit) override
    {
        QVector<suggestions::IndexedWord> words;
        // The binding is a non-const reference so that std::move really moves each word out;
        // through a const one it would silently copy.
        for (auto &[word, notes] : db::words_beginning(conn_, prefix, limit))
            words.push_back(suggestions::IndexedWord{std::move(word), notes});
        return words;
    }

    std::int64_t notes_matching(const QString &expression) override
    {
        try {
            return db::count_matches(conn_, expression);
        } catch (const db::Error &error) {
            // A statement error concerns this one expression, so it becomes -1, distinct from 0
            // for no matches, and the other suggestions can go on. Other errors end the whole
            // advice.
            if (error.is_statement_error())
                return -1;
            throw;
        }
    }

private:
    // Borrowed, so the connection must outlive this object.
    db::Connection &conn_;
};

} // namespace

suggestions::Advice for_search(db::Connection &conn, const QString &text, const QString &matched)
{
    try {
        // The suggestions split words as the default tokenizer does; under another (trigram,
        // say) they would explain wrongly, so they say nothing.
        if (!db::index_has_default_tokenizer(conn)) {
            suggestions::Advice advice;
            // Tells this case apart from the default Advice returned when a read fails.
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
                                        const QString &matched)
{
    try {
        // IndexedWord has no such flag here: another tokenizer and a failed read both give an
        // empty result.
        if (!db::index_has_default_tokenizer(conn))
            return {};
        NotebookVocabulary vocabulary(conn);
        return suggestions::other_spelling(text, matched, vocabulary);
    } catch (const db::Error &) {
        return {};
    }
}

} // namespace search_advice
