// Run by tst_reliability: lists the notebook at PATH ROUNDS times over under a work bound of
// LIMIT milliseconds, saying "listing" before the first and "listed N MS" (the rows and the
// wall-clock time that list took) or "error CAUSE" after each. The parent pauses it meanwhile,
// while one of the lists runs.
//
//   paused_list_child PATH LIMIT ROUNDS
#include "database/notebook_db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 1;
    try {
        auto conn = db::open_notebook(args[1]);
        conn->set_work_limit(std::chrono::milliseconds(args[2].toInt()));
        std::printf("listing\n");
        std::fflush(stdout);
        for (int round = 0; round < args[3].toInt(); ++round) {
            QElapsedTimer clock;
            clock.start();
            const db::NoteRows rows = db::list_notes(*conn);
            std::printf("listed %lld %lld\n", static_cast<long long>(rows.size()),
                        static_cast<long long>(clock.elapsed()));
        }
    } catch (const db::Error &error) {
        std::printf("error %d %s\n", static_cast<int>(error.cause()), error.what());
    }
    return 0;
}
