// Run by tst_reliability: lists the notebook at PATH over and over under a work bound of LIMIT
// milliseconds, until its standard input closes (looked at between lists), saying "listing"
// before the first and "listed N MS" (the rows and the wall-clock time that list took) or
// "error CAUSE" after each. The parent pauses it meanwhile: it is always inside a list but for
// the moment between two.
//
//   paused_list_child PATH LIMIT
#include "database/notebook_db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {

// Whether the parent has closed standard input (or written to it): time to stop.
bool told_to_stop()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, 0) > 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 1;
    try {
        auto conn = db::open_notebook(args[1]);
        conn->set_work_limit(std::chrono::milliseconds(args[2].toInt()));
        std::printf("listing\n");
        std::fflush(stdout);
        do {
            QElapsedTimer clock;
            clock.start();
            long long listed = 0;
            {
                // Its rows freed inside the time too: 150,000 of them take a good part of it,
                // and a pause that fell there would fall outside every list.
                const db::NoteRows rows = db::list_notes(*conn);
                listed = static_cast<long long>(rows.size());
            }
            std::printf("listed %lld %lld\n", listed, static_cast<long long>(clock.elapsed()));
        } while (!told_to_stop());
    } catch (const db::Error &error) {
        std::printf("error %d %s\n", static_cast<int>(error.cause()), error.what());
    }
    return 0;
}
