// What the adviser and the other spelling share: see lookups.h.
#include "lookups.h"

#include "search_hits.h"

namespace suggestions {

// Answers each vocabulary question from a hash table if it was asked before, else passes it to the
// wrapped vocabulary and keeps the answer. Entries are never dropped, so a count stays as first
// read; other_spelling starts with empty tables on each call. Words are also put into query syntax
// here.
Vocabulary::~Vocabulary() = default;

// Only a reference is kept, so vocabulary must outlive this object.
RememberedLookups::RememberedLookups(Vocabulary &vocabulary) : vocabulary_(vocabulary) {}

std::int64_t RememberedLookups::notes_with(const QString &word)
{
    const auto known = words_.constFind(word);
    if (known != words_.cend())
        return *known;
    return *words_.insert(word, vocabulary_.notes_with(word));
}

bool RememberedLookups::holds(const QString &word)
{
    // A known count settles it without another lookup: 3 gives true, 0 false.
    if (const auto counted = words_.constFind(word); counted != words_.cend())
        return *counted > 0;
    if (const auto known = held_.constFind(word); known != held_.cend())
        return *known;
    return *held_.insert(word, vocabulary_.holds(word));
}

QVector<IndexedWord> RememberedLookups::words_beginning(const QString &prefix, int limit)
{
    // The limit belongs in the key: a list cut at 1 word can't answer for 2.
    const QPair<QString, int> key{prefix, limit};
    const auto known = beginnings_.constFind(key);
    if (known != beginnings_.cend())
        return *known;
    return *beginnings_.insert(key, vocabulary_.words_beginning(prefix, limit));
}

std::int64_t RememberedLookups::notes_matching(const QString &expression)
{
    // FTS5 evaluates every copy of a repeated term: a word pasted thousands of times would be
    // counted as thousands of terms.
    const QString once = search_hits::without_repeats(expression);
    const auto known = matches_.constFind(once);
    if (known != matches_.cend())
        return *known;
    return *matches_.insert(once, vocabulary_.notes_matching(once));
}

std::int64_t RememberedLookups::notes_matching_besides_listed(const QString &expression)
{
    const QString once = search_hits::without_repeats(expression);
    // Kept apart from matches_, where the same expression has a different count.
    const auto known = besides_.constFind(once);
    if (known != besides_.cend())
        return *known;
    return *besides_.insert(once, vocabulary_.notes_matching_besides_listed(once));
}

QString written(const QString &word, bool quoted, bool star)
{
    QString text = word;
    if (quoted) {
        // Doubled before the outer quotes go on, which must stay single: a"b becomes "a""b".
        text.replace(QLatin1Char('"'), QLatin1String("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    // Outside the closing quote, as in "abc"*; inside, FTS5 would take the star as text.
    return star ? text + QLatin1Char('*') : text;
}

} // namespace suggestions
