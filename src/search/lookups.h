// What the adviser and the other spelling share: the notebook's words asked once each, and a word
// written into a query. Internal to the search library.
#pragma once

#include "suggestions.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

#include <cstdint>

namespace suggestions {

// A shortened beginning keeps at least this many letters.
constexpr int shortest_beginning = 3;

// Each lookup made once: a text may type one word many times, and the explanation, the offers
// and the corrections ask about the same words.
class RememberedLookups : public Vocabulary
{
public:
    explicit RememberedLookups(Vocabulary &vocabulary);

    std::int64_t notes_with(const QString &word) override;
    bool holds(const QString &word) override;
    QVector<IndexedWord> words_beginning(const QString &prefix, int limit) override;
    std::int64_t notes_matching(const QString &expression) override;
    std::int64_t notes_matching_besides_listed(const QString &expression) override;

private:
    Vocabulary &vocabulary_;
    QHash<QString, std::int64_t> words_;
    QHash<QString, bool> held_;
    QHash<QPair<QString, int>, QVector<IndexedWord>> beginnings_;
    QHash<QString, std::int64_t> matches_;
    QHash<QString, std::int64_t> besides_;
};

// word as it goes into the query: quoted when the typed word was, with FTS5's prefix mark.
QString written(const QString &word, bool quoted, bool star);

} // namespace suggestions
