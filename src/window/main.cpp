// The entry point of notes: the application object, the one window, the event loop.
#include "allocator.h"
#include "desktop_layouts.h"
#include "desktop_scale.h"
#include "notebook/failure_texts.h"
#include "notebook_app.h"
#include "window/style/focus_style.h"

#include <QApplication>
#include <QStyle>

#include <cstdio>
#include <new>
#include <unistd.h>

namespace {

// The line a start that runs out of memory writes, made before it can run out.
QByteArray out_of_memory_line;

// Where an allocation through operator new fails during the start. mimalloc, written in C,
// can't throw std::bad_alloc through its own frames and would abort instead; a handler that
// ends the start as a failure works with every allocator. Nothing was written to the notebook
// by then but the schema, which is committed.
[[noreturn]] void fail_start_out_of_memory()
{
    const ssize_t written = ::write(STDERR_FILENO, out_of_memory_line.constData(),
                                    static_cast<std::size_t>(out_of_memory_line.size()));
    Q_UNUSED(written)
    ::_exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    allocator::configure();
    // Before the application object exists, or Qt 5 ignores it.
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    // A desktop at 150 % is 150 %: Qt 5 would round the factor up to 2. Where no desktop set a
    // scale, the screen's physical size only approximates one (1.04 on a common monitor), and
    // Qt's rounding keeps the window at its own size.
    if (desktop_scale::set_by_desktop(argc, argv))
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
            Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);

    const QString database_path = QStringLiteral("notebook.db");
    out_of_memory_line = failure_texts::startup_out_of_memory(database_path).toUtf8() + '\n';
    const std::new_handler previous = std::set_new_handler(fail_start_out_of_memory);
    // The toolkit's own start allocates too (it reads every platform theme plugin it finds
    // whole), with malloc, and reports a failure as std::bad_alloc.
    std::unique_ptr<QApplication> app;
    try {
        app = std::make_unique<QApplication>(argc, argv);
    } catch (const std::bad_alloc &) {
        fail_start_out_of_memory();
    }
    // The style chosen so far (the desktop's, or one named with -style), with focus made plain.
    QApplication::setStyle(new FocusStyle(QApplication::style()->objectName()));
    QApplication::setApplicationName(QStringLiteral("notes"));
    // A search typed with another of the user's layouts is read in the others.
    keyboard_layouts::set_layouts(desktop_layouts::read());
    QApplication::setDesktopFileName(QStringLiteral("org.notes.notebook"));

    std::unique_ptr<NotebookApp> window;
    try {
        window = std::make_unique<NotebookApp>(database_path);
        // From here on a failed allocation is no failed start.
        std::set_new_handler(previous);
    } catch (const db::Error &error) {
        std::fprintf(stderr, "%s\n",
                     failure_texts::startup_message(error, database_path).toUtf8().constData());
        return 1;
    } catch (const std::bad_alloc &) {
        // A notebook too large for the memory the process may have is a failed start like any
        // other, with a line that says so, rather than an abort. Nothing was written yet.
        std::fprintf(stderr, "%s\n",
                     failure_texts::startup_out_of_memory(database_path).toUtf8().constData());
        return 1;
    }
    window->show();
    return app->exec();
}
