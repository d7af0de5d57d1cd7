// The notebook's schema and the statements the window issues on it.
#pragma once

#include "note_rows.h"
#include "sqlite.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace db {

// The two reading statements, also for the benchmarks that measure them bare.
extern const char *const list_statement;
extern const char *const search_statement;

// What tells one file at a path from another, and from itself after a change: its device,
// inode, size and modification time; exists is false when there is no file.
struct FileStamp
{
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    bool operator==(const FileStamp &other) const;
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
};
FileStamp file_stamp(const QString &path);

// Opens the notebook at path with the 5-second wait for other connections' locks, committing
// so that a change reported done survives a power cut (synchronous = EXTRA).
std::unique_ptr<Connection> open_notebook(const QString &path);

// Ensures the table, the full-text index and the triggers that keep it in step. Objects that
// already exist are left as they are; an index made over notes already there is filled from
// them. A file whose notes is another program's (a view, or a table without the columns id,
// date and note) throws Error with Cause::foreign before anything is written.
void create_database(Connection &conn);

// Every note, latest date stamp first.
NoteRows list_notes(Connection &conn);

// The notes matching query as an FTS5 query expression, latest date stamp first.
NoteRows search_notes(Connection &conn, const QString &query);

// What the search field shows for text: the notes matching it as an FTS5 query, or, when FTS5
// refuses it as a query expression ("e-mail", "10:30", a lone NOT), the notes holding its
// terms as words. Throws Error only when the notebook can't be searched at all. matched, when
// given, receives the query expression that was run: text itself or its quoted terms.
NoteRows find_notes(Connection &conn, const QString &text, QString *matched = nullptr);

// query with every white-space separated term turned into a quoted phrase, so that text FTS5
// refuses as a query expression ("e-mail", "10:30", a lone NOT) still finds the words it holds.
QString quote_search_terms(const QString &query);

// A number that changes whenever another connection (another copy of the program, another
// tool) has committed a change to the file since this connection last asked; this
// connection's own changes leave it as it is. One cheap statement.
std::int64_t data_version(Connection &conn);

// The full-text index's own words, for a search that found nothing: read through an fts5vocab
// table that prepare_vocabulary makes in the connection's temp schema, so the notebook file
// gains nothing. Words are the index's tokens: folded, as its tokenizer folds them.
void prepare_vocabulary(Connection &conn);
// Whether the full-text index splits and folds words with FTS5's default tokenizer
// (unicode61 with its default options), as a notebook made by this program does.
bool index_has_default_tokenizer(Connection &conn);
// How many notes hold word.
std::int64_t notes_with_word(Connection &conn, const QString &word);
// Whether any note holds the folded word: the first of its notes read, not all of them, which
// the vocabulary's count reads.
bool any_note_holds_word(Connection &conn, const QString &word);
// Up to limit words of the index that begin with prefix, in the index's order, each with the
// number of notes that hold it.
std::vector<std::pair<QString, std::int64_t>> words_beginning(Connection &conn,
                                                              const QString &prefix, int limit);
// How many notes the search statement lists for query, an FTS5 query expression, counted in
// the index.
std::int64_t count_matches(Connection &conn, const QString &query);

// How many notes the index returns for query that are not among listed (ids, sorted): its own
// doclist read once, whatever query listed them took.
std::int64_t count_matches_besides(Connection &conn, const QString &query,
                                   const std::vector<std::int64_t> &listed);

// A note as stored: each value with its type and bytes, so that a change taken back writes
// exactly what was there.
struct StoredNote
{
    std::int64_t id = 0;
    Value date;
    Value note;
};

// Each change below is its own transaction, committed when the call returns. A change that
// reads what it replaces reads it inside that transaction, after the write lock is taken, so
// no other copy of the program can change it in between. A change that ran but stored nothing
// (a trigger in the file ignored it) throws Error with Cause::refused; one whose result the
// file's own code undid or altered in the same statement (the row is not as the change left
// it) is rolled back and throws Error with Cause::altered.
std::int64_t insert_note(Connection &conn, const QString &date, const QString &note);
// False when there is no note with that id (another copy of the program deleted it).
bool update_note_text(Connection &conn, std::int64_t id, const QString &note);
// The note as it was deleted, or nothing when it was gone already (another copy deleted it).
std::optional<StoredNote> delete_note(Connection &conn, std::int64_t id);

// What a delete that knows the text its user was asked about did.
struct Deletion
{
    enum class Result {
        deleted,  // note is the note as it was removed
        gone,     // there is no such note: nothing deleted
        replaced, // the note no longer holds the text asked about: nothing deleted, note is
                  // the note as it is stored now
    };
    Result result = Result::gone;
    StoredNote note;
};
// Deletes the note id only while it still holds expected, the text shown when the user was
// asked, compared inside the delete's own transaction.
Deletion delete_note(Connection &conn, std::int64_t id, const Value &expected);

// What an edit that knows the text its user started from did.
struct TextChange
{
    enum class Result {
        changed,  // written: before is what the note held, after what it holds now
        gone,     // there is no such note: nothing written
        replaced, // the note no longer holds what the user started from: nothing written,
                  // before is what it holds now
    };
    Result result = Result::gone;
    Value before;
    Value after;
};
// Writes note as the text of the note id, only while the note still holds expected, the value
// read when the user began to edit it (unset when it was not there then).
TextChange edit_note_text(Connection &conn, std::int64_t id, const Value &expected,
                          const QString &note);

// The note with that id as stored, with its values' types and bytes; nothing when there is no
// such note.
std::optional<StoredNote> read_stored_note(Connection &conn, std::int64_t id);

// Taking a change back, each its own transaction like the changes themselves.
// Puts a deleted note back under its own id and date stamp, with its exact values; its trigger
// puts it back into the index. False, with nothing written, when a note with that id exists
// again.
bool restore_note(Connection &conn, const StoredNote &note);
// Writes previous back as the note's text while the note holds exactly expected (the value an
// edit stored). False, with nothing written, when it holds anything else or is gone: another
// copy changed or deleted it meanwhile.
bool revert_note_text(Connection &conn, std::int64_t id, const Value &expected,
                      const Value &previous);

} // namespace db
