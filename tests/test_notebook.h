// Helpers shared by every suite, the widget-free ones included: temporary notebooks, direct
// reads of a notebook file, notes stored straight into it.
#pragma once

#include "database/notebook_db.h"
#include "search/search_hits.h"

#include <QStringList>
#include <QTemporaryDir>

namespace test {

// A fresh directory for one test's notebook.db.
class TempNotebook
{
public:
    TempNotebook();
    QString path() const { return path_; }
    QString dir() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString path_;
};

// The schema objects of a notebook file: "type name" per object, sorted.
QStringList schema_objects(db::Connection &conn);

// Every note straight from the table, in id order, as "id|date|note".
QStringList stored_notes(db::Connection &conn);

// Runs FTS5's integrity check against the content table, which also finds stale entries.
// Returns the engine's message, or an empty string when the index is sound.
QString fts_integrity_problem(db::Connection &conn);

// Stores texts as notes stamped a second apart, oldest first.
void store_notes(db::Connection &conn, const QStringList &texts);

// text with each span drawn as [ and ], to compare marks at a glance.
QString marked(const QString &text, const QVector<search_hits::Span> &spans);

// The reason a failure box gives for another program's lock.
QString lock_reason(const QString &engine_text = QStringLiteral("database is locked"));

} // namespace test
