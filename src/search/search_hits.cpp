// The search's words in a note: see search_hits.h.
#include "search_hits.h"

#include <QStringList>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace search_hits {

namespace {

struct CharacterRange
{
    char32_t first;
    char32_t last;
};

struct CharacterFold
{
    char32_t from;
    char32_t to;
};

// The index's own reading of every character, taken from the engine rather than guessed from
// Unicode's categories: which combining marks it keeps, which format characters (a bidi
// isolate) it counts as letters, how it folds a final sigma.
#include "fts5_characters.inc"

// Whether unicode61 keeps c inside a word.
bool is_token_char(uint c)
{
    const auto *end = std::end(token_ranges);
    const auto *range = std::upper_bound(
        std::begin(token_ranges), end, c,
        [](uint value, const CharacterRange &candidate) { return value < candidate.first; });
    return range != std::begin(token_ranges) && c <= (range - 1)->last;
}

// A character as the index compares it, or 0 when it drops out of the word: lower case, and a
// Latin letter that carries one diacritic as its plain letter (remove_diacritics=1); the
// Cyrillic letters ё, й stay themselves.
uint fold(uint c)
{
    const auto *end = std::end(folds);
    const auto *found =
        std::lower_bound(std::begin(folds), end, c, [](const CharacterFold &candidate, uint value) {
            return candidate.from < value;
        });
    return found != end && found->from == c ? found->to : c;
}

// The query language's tokens, as FTS5's own lexer reads them.
enum class Kind {
    word, // a bareword or a quoted string
    open,
    close,
    open_brace,
    close_brace,
    colon,
    comma,
    plus,
    star,
    minus,
    caret,
    and_op,
    or_op,
    not_op,
    end,
    error,
};

struct Lexeme
{
    Kind kind = Kind::end;
    QString text;
    bool quoted = false;
    int start = 0; // UTF-16 positions in the query, end exclusive
    int end = 0;
};

// The query language's characters of their own.
struct Punctuation
{
    char character;
    Kind kind;
};
constexpr Punctuation punctuation[] = {
    {'(', Kind::open},  {')', Kind::close}, {'{', Kind::open_brace}, {'}', Kind::close_brace},
    {':', Kind::colon}, {',', Kind::comma}, {'+', Kind::plus},       {'*', Kind::star},
    {'-', Kind::minus}, {'^', Kind::caret},
};

bool is_query_space(QChar c)
{
    // FTS5 skips these four alone; any other white space is part of a word or an error.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

bool is_bareword_char(QChar c)
{
    const ushort u = c.unicode();
    return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
           (u >= '0' && u <= '9') || u == '_' || u == 0x1a;
}

std::vector<Lexeme> lex(const QString &query)
{
    std::vector<Lexeme> lexemes;
    int i = 0;
    const int n = query.size();
    while (true) {
        while (i < n && is_query_space(query[i]))
            ++i;
        if (i == n)
            break;
        const QChar c = query[i];
        Lexeme lexeme;
        lexeme.start = i;
        for (const Punctuation &mark : punctuation) {
            if (c == QLatin1Char(mark.character))
                lexeme.kind = mark.kind;
        }
        if (lexeme.kind != Kind::end) {
            ++i;
        } else if (c == QLatin1Char('"')) {
            // A quoted string; "" stands for one double quote.
            lexeme.kind = Kind::word;
            lexeme.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                if (query[i] == QLatin1Char('"')) {
                    if (i + 1 < n && query[i + 1] == QLatin1Char('"')) {
                        lexeme.text += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                lexeme.text += query[i++];
            }
            if (!closed)
                lexeme.kind = Kind::error;
        } else if (is_bareword_char(c)) {
            const int start = i;
            while (i < n && is_bareword_char(query[i]))
                ++i;
            lexeme.kind = Kind::word;
            lexeme.text = query.mid(start, i - start);
            if (is_operator(lexeme.text))
                lexeme.kind = lexeme.text == QLatin1String("AND")  ? Kind::and_op
                              : lexeme.text == QLatin1String("OR") ? Kind::or_op
                                                                   : Kind::not_op;
        } else {
            lexeme.kind = Kind::error;
        }
        lexeme.end = i;
        lexemes.push_back(lexeme);
        if (lexeme.kind == Kind::error)
            return lexemes;
    }
    lexemes.push_back(Lexeme{});
    return lexemes;
}

struct Term
{
    QString folded;
    bool prefix = false;
};

} // namespace

struct Query::Node
{
    enum class Kind { phrase, all, any, but_not, never };
    Kind kind = Kind::never;
    std::vector<Term> terms; // a phrase's words, in order
    bool at_start = false;   // ^phrase: only as the note's first words
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
};

namespace {

using Node = Query::Node;
using NodePtr = std::unique_ptr<Node>;

struct ParseError
{};

// Recursive descent over FTS5's grammar, with its precedence: NOT binds tighter than AND, AND
// tighter than OR, and words side by side (an implicit AND) tightest of all, so "a NOT b c"
// is "a NOT (b AND c)". A phrase of no words (a quoted string of punctuation) drops out of
// words side by side, and matches nothing where it stands alone, as in FTS5.
class Parser
{
public:
    explicit Parser(std::vector<Lexeme> lexemes) : lexemes_(std::move(lexemes)) {}

    NodePtr parse()
    {
        NodePtr root = expression(0);
        if (peek().kind != Kind::end)
            throw ParseError{};
        return root;
    }

private:
    const Lexeme &peek(std::size_t ahead = 0) const
    {
        const std::size_t at = std::min(position_ + ahead, lexemes_.size() - 1);
        return lexemes_[at];
    }
    const Lexeme &take() { return lexemes_[std::min(position_++, lexemes_.size() - 1)]; }
    void expect(Kind kind)
    {
        if (take().kind != kind)
            throw ParseError{};
    }

    static int precedence(Kind kind)
    {
        switch (kind) {
        case Kind::or_op:
            return 1;
        case Kind::and_op:
            return 2;
        case Kind::not_op:
            return 3;
        default:
            return -1;
        }
    }

    NodePtr expression(int lowest)
    {
        NodePtr left = primary();
        while (true) {
            const Kind op = peek().kind;
            const int level = precedence(op);
            if (level < 0 || level < lowest)
                return left;
            take();
            NodePtr right = expression(level + 1);
            left = combine(op, std::move(left), std::move(right));
        }
    }

    static NodePtr combine(Kind op, NodePtr left, NodePtr right)
    {
        auto node = std::make_unique<Node>();
        node->kind = op == Kind::or_op    ? Node::Kind::any
                     : op == Kind::and_op ? Node::Kind::all
                                          : Node::Kind::but_not;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    bool at_column_filter() const
    {
        const Kind kind = peek().kind;
        return kind == Kind::minus || kind == Kind::open_brace ||
               (kind == Kind::word && peek(1).kind == Kind::colon);
    }

    bool at_phrase() const
    {
        const Kind kind = peek().kind;
        return kind == Kind::word || kind == Kind::caret || at_column_filter();
    }

    NodePtr primary()
    {
        if (peek().kind == Kind::open) {
            take();
            NodePtr inner = expression(0);
            expect(Kind::close);
            return inner;
        }
        if (at_column_filter()) {
            const bool searched = column_filter();
            if (peek().kind == Kind::open) {
                take();
                NodePtr inner = expression(0);
                expect(Kind::close);
                return searched ? std::move(inner) : never();
            }
            NodePtr first = near_set();
            return word_list(searched ? std::move(first) : never());
        }
        if (!at_phrase())
            throw ParseError{};
        return word_list(near_set());
    }

    // Phrases side by side, each with its own column filter: all must match. A phrase of no
    // words drops out of the list; a list of nothing but such phrases matches nothing.
    NodePtr word_list(NodePtr first)
    {
        NodePtr list = std::move(first);
        while (at_phrase()) {
            bool searched = true;
            if (at_column_filter())
                searched = column_filter();
            NodePtr next = near_set();
            if (!searched)
                next = never();
            if (!next)
                continue;
            list = list ? combine(Kind::and_op, std::move(list), std::move(next)) : std::move(next);
        }
        return list ? std::move(list) : never();
    }

    static NodePtr never() { return std::make_unique<Node>(); }

    // "note:", "{note}:", "-note:" or "-{note}:"; true when the note column stays searched.
    // The index has that one column, so any other name is an error.
    bool column_filter()
    {
        bool excluded = false;
        if (peek().kind == Kind::minus) {
            take();
            excluded = true;
        }
        if (peek().kind == Kind::open_brace) {
            take();
            if (peek().kind != Kind::word)
                throw ParseError{};
            while (peek().kind == Kind::word)
                column_name(take());
            expect(Kind::close_brace);
        } else if (peek().kind == Kind::word) {
            column_name(take());
        } else {
            throw ParseError{};
        }
        expect(Kind::colon);
        return !excluded;
    }

    static void column_name(const Lexeme &name)
    {
        if (name.text.compare(QLatin1String("note"), Qt::CaseInsensitive) != 0)
            throw ParseError{};
    }

    NodePtr near_set()
    {
        bool at_start = false;
        if (peek().kind == Kind::caret) {
            take();
            at_start = true;
        } else if (peek().kind == Kind::word && !peek().quoted &&
                   peek().text == QLatin1String("NEAR") && peek(1).kind == Kind::open) {
            // NEAR's distances are not followed here: such a query marks nothing.
            throw ParseError{};
        }
        std::vector<Term> terms = phrase();
        if (terms.empty())
            return nullptr;
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::phrase;
        node->terms = std::move(terms);
        node->at_start = at_start;
        return node;
    }

    // Words joined by "+" make one phrase; "*" after a word makes its last token a prefix.
    std::vector<Term> phrase()
    {
        std::vector<Term> terms;
        while (true) {
            const Lexeme &word = take();
            if (word.kind != Kind::word)
                throw ParseError{};
            const QVector<Token> tokens = tokenize(word.text);
            for (const Token &token : tokens)
                terms.push_back(Term{token.folded, false});
            if (peek().kind == Kind::star) {
                take();
                if (!tokens.isEmpty())
                    terms.back().prefix = true;
            }
            if (peek().kind != Kind::plus)
                return terms;
            take();
        }
    }

    std::vector<Lexeme> lexemes_;
    std::size_t position_ = 0;
};

struct Instance
{
    int first = 0; // token index
    int last = 0;
};

bool term_matches(const Term &term, const QString &token)
{
    return term.prefix ? token.startsWith(term.folded) : token == term.folded;
}

std::vector<Instance> phrase_instances(const Node &node, const QVector<Token> &tokens)
{
    std::vector<Instance> found;
    const int length = static_cast<int>(node.terms.size());
    const int last_start = node.at_start ? 0 : tokens.size() - length;
    for (int first = 0; first <= last_start && first + length <= tokens.size(); ++first) {
        bool all = true;
        for (int k = 0; k < length && all; ++k)
            all = term_matches(node.terms[k], tokens[first + k].folded);
        if (all)
            found.push_back(Instance{first, first + length - 1});
    }
    return found;
}

bool node_matches(const Node &node, const QVector<Token> &tokens)
{
    switch (node.kind) {
    case Node::Kind::phrase:
        return !phrase_instances(node, tokens).empty();
    case Node::Kind::all:
        return node_matches(*node.left, tokens) && node_matches(*node.right, tokens);
    case Node::Kind::any:
        return node_matches(*node.left, tokens) || node_matches(*node.right, tokens);
    case Node::Kind::but_not:
        return node_matches(*node.left, tokens) && !node_matches(*node.right, tokens);
    case Node::Kind::never:
        return false;
    }
    return false;
}

// FTS5 keeps the positions of the phrases whose branch decided the match, and clears those of
// a branch that failed and of everything on the right of a NOT. Each node is visited once, so a
// query of thousands of words costs in proportion to its words. Returns whether node matched;
// found gets its instances only when it did.
bool collect(const Node &node, const QVector<Token> &tokens, std::vector<Instance> &found)
{
    switch (node.kind) {
    case Node::Kind::phrase: {
        const std::vector<Instance> instances = phrase_instances(node, tokens);
        found.insert(found.end(), instances.begin(), instances.end());
        return !instances.empty();
    }
    case Node::Kind::all: {
        const std::size_t before = found.size();
        if (collect(*node.left, tokens, found) && collect(*node.right, tokens, found))
            return true;
        found.resize(before);
        return false;
    }
    case Node::Kind::any: {
        const bool left = collect(*node.left, tokens, found);
        const bool right = collect(*node.right, tokens, found);
        return left || right;
    }
    case Node::Kind::but_not: {
        const std::size_t before = found.size();
        if (collect(*node.left, tokens, found)) {
            std::vector<Instance> excluded;
            if (!collect(*node.right, tokens, excluded))
                return true;
        }
        found.resize(before);
        return false;
    }
    case Node::Kind::never:
        return false;
    }
    return false;
}

} // namespace

QVector<QueryToken> query_tokens(const QString &expression)
{
    QVector<QueryToken> tokens;
    for (const Lexeme &lexeme : lex(expression)) {
        QueryToken token;
        switch (lexeme.kind) {
        case Kind::end:
            return tokens;
        case Kind::error:
            return {};
        case Kind::word:
            token.kind = QueryToken::Kind::word;
            break;
        case Kind::and_op:
        case Kind::or_op:
        case Kind::not_op:
            token.kind = QueryToken::Kind::operator_word;
            break;
        case Kind::star:
            token.kind = QueryToken::Kind::star;
            break;
        case Kind::open:
            token.kind = QueryToken::Kind::open;
            break;
        case Kind::close:
            token.kind = QueryToken::Kind::close;
            break;
        default:
            token.kind = QueryToken::Kind::other;
            break;
        }
        token.start = lexeme.start;
        token.end = lexeme.end;
        token.text = lexeme.text;
        token.quoted = lexeme.quoted;
        tokens.push_back(token);
    }
    return tokens;
}

namespace {

// Rebuilds an expression from its lexemes level by level, each item once.
class Repeats
{
public:
    Repeats(const QString &expression, const QVector<QueryToken> &tokens)
        : expression_(expression), tokens_(tokens)
    {}

    // The items from b to e joined by their operators, repeats out; nothing when the level is
    // not one this reads.
    std::optional<QString> level(int b, int e) const
    {
        QStringList items;
        QStringList
            operators; // before each item but the first: AND, OR, NOT or "" for side by side
        int i = b;
        while (i < e) {
            if (!items.isEmpty()) {
                if (tokens_[i].kind == QueryToken::Kind::operator_word)
                    operators << tokens_[i++].text;
                else
                    operators << QString();
                if (i >= e)
                    return std::nullopt;
            }
            const std::optional<QString> item = next_item(i, e);
            if (!item)
                return std::nullopt;
            items << *item;
        }
        if (items.isEmpty())
            return std::nullopt;
        // a NOT b NOT b is a NOT b: what is taken away once is gone.
        if (!operators.isEmpty() && operators.count(QLatin1String("NOT")) == operators.size()) {
            QStringList taken_away = items.mid(1);
            taken_away.removeDuplicates();
            return items.front() + QStringLiteral(" NOT ") +
                   taken_away.join(QStringLiteral(" NOT "));
        }
        if (operators.contains(QLatin1String("NOT"))) {
            QString joined = items.front();
            for (int k = 1; k < items.size(); ++k)
                joined += (operators[k - 1].isEmpty()
                               ? QStringLiteral(" ")
                               : QLatin1Char(' ') + operators[k - 1] + QLatin1Char(' ')) +
                          items[k];
            return joined;
        }
        // OR binds loosest: branches of ANDed items, each item once in its branch, each
        // branch once. Items keep the operator they were typed with: side by side, a phrase
        // of no words drops out, where AND would make it match nothing.
        QStringList branches;
        QString branch = items.front();
        QStringList in_branch{items.front()};
        for (int k = 1; k < items.size(); ++k) {
            if (operators[k - 1] == QLatin1String("OR")) {
                branches << branch;
                branch = items[k];
                in_branch = QStringList{items[k]};
                continue;
            }
            if (in_branch.contains(items[k]))
                continue;
            in_branch << items[k];
            branch += (operators[k - 1].isEmpty() ? QStringLiteral(" ") : QStringLiteral(" AND ")) +
                      items[k];
        }
        branches << branch;
        return once(branches).join(QStringLiteral(" OR "));
    }

private:
    static QStringList once(QStringList items)
    {
        items.removeDuplicates();
        return items;
    }

    QString punctuation(int i) const
    {
        return i < tokens_.size() && tokens_[i].kind == QueryToken::Kind::other
                   ? expression_.mid(tokens_[i].start, tokens_[i].end - tokens_[i].start)
                   : QString();
    }

    QString slice(int from, int to) const
    {
        return expression_.mid(tokens_[from].start, tokens_[to - 1].end - tokens_[from].start);
    }

    // The close parenthesis that ends the group opened at i.
    int matching_close(int i, int e) const
    {
        int depth = 0;
        for (int k = i; k < e; ++k) {
            if (tokens_[k].kind == QueryToken::Kind::open)
                ++depth;
            else if (tokens_[k].kind == QueryToken::Kind::close && --depth == 0)
                return k;
        }
        return -1;
    }

    // A phrase: ^ before it, words joined by +, a star after each.
    bool skip_phrase(int &i, int e) const
    {
        if (punctuation(i) == QLatin1String("^"))
            ++i;
        for (;;) {
            if (i >= e || tokens_[i].kind != QueryToken::Kind::word)
                return false;
            ++i;
            if (i < e && tokens_[i].kind == QueryToken::Kind::star)
                ++i;
            if (punctuation(i) != QLatin1String("+"))
                return true;
            ++i;
        }
    }

    std::optional<QString> next_item(int &i, int e) const
    {
        const int start = i;
        // A column filter: note:, -note:, {note}:, -{note}:.
        if (punctuation(i) == QLatin1String("-"))
            ++i;
        if (punctuation(i) == QLatin1String("{")) {
            while (i < e && punctuation(i) != QLatin1String("}"))
                ++i;
            if (punctuation(i + 1) != QLatin1String(":"))
                return std::nullopt;
            i += 2;
        } else if (i + 1 < e && tokens_[i].kind == QueryToken::Kind::word &&
                   punctuation(i + 1) == QLatin1String(":")) {
            i += 2;
        }
        const QString filter = i > start ? slice(start, i) : QString();
        if (i < e && tokens_[i].kind == QueryToken::Kind::word && !tokens_[i].quoted &&
            tokens_[i].text == QLatin1String("NEAR") && i + 1 < e &&
            tokens_[i + 1].kind == QueryToken::Kind::open) {
            const int close = matching_close(i + 1, e);
            if (close < 0)
                return std::nullopt;
            const std::optional<QString> inner = near(i + 2, close);
            if (!inner)
                return std::nullopt;
            i = close + 1;
            return filter + QStringLiteral("NEAR(") + *inner + QLatin1Char(')');
        }
        if (i < e && tokens_[i].kind == QueryToken::Kind::open) {
            const int close = matching_close(i, e);
            if (close < 0)
                return std::nullopt;
            const std::optional<QString> inner = level(i + 1, close);
            if (!inner)
                return std::nullopt;
            i = close + 1;
            return filter + QLatin1Char('(') + *inner + QLatin1Char(')');
        }
        const int phrase = i;
        if (!skip_phrase(i, e))
            return std::nullopt;
        return filter + slice(phrase, i);
    }

    // A NEAR group's phrases, each once, and its distance.
    std::optional<QString> near(int b, int e) const
    {
        QStringList phrases;
        int i = b;
        while (i < e && punctuation(i) != QLatin1String(",")) {
            const int start = i;
            if (!skip_phrase(i, e))
                return std::nullopt;
            phrases << slice(start, i);
        }
        if (phrases.isEmpty())
            return std::nullopt;
        const QString distance = i < e ? QStringLiteral(", ") + slice(i + 1, e) : QString();
        if (i < e && i + 1 >= e)
            return std::nullopt;
        return once(phrases).join(QLatin1Char(' ')) + distance;
    }

    const QString &expression_;
    const QVector<QueryToken> &tokens_;
};

} // namespace

QString without_repeats(const QString &expression)
{
    const QVector<QueryToken> tokens = query_tokens(expression);
    if (tokens.isEmpty())
        return expression;
    const std::optional<QString> rebuilt = Repeats(expression, tokens).level(0, tokens.size());
    return rebuilt ? *rebuilt : expression;
}

bool is_operator(const QString &word)
{
    return word == QLatin1String("AND") || word == QLatin1String("OR") ||
           word == QLatin1String("NOT");
}

QVector<Token> tokenize(const QString &text)
{
    QVector<Token> tokens;
    Token current;
    bool in_token = false;
    const int n = text.size();
    for (int i = 0; i < n;) {
        uint c = text[i].unicode();
        int width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        const uint folded = fold(c);
        // A diacritic the index takes off (it folds to nothing) belongs to the word it
        // follows; before any letter it divides words, as punctuation does.
        if (is_token_char(c) && (in_token || folded != 0)) {
            if (!in_token) {
                current = Token{i, i, QString()};
                in_token = true;
            }
            if (folded != 0) {
                if (QChar::requiresSurrogates(folded)) {
                    current.folded += QChar(QChar::highSurrogate(folded));
                    current.folded += QChar(QChar::lowSurrogate(folded));
                } else {
                    current.folded += QChar(static_cast<ushort>(folded));
                }
            }
            current.end = i + width;
        } else if (in_token) {
            // A word of marks alone (a lone accent) is no word to the index: it takes no place.
            if (!current.folded.isEmpty())
                tokens.push_back(current);
            in_token = false;
        }
        i += width;
    }
    if (in_token && !current.folded.isEmpty())
        tokens.push_back(current);
    return tokens;
}

Query::Query() = default;
Query::~Query() = default;
Query::Query(Query &&) noexcept = default;
Query &Query::operator=(Query &&) noexcept = default;

Query::Query(std::unique_ptr<Node> root, bool valid) : root_(std::move(root)), valid_(valid) {}

Query Query::parse(const QString &expression)
{
    std::vector<Lexeme> lexemes = lex(expression);
    if (!lexemes.empty() && lexemes.back().kind == Kind::error)
        return Query();
    try {
        return Query(Parser(std::move(lexemes)).parse(), true);
    } catch (const ParseError &) {
        return Query();
    }
}

bool Query::is_valid() const
{
    return valid_;
}

bool Query::matches(const QString &text) const
{
    return root_ && node_matches(*root_, tokenize(text));
}

QVector<Span> Query::hits(const QString &text) const
{
    QVector<Span> spans;
    if (!root_)
        return spans;
    const QVector<Token> tokens = tokenize(text);
    std::vector<Instance> found;
    collect(*root_, tokens, found);
    std::sort(found.begin(), found.end(),
              [](const Instance &a, const Instance &b) { return a.first < b.first; });
    // Merged as highlight() merges them: an instance that starts inside the one before
    // extends it; one that starts after it, even right after, is a span of its own.
    for (std::size_t i = 0; i < found.size();) {
        int first = found[i].first;
        int last = found[i].last;
        for (++i; i < found.size() && found[i].first <= last; ++i)
            last = std::max(last, found[i].last);
        spans.push_back(Span{tokens[first].start, tokens[last].end});
    }
    return spans;
}

} // namespace search_hits
