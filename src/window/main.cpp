// The entry point of notes: the application object, the one window, the event loop.
#include "allocator.h"
#include "failure_text.h"
#include "focus_style.h"
#include "notebook_app.h"

#include <QApplication>
#include <QStyle>

#include <cstdio>
#include <new>

int main(int argc, char *argv[])
{
    allocator::configure();
    // Before the application object exists, or Qt 5 ignores it.
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    // The style chosen so far (the desktop's, or one named with -style), with focus made plain.
    QApplication::setStyle(new FocusStyle(QApplication::style()->objectName()));
    QApplication::setApplicationName(QStringLiteral("notes"));
    QApplication::setDesktopFileName(QStringLiteral("org.notes.notebook"));

    const QString database_path = QStringLiteral("notebook.db");
    std::unique_ptr<NotebookApp> window;
    try {
        window = std::make_unique<NotebookApp>(database_path);
    } catch (const db::Error &error) {
        std::fprintf(stderr, "%s\n",
                     failure_text::startup_message(error, database_path).toUtf8().constData());
        return 1;
    } catch (const std::bad_alloc &) {
        // A notebook too large for the memory the process may have is a failed start like any
        // other, with a line that says so, rather than an abort. Nothing was written yet.
        std::fprintf(stderr, "%s\n",
                     failure_text::startup_out_of_memory(database_path).toUtf8().constData());
        return 1;
    }
    window->show();
    return app.exec();
}
