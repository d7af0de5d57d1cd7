// One copy of the program at work, for the stress run of several copies on one notebook: it
// deletes, edits and takes changes back on a few notes through the window's own calls, as fast
// as it can, and logs each change it was told it made once the call has returned. Its
// connection records every row it really changes in the notebook's table audit, inside the
// same transaction, so a checker can hold the log to what happened.
//
//   copy_driver PATH LOG RUN
//
// RUN, a number of its own for every copy started, starts its random choices and tags its audit
// rows.
// Log lines: "delete ID HEX", "delete-refused", "edit ID BEFORE AFTER", "restore ID HEX",
// "revert ID HEX", "restore-refused", "revert-refused", "refill ID"; HEX is the UTF-8 of a text.
// A delete logs the text its question showed, which must be the text it removed.
#include "database/notebook_db.h"
#include "notebook/undo_history.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <random>
#include <string>

namespace {

constexpr int rows = 4;

QByteArray hex(const QString &text)
{
    return text.toUtf8().toHex();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: copy_driver PATH LOG RUN\n");
        return 1;
    }
    std::FILE *log = std::fopen(args[2].toLocal8Bit().constData(), "a");
    if (!log)
        return 1;
    const auto say = [log](const QByteArray &line) {
        std::fputs(line.constData(), log);
        std::fputc('\n', log);
        std::fflush(log);
    };
    // Process ids come round again over a long run; the run's own number does not.
    const unsigned run = args[3].toUInt();
    std::mt19937 random(run);
    auto conn = db::open_notebook(args[1]);
    db::create_database(*conn);
    const std::string tag = std::to_string(run);
    conn->execute(("CREATE TEMP TRIGGER audit_insert AFTER INSERT ON main.notes BEGIN"
                   " INSERT INTO audit (run, op, id, new) VALUES (" +
                   tag +
                   ", 'insert', new.id, hex(new.note)); END;"
                   "CREATE TEMP TRIGGER audit_update AFTER UPDATE ON main.notes BEGIN"
                   " INSERT INTO audit (run, op, id, old, new) VALUES (" +
                   tag +
                   ", 'update', new.id, hex(old.note), hex(new.note)); END;"
                   "CREATE TEMP TRIGGER audit_delete AFTER DELETE ON main.notes BEGIN"
                   " INSERT INTO audit (run, op, id, old) VALUES (" +
                   tag + ", 'delete', old.id, hex(old.note)); END;")
                      .c_str());
    UndoHistory history;
    for (int step = 0;; ++step) {
        const qint64 id = 1 + static_cast<qint64>(random() % rows);
        const unsigned roll = random() % 100;
        try {
            if (roll < 30) {
                // As the window does: the question shows the stored note, and the delete goes
                // ahead only while the note still holds that text.
                if (const auto asked = db::read_stored_note(*conn, id)) {
                    const db::Deletion deletion = db::delete_note(*conn, id, asked->note);
                    if (deletion.result == db::Deletion::Result::deleted) {
                        history.note_deleted(deletion.note);
                        say("delete " + QByteArray::number(id) + ' ' + hex(asked->note.text()));
                    } else if (deletion.result == db::Deletion::Result::replaced) {
                        say("delete-refused");
                    }
                }
            } else if (roll < 60) {
                // As the window does: the prompt starts from the stored text, and the edit is
                // written only while the note still holds it.
                const auto shown = db::read_stored_note(*conn, id);
                const QString text = QStringLiteral("%1 от %2, шаг %3").arg(id).arg(run).arg(step);
                const db::TextChange change =
                    db::edit_note_text(*conn, id, shown ? shown->note : db::Value(), text);
                if (change.result == db::TextChange::Result::changed &&
                    !change.before.same_as(change.after)) {
                    history.note_edited(id, change.before, change.after);
                    say("edit " + QByteArray::number(id) + ' ' + hex(change.before.text()) + ' ' +
                        hex(change.after.text()));
                }
            } else if (roll < 95) {
                const UndoHistory::Undone undone = history.undo(*conn);
                switch (undone.outcome) {
                case UndoHistory::Outcome::note_restored:
                    say("restore " + QByteArray::number(qint64(undone.id)) + ' ' +
                        hex(undone.note));
                    break;
                case UndoHistory::Outcome::text_restored:
                    say("revert " + QByteArray::number(qint64(undone.id)) + ' ' + hex(undone.note));
                    break;
                case UndoHistory::Outcome::id_taken:
                    say("restore-refused");
                    break;
                case UndoHistory::Outcome::text_replaced:
                case UndoHistory::Outcome::note_gone:
                    say("revert-refused");
                    break;
                case UndoHistory::Outcome::nothing:
                    break;
                }
            } else if (!db::read_stored_note(*conn, id)) {
                // Another tool puts a note back under a free id now and then, so the few rows
                // never run out.
                db::StoredNote refill{id, db::Value::of_text(QStringLiteral("2026-01-01 00:00:00")),
                                      db::Value::of_text(QStringLiteral("новая %1").arg(id))};
                if (db::restore_note(*conn, refill))
                    say("refill " + QByteArray::number(id));
            }
        } catch (const db::Error &error) {
            // A lock held past the wait, say: nothing was changed, and the log says so.
            say(QByteArray("error ") + error.what());
        }
    }
}
