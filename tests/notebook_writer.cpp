// A second program on the same notebook, for the reliability tests: it opens the notebook as
// the window does and carries out a writer_plan, reloading the list after every change as the
// window does, and reports on standard output each change once it has returned.
//
//   notebook_writer PATH PREFIX STEPS
//
// Lines: "add SLOT ID", "edit SLOT ID", "remove SLOT ID"; "error MESSAGE" ends the run with
// status 2.
#include "database/notebook_db.h"
#include "notebook/note_text.h"
#include "writer_plan.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>
#include <map>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: notebook_writer PATH PREFIX STEPS\n");
        return 1;
    }
    const QString prefix = args[2];
    std::map<int, std::int64_t> ids;
    try {
        auto conn = db::open_notebook(args[1]);
        db::create_database(*conn);
        for (const test::PlannedChange &change : test::writer_plan(prefix, args[3].toInt())) {
            const char *kind = "add";
            switch (change.kind) {
            case test::PlannedChange::add:
                ids[change.slot] = db::insert_note(
                    *conn, note_text::date_stamp(QDateTime::currentDateTime()), change.text);
                break;
            case test::PlannedChange::edit:
                kind = "edit";
                db::update_note_text(*conn, ids.at(change.slot), change.text);
                break;
            case test::PlannedChange::remove:
                kind = "remove";
                db::delete_note(*conn, ids.at(change.slot));
                break;
            }
            std::printf("%s %d %lld\n", kind, change.slot,
                        static_cast<long long>(ids.at(change.slot)));
            std::fflush(stdout);
            db::list_notes(*conn);
        }
    } catch (const db::Error &error) {
        std::printf("error %s\n", error.what());
        return 2;
    }
    return 0;
}
