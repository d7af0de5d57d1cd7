// Note texts through the whole life of a note: a text the window accepts is stored and read back
// exactly, edited to a second text, found by searching for itself and deleted, and the
// full-text index stays in step throughout.
#include "fuzz_notebook.h"
#include "notebook/note_text.h"

namespace {

// The window's own rules: what it refuses never reaches the database.
bool acceptable(const QString &text)
{
    return !text.trimmed().isEmpty() &&
           note_text::code_point_count(text) <= note_text::max_length &&
           !note_text::has_unpaired_surrogate(text);
}

void expect_stored(db::Connection &conn, std::int64_t id, const QString &text)
{
    for (const db::NoteRow &row : db::list_notes(conn)) {
        if (row.id == id) {
            if (row.note != text)
                fuzz::fail("a note came back changed", text);
            return;
        }
    }
    fuzz::fail("a stored note is missing", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The input holds two texts: the note as added and as edited.
    const std::size_t half = size / 2;
    const QString added = fuzz::text_from(data, half).trimmed();
    const QString edited = fuzz::text_from(data + half, size - half);
    if (!acceptable(added))
        return 0;

    db::Connection &conn = fuzz::notebook();
    try {
        const std::int64_t id = db::insert_note(conn, QStringLiteral("2026-01-02 10:00:00"), added);
        expect_stored(conn, id, added);
        db::find_notes(conn, added);
        if (acceptable(edited)) {
            db::update_note_text(conn, id, edited);
            expect_stored(conn, id, edited);
            db::find_notes(conn, edited);
        }
        db::delete_note(conn, id);
        conn.execute("INSERT INTO notes_fts(notes_fts, rank) VALUES ('integrity-check', 1)");
    } catch (const db::Error &error) {
        fuzz::fail(error.what(), added);
    }
    return 0;
}
