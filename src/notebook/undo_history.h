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
        id_taken,      // another copy gave a deleted note's id to a note: nothing was written
        text_replaced, // another copy changed an edited note: nothing was written
        note_gone,     // another copy deleted an edited note: nothing was written
    };

    // What an undo did, and to which note's text.
    struct Undone
    {
        Outcome outcome = Outcome::nothing;
        QString note;
        std::int64_t id = 0;
        // After a refusal: whether older changes lie below the refused one, which the next
        // Ctrl+Z reaches should the refused one still be refused then.
        bool older = false;
    };

    // A note this window deleted, as it was stored.
    void note_deleted(const db::StoredNote &note);
    // A note whose text this window changed from before to after, as stored.
    void note_edited(std::int64_t id, const db::Value &before, const db::Value &after);

    bool is_empty() const { return changes_.empty(); }
    // Forgets every change: they were made in a file that is no longer the notebook's.
    void clear() { changes_.clear(); }

    // Takes back the last change, as one statement committed at once. A change another copy
    // overtook stays: the next undo tries it again, since the other copy may take its own
    // change back meanwhile, and when it is still refused then, goes on to the change below
    // it, so a refused change never blocks older ones. Throws db::Error when the write fails;
    // the change then stays, to be taken back later.
    Undone undo(db::Connection &conn);

    // What the status bar says after a delete or an edit of the note text, and after an undo.
    static QString deleted_message(const QString &note);
    // Quotes the edited note where the edit changed it.
    static QString edited_message(const QString &before, const QString &after);
    static QString undone_message(const Undone &undone);

private:
    struct Change
    {
        db::StoredNote note; // a deleted note, or an edited one with the text it held before
        db::Value after;     // the text an edit stored
        bool deleted = false;
        bool refused = false; // the last try was refused, and the user was told so
    };

    static bool take_back(db::Connection &conn, const Change &change);

    std::vector<Change> changes_;
};
