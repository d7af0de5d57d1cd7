// The status bar's count of the notes listed: the whole notebook, a search's share of it, or
// every note shown after a change while the search field still holds text.
#pragma once

#include "search/suggestions.h"
#include "search_outcome.h"

#include <QString>
#include <QVector>

#include <cstdint>

namespace count_texts {

// count with its thousands apart ("55 478"), in ASCII digits whatever the locale.
QString number(std::int64_t count);

// " и ещё 3" after the words a text names, for count more; empty when there are none.
QString and_more(std::int64_t count);

// The form of a Russian noun for count: one (1, 21, …), few (2–4, 22–24, …) or many (5–20, …).
QString noun_for(std::int64_t count, const char16_t *one, const char16_t *few,
                 const char16_t *many);

// «Заметок: 25», or during a search «Найдено: 7 из 25».
QString count(std::int64_t listed, std::int64_t total, bool searching);

// «Также: «отчёт» — ещё 3 заметки»: another spelling of a searched word, and the notes it
// would add to those listed.
QString also(const QString &spelling, std::int64_t notes);

// «В заметках: «отчёты» вместо «отчеты»» (and «и ещё N» for more): the first word the empty
// list's explanation names otherwise than it was typed; empty when there is none.
QString written_otherwise(const QVector<suggestions::Respelling> &words);

// How the search read a sign that is no operator in its language, and how to say what was
// probably meant: «-кефир» ищет «кефир»; без него: NOT кефир. Empty for Kind::none.
QString sign_read(const suggestions::SignReading &reading);

// How a search was read, beside its count: the signs the index reads as spaces, or else the
// words named otherwise than typed; empty when there is nothing to say.
QString how_read(const QString &query, const suggestions::Advice &advice);

// After a change the list shows every note although the search field holds text.
QString everything_listed(std::int64_t total);

// The status bar's count after a fill that lists listed notes of total: a search's share with
// another spelling that would add notes and how the search was read, or every note (outcome
// without a query); search_set_aside when every note is listed though the field holds a search.
QString after_fill(const SearchOutcome &outcome, std::int64_t listed, std::int64_t total,
                   bool search_set_aside);

} // namespace count_texts
