// Helpers of every suite: see test_notebook.h.
#include "test_notebook.h"

namespace test {

// dir_ is declared before path_, so the directory exists by the time filePath() builds the name.
// No notebook.db is created here, and the directory goes with the object, along with whatever was
// put in it.
TempNotebook::TempNotebook() : path_(dir_.filePath(QStringLiteral("notebook.db"))) {}

namespace {

// Reads the first column only, which is why the callers join their columns with || in the SQL.
QStringList strings(db::Connection &conn, const char *sql)
{
    db::Statement statement(conn, sql, false);
    QStringList result;
    while (statement.step())
        result << statement.column_text(0);
    return result;
}

} // namespace

QStringList schema_objects(db::Connection &conn)
{
    return strings(conn, "SELECT type || ' ' || name FROM sqlite_master ORDER BY type, name");
}

QStringList stored_notes(db::Connection &conn)
{
    return strings(conn, "SELECT id || '|' || date || '|' || note FROM notes ORDER BY id");
}

QString fts_integrity_problem(db::Connection &conn)
{
    try {
        // A command to FTS5 spelled as an insert: it adds no row, and a mismatch comes back as an
        // error.
        conn.execute("INSERT INTO notes_fts(notes_fts, rank) VALUES ('integrity-check', 1)");
    } catch (const db::Error &error) {
        return error.message();
    }
    return {};
}

void store_notes(db::Connection &conn, const QStringList &texts)
{
    // The index becomes the seconds, padded to two digits: 7 gives 10:00:07. Past 60 texts the
    // stamps stop being real times.
    for (int i = 0; i < texts.size(); ++i)
        db::insert_note(conn, QString("2026-01-01 10:00:%1").arg(i, 2, 10, QChar('0')), texts[i]);
}

// Spans must be ascending and must not overlap; end is exclusive. "abcd" with the span 1 to 3
// gives "a[bc]d".
QString marked(const QString &text, const QVector<search_hits::Span> &spans)
{
    QString out;
    int at = 0;
    for (const search_hits::Span &span : spans) {
        out += text.mid(at, span.start - at) + QLatin1Char('[') +
               text.mid(span.start, span.end - span.start) + QLatin1Char(']');
        at = span.end;
    }
    return out + text.mid(at);
}

QString lock_reason(const QString &engine_text)
{
    return QStringLiteral("Записную книжку занимает другая программа: файл не освободился за 5 "
                          "секунд (%1).")
        .arg(engine_text);
}

} // namespace test
