// The changes made in this window that Ctrl+Z takes back, last first, and what the status bar
// says about them.
#pragma once

#include "database/notebook_db.h"

#include <QString>

#include <cstdint>
#include <vector>

class UndoHistory
{
public:
    enum class Outcome {
        nothing,       // there was no change to take back
        note_restored, // a deleted note is back
        text_restored, // an edited note holds its previous text again
        conflict,      // another copy changed the note meanwhile: nothing was written
    };

    void note_deleted(const db::NoteRow &note);
    void note_edited(std::int64_t id, const QString &before, const QString &after);

    bool is_empty() const { return changes_.empty(); }

    // Takes back the last change, as one statement committed at once. A change another copy
    // overtook is dropped, since it can never be taken back. Throws db::Error when the write
    // fails; the change then stays, to be taken back later.
    Outcome undo(db::Connection &conn);

    // What the status bar says after a delete or an edit, and after an undo.
    static QString deleted_message();
    static QString edited_message();
    QString undone_message(Outcome outcome) const;

private:
    struct Change
    {
        db::NoteRow note; // a deleted note, or an edited one with the text it held before
        QString after;    // the text an edit stored
        bool deleted = false;
    };

    std::vector<Change> changes_;
    Change last_undone_;
};
