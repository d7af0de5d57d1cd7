// The notebook's reading statements: the list, the search, a note by id, the file's version
// and the index's vocabulary; see notebook_db.h.
#include "notebook_db.h"

#include <QRegularExpression>

#include <algorithm>

namespace db {

namespace {

NoteRows read_rows(Statement &statement)
{
    NoteRows rows;
    while (statement.step())
        rows.append(statement.column_int64(0), statement.column_utf8(1), statement.column_utf8(2));
    return rows;
}

} // namespace

// Equal date stamps (two notes within one second) are ordered by id, so the note added last
// is always listed first.
const char *const list_statement = "SELECT id, date, note FROM notes ORDER BY date DESC, id DESC";

const char *const search_statement =
    "SELECT n.id, n.date, n.note FROM notes n JOIN notes_fts f ON n.id = f.rowid"
    " WHERE notes_fts MATCH ? ORDER BY n.date DESC, n.id DESC";

NoteRows list_notes(Connection &conn)
{
    auto statement = conn.cached(list_statement);
    return read_rows(*statement);
}

NoteRows search_notes(Connection &conn, const QString &query)
{
    auto statement = conn.cached(search_statement);
    statement->bind(1, query);
    return read_rows(*statement);
}

NoteRows find_notes(Connection &conn, const QString &text, QString *matched)
{
    try {
        if (matched)
            *matched = text;
        return search_notes(conn, text);
    } catch (const Error &error) {
        // A query FTS5 can't parse is a generic SQLITE_ERROR; searching for its terms as plain
        // words is what the user meant. A lock or an I/O failure is no query problem, and
        // trying again would only wait for the lock a second time.
        if (!error.is_statement_error())
            throw;
    }
    // Text of separators alone (NUL characters, say) holds no word, so nothing matches.
    const QString words = quote_search_terms(text);
    if (matched)
        *matched = words;
    if (words.isEmpty())
        return {};
    return search_notes(conn, words);
}

QString quote_search_terms(const QString &query)
{
    // A plain loop rather than a regular expression: PCRE refuses subjects that hold an
    // unpaired surrogate, and would leave such text unsplit.
    QString quoted;
    bool in_term = false;
    for (const QChar c : query) {
        // FTS5 reads a NUL as the end of a quoted phrase; like white space it separates words.
        if (c.isSpace() || c.isNull()) {
            if (in_term)
                quoted += QLatin1Char('"');
            in_term = false;
            continue;
        }
        if (!in_term)
            quoted += quoted.isEmpty() ? QLatin1String("\"") : QLatin1String(" \"");
        in_term = true;
        quoted += c;
        if (c == QLatin1Char('"'))
            quoted += c;
    }
    if (in_term)
        quoted += QLatin1Char('"');
    return quoted;
}

std::int64_t data_version(Connection &conn)
{
    auto statement = conn.cached("PRAGMA data_version");
    return statement->step() ? statement->column_int64(0) : 0;
}

void prepare_vocabulary(Connection &conn)
{
    conn.execute("CREATE VIRTUAL TABLE IF NOT EXISTS temp.notes_vocab"
                 " USING fts5vocab(main, notes_fts, row)");
}

bool index_has_default_tokenizer(Connection &conn)
{
    auto statement = conn.cached("SELECT sql FROM sqlite_master WHERE name = 'notes_fts'");
    if (!statement->step())
        return false;
    // The options are the declaration's arguments: tokenize = '…' names another tokenizer or
    // options of its own unless it names plain unicode61.
    const QString sql = statement->column_text(0);
    static const QRegularExpression tokenize(
        QStringLiteral("tokenize\\s*=\\s*(?:'((?:[^']|'')*)'|\"((?:[^\"]|\"\")*)\"|(\\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = tokenize.match(sql);
    if (!match.hasMatch())
        return true;
    QString named = match.captured(1) + match.captured(2) + match.captured(3);
    named.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
    return named.trimmed().compare(QLatin1String("unicode61"), Qt::CaseInsensitive) == 0;
}

std::int64_t notes_with_word(Connection &conn, const QString &word)
{
    auto statement = conn.cached("SELECT doc FROM temp.notes_vocab WHERE term = ?");
    statement->bind(1, word);
    return statement->step() ? statement->column_int64(0) : 0;
}

bool any_note_holds_word(Connection &conn, const QString &word)
{
    // The word as one phrase, so that nothing in it is read as the query language's.
    auto statement = conn.cached("SELECT 1 FROM notes_fts WHERE notes_fts MATCH ? LIMIT 1");
    QString phrase = word;
    phrase.replace(QLatin1Char('"'), QLatin1String("\"\""));
    statement->bind(1, QLatin1Char('"') + phrase + QLatin1Char('"'));
    return statement->step();
}

std::vector<std::pair<QString, std::int64_t>> words_beginning(Connection &conn,
                                                              const QString &prefix, int limit)
{
    // The vocabulary is in the order of the words' UTF-8 bytes, so the words that begin with
    // prefix lie between it and it followed by the highest character; a range the table can
    // seek to rather than a scan of every word.
    auto statement = conn.cached("SELECT term, doc FROM temp.notes_vocab"
                                 " WHERE term >= ? AND term <= ? LIMIT ?");
    statement->bind(1, prefix);
    constexpr char32_t highest = 0x10ffff;
    statement->bind(2, prefix + QString::fromUcs4(&highest, 1));
    statement->bind(3, std::int64_t(limit));
    std::vector<std::pair<QString, std::int64_t>> words;
    while (statement->step()) {
        QString word = statement->column_text(0);
        if (word.startsWith(prefix))
            words.emplace_back(std::move(word), statement->column_int64(1));
    }
    return words;
}

std::int64_t count_matches(Connection &conn, const QString &query)
{
    // The index alone: it holds exactly the notes' ids (its triggers keep it so), and reading
    // no note's row makes the count of a word in half the notes several times faster.
    auto statement = conn.cached("SELECT count(*) FROM notes_fts WHERE notes_fts MATCH ?");
    statement->bind(1, query);
    return statement->step() ? statement->column_int64(0) : 0;
}

std::int64_t count_matches_besides(Connection &conn, const QString &query,
                                   const std::vector<std::int64_t> &listed)
{
    auto statement = conn.cached("SELECT rowid FROM notes_fts WHERE notes_fts MATCH ?");
    statement->bind(1, query);
    std::int64_t besides = 0;
    while (statement->step())
        besides +=
            std::binary_search(listed.cbegin(), listed.cend(), statement->column_int64(0)) ? 0 : 1;
    return besides;
}

std::optional<StoredNote> read_stored_note(Connection &conn, std::int64_t id)
{
    auto statement = conn.cached("SELECT id, date, note FROM notes WHERE id = ?");
    statement->bind(1, id);
    if (!statement->step())
        return std::nullopt;
    return StoredNote{statement->column_int64(0), statement->column_value(1),
                      statement->column_value(2)};
}

} // namespace db
