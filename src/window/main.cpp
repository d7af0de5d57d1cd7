// The entry point of notes: the application object, the one window, the event loop.
#include "notebook_app.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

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
