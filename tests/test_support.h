// Helpers of the window suites: the window's controls, typing, a deterministic answerer for
// its modal dialogs, and the window every suite starts from.
#pragma once

#include "test_notebook.h"

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

class NotebookApp;
class QLineEdit;
class QTableWidget;
class QTextEdit;

namespace test {

// The window's controls, found by the object names NotebookApp gives them.
QTableWidget *table_of(const QWidget &window);
QTextEdit *note_input_of(const QWidget &window);
QLineEdit *search_input_of(const QWidget &window);
// Clicks the named button of window with the mouse.
void click_button(const QWidget &window, const char *name);

// A window on the notebook at path, shown and made the active window, as a user finds it; the
// caller waits for it with QTest::qWaitForWindowActive.
std::unique_ptr<NotebookApp> shown_window(const QString &path);

// The user switches to another program and back to window, which then catches up. A box the
// window shows as it becomes active takes the activation while it is open.
void switch_away_and_back(QWidget &window);

// Stores texts as notes stamped a second apart, oldest first, and lists them in window.
void add_notes(NotebookApp &window, const QStringList &texts);

// The table's column as texts, top to bottom.
QStringList column_texts(const QTableWidget *table, int column);

// Types text into widget with one key event per character, Cyrillic included (QTest::keyClicks
// only knows ASCII).
void type_text(QWidget *widget, const QString &text);

// Watches the lock waits of window's connection: how many there were and which cursor the
// window showed while each lasted and once it was over.
class WaitWatcher
{
public:
    explicit WaitWatcher(NotebookApp &window);
    ~WaitWatcher();
    WaitWatcher(const WaitWatcher &) = delete;
    WaitWatcher &operator=(const WaitWatcher &) = delete;

    int waits = 0;
    std::vector<int> cursors_during; // Qt::CursorShape, or -1 for none set
    std::vector<int> cursors_after;

private:
    NotebookApp &window_;
    db::Connection::WaitObserver original_;
};

// The window every window suite starts from: on a new notebook of notes, shown and active.
// A suite derives from it beside QObject and opens the window in its init(); cleanup() closes
// it, so that no test sees another's notebook.
class WindowSuite
{
protected:
    // False when the window did not become the active window.
    bool open_window(const QStringList &notes);
    void close_window();

    std::unique_ptr<TempNotebook> notebook;
    std::unique_ptr<NotebookApp> window;
};

// What a modal dialog showed when it was answered.
struct SeenDialog
{
    QString title;
    QString text;        // message box text, or the input dialog's label
    QString informative; // message box informative text
    QString value;       // input dialog's prefilled text
    bool is_input = false;
    bool is_menu = false; // a popup menu: text holds its actions' texts, joined by '|'
    int width = 0;        // the dialog's width
    int field_width = 0;  // the input dialog's text field's width
    QString default_button;
};

// Answers the window's modal dialogs and popup menus from the event loop each runs, one queued
// action per dialog and in order. A dialog that finds the queue empty is rejected and still
// recorded, so a test that forgot one fails on what it saw instead of hanging.
class ModalAnswerer : public QObject
{
public:
    using Action = std::function<void(QWidget *)>;

    ModalAnswerer();

    ModalAnswerer &then(Action action);
    std::vector<SeenDialog> seen;
    bool all_answered() const { return actions_.empty(); }

    static Action click(QMessageBox::StandardButton button);
    static Action key(int key);
    static Action enter_text(const QString &text);
    static Action reject();
    // Chooses the popup menu's action with this text, by keyboard as a user would.
    static Action choose(const QString &text);

private:
    void poll();

    QTimer timer_;
    std::deque<Action> actions_;
};

} // namespace test
