// What the user reads about a failed database call: its cause in a Russian sentence, followed by
// the engine's own words.
#pragma once

#include "database/sqlite.h"

#include <QString>

namespace failure_texts {

// The reason shown under a failure warning and in the search field's tooltip, e.g.
// "На диске закончилось место (database or disk is full)." database_path is the notebook's file,
// named when the file itself can't be opened.
QString reason(const db::Error &error, const QString &database_path);

// The line written to standard error when the notebook can't be opened at start: the
// notebook's full path, the cause and the engine's text.
QString startup_message(const db::Error &error, const QString &database_path);

// The same line for a start that ran out of memory while it read and listed the notes.
QString startup_out_of_memory(const QString &database_path);

} // namespace failure_texts
