// The entry point of notes: the application object, the one window, the event loop.
#include "notebook_app.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Before the application object exists, or Qt 5 ignores it.
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("notes"));
    QApplication::setDesktopFileName(QStringLiteral("org.notes.Notebook"));

    std::unique_ptr<NotebookApp> window;
    try {
        window = std::make_unique<NotebookApp>();
    } catch (const db::Error &error) {
        std::fprintf(stderr, "notes: %s\n", error.what());
        return 1;
    }
    window->show();
    return app.exec();
}
