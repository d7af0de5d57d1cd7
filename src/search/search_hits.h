// Which words of a note a search matched, worked out as the full-text index works them out:
// the index's tokenizer (unicode61 with its default options) and FTS5's query language.
#pragma once

#include <QString>
#include <QVector>

#include <memory>

namespace search_hits {

// One word of a text as the index sees it: where it stands (UTF-16 positions, end exclusive)
// and its folded form (lower case, diacritics of Latin letters removed).
struct Token
{
    int start = 0;
    int end = 0;
    QString folded;
};

// A stretch of text to mark: UTF-16 positions, end exclusive.
struct Span
{
    int start = 0;
    int end = 0;
    bool operator==(const Span &other) const { return start == other.start && end == other.end; }
};

// A lexeme of a query expression as FTS5's lexer reads it, with where it stands.
struct QueryToken
{
    enum class Kind {
        word,          // a bareword or a quoted string
        operator_word, // AND, OR or NOT
        star,          // the prefix mark after a word
        open,          // (
        close,         // )
        other,         // the rest of the language's punctuation
    };
    Kind kind = Kind::other;
    int start = 0; // UTF-16 positions in the expression, end exclusive, quotes included
    int end = 0;
    QString text; // a word as typed, or a quoted string's content with "" made one quote
    bool quoted = false;
};

// The lexemes of expression, in order; empty when FTS5's lexer would refuse it (an unclosed
// quote, a character outside the language).
QVector<QueryToken> query_tokens(const QString &expression);

// expression with each repeated item taken out where that can't change what it lists: a phrase,
// group or NEAR member that stands again beside itself under AND (or side by side), under OR,
// or in a NEAR group, is the same query with it once. A query of one word typed five thousand
// times becomes the word: FTS5 evaluates every copy of a repeated term. Levels that hold NOT
// are left as they are (their groups still lose their repeats); an expression the lexer
// refuses comes back unchanged.
QString without_repeats(const QString &expression);

// Whether word, as typed, is one of the query language's operators (AND, OR, NOT: capitals
// only; in small letters they are words like any other).
bool is_operator(const QString &word);

// The words of text: runs of letters, digits, private-use characters and combining marks;
// everything else separates them.
QVector<Token> tokenize(const QString &text);

// An FTS5 query expression, parsed once per search and applied to each note shown.
class Query
{
public:
    // A query that matches nothing.
    Query();
    ~Query();
    Query(Query &&) noexcept;
    Query &operator=(Query &&) noexcept;

    // expression as FTS5 reads it. A text FTS5 would refuse, or one that uses NEAR (whose
    // distances this code does not follow), gives a query that is not valid and marks nothing.
    static Query parse(const QString &expression);

    bool is_valid() const;
    // Whether the index would return a note with this text for the query.
    bool matches(const QString &text) const;
    // What FTS5's highlight() marks in text: every instance of each phrase that counts for the
    // match (not those of a branch that failed, nor those under NOT), overlapping instances
    // merged, in order. Empty when the text does not match. Under OR, highlight() marks a
    // branch only where its cursor happens to stand, which depends on the other notes; here
    // every branch that matched is marked, and nothing under a NOT.
    QVector<Span> hits(const QString &text) const;

    struct Node;

private:
    explicit Query(std::unique_ptr<Node> root, bool valid);

    std::unique_ptr<Node> root_;
    bool valid_ = false;
};

} // namespace search_hits
