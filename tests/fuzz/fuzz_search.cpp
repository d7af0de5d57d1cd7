// Any text typed into the search field is searched for: as an FTS5 query, or as plain words when
// FTS5 refuses it. On a notebook nobody else holds, no text may end in an error or a crash.
#include "fuzz_notebook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The window searches only for text that is not blank once trimmed.
    const QString text = fuzz::text_from(data, size).trimmed();
    if (text.isEmpty())
        return 0;
    try {
        for (const db::NoteRow &row : db::find_notes(fuzz::notebook(), text)) {
            if (row.id < 1 || row.note.isEmpty())
                fuzz::fail("search returned a row that is no note", text);
        }
    } catch (const db::Error &error) {
        fuzz::fail(error.what(), text);
    }
    return 0;
}
