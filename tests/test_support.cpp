// The window suites' helpers: see test_support.h.
#include "test_support.h"

#include "window/notebook_app.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

namespace test {

// Null when the window has no such child, as for the two lookups below.
QTableWidget *table_of(const QWidget &window)
{
    return window.findChild<QTableWidget *>(QStringLiteral("table"));
}

QTextEdit *note_input_of(const QWidget &window)
{
    return window.findChild<QTextEdit *>(QStringLiteral("note_input"));
}

QLineEdit *search_input_of(const QWidget &window)
{
    return window.findChild<QLineEdit *>(QStringLiteral("search_input"));
}

void click_button(const QWidget &window, const char *name)
{
    auto *button = window.findChild<QPushButton *>(QString::fromLatin1(name));
    // On failure this returns from the helper only; the calling test is marked failed but runs on.
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

std::unique_ptr<NotebookApp> shown_window(const QString &path)
{
    auto window = std::make_unique<NotebookApp>(path);
    window->show();
    QApplication::setActiveWindow(window.get());
    return window;
}

void switch_away_and_back(QWidget &window)
{
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    // Without a real loss of activation, the call below would change nothing and the window would
    // have no return to notice.
    QVERIFY(!window.isActiveWindow());
    QApplication::setActiveWindow(&window);
}

void add_notes(NotebookApp &window, const QStringList &texts)
{
    store_notes(window.connection(), texts);
    // The notes went in through the connection, past the window's own controls, so the table has
    // to be reloaded to show them.
    window.load_notes();
}

QStringList column_texts(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *item = table->item(row, column);
        // Keeps a cell with no item apart from a cell with empty text.
        texts << (item ? item->text() : QStringLiteral("<none>"));
    }
    return texts;
}

// The character travels in the event's text, with no key code. It goes by UTF-16 unit, so a
// character outside the BMP arrives as two events.
void type_text(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

namespace {

int override_cursor_shape()
{
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor ? cursor->shape() : -1;
}

} // namespace

// Wraps the observer already set instead of displacing it. The new one captures this, so the
// watcher must be destroyed before the window.
WaitWatcher::WaitWatcher(NotebookApp &window)
    : window_(window), original_(window.connection().wait_observer())
{
    window.connection().set_wait_observer([this](bool waiting) {
        // The earlier observer runs first, so the cursor recorded next includes any change it
        // makes for this same notification.
        if (original_)
            original_(waiting);
        if (waiting) {
            ++waits;
            cursors_during.push_back(override_cursor_shape());
        } else {
            cursors_after.push_back(override_cursor_shape());
        }
    });
}

WaitWatcher::~WaitWatcher()
{
    window_.connection().set_wait_observer(original_);
}

ModalAnswerer::ModalAnswerer()
{
    // A zero-interval timer fires from whichever event loop is running, including the nested
    // loop of a modal dialog's exec(), so no wall-clock waiting is involved.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::poll);
    timer_.start();
}

ModalAnswerer &ModalAnswerer::then(Action action)
{
    actions_.push_back(std::move(action));
    return *this;
}

// Runs on every timer tick and handles at most one dialog. One still open after its action is met
// again on a later tick, recorded a second time and given the next action: two key() actions sent
// to one box can leave two entries in seen.
void ModalAnswerer::poll()
{
    // A popup is looked for first, since a menu can be open on top of a modal dialog.
    QWidget *modal = QApplication::activePopupWidget();
    if (!modal)
        modal = QApplication::activeModalWidget();
    // Nothing is recorded or taken from the queue until the dialog is on screen.
    if (!modal || !modal->isVisible())
        return;

    SeenDialog dialog;
    dialog.title = modal->windowTitle();
    dialog.width = modal->width();
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        dialog.text = box->text();
        dialog.informative = box->informativeText();
        if (box->defaultButton())
            dialog.default_button = box->defaultButton()->text();
    } else if (auto *input = qobject_cast<QInputDialog *>(modal)) {
        dialog.is_input = true;
        dialog.text = input->labelText();
        dialog.value = input->textValue();
        if (auto *field = input->findChild<QLineEdit *>())
            dialog.field_width = field->width();
    } else if (auto *menu = qobject_cast<QMenu *>(modal)) {
        dialog.is_menu = true;
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts << action->text();
        dialog.text = texts.join('|');
    }
    // Recorded before the action runs, because the action may close the dialog.
    seen.push_back(dialog);

    Action action = reject();
    if (!actions_.empty()) {
        action = std::move(actions_.front());
        // Removed before it is called, so all_answered() is already true while the last action
        // runs.
        actions_.pop_front();
    }
    action(modal);
}

ModalAnswerer::Action ModalAnswerer::click(QMessageBox::StandardButton button)
{
    return [button](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        // A failed check leaves only this lambda, with the box still open; a later tick then
        // applies the next action or rejects it.
        QVERIFY(box);
        QAbstractButton *target = box->button(button);
        QVERIFY(target);
        target->click();
    };
}

ModalAnswerer::Action ModalAnswerer::key(int key)
{
    return [key](QWidget *modal) {
        QTest::keyClick(modal, static_cast<Qt::Key>(key));
    };
}

ModalAnswerer::Action ModalAnswerer::enter_text(const QString &text)
{
    return [text](QWidget *modal) {
        auto *input = qobject_cast<QInputDialog *>(modal);
        QVERIFY(input);
        input->setTextValue(text);
        // accept() ends the dialog as its OK button would, with the text just set as its value.
        input->accept();
    };
}

ModalAnswerer::Action ModalAnswerer::choose(const QString &text)
{
    return [text](QWidget *modal) {
        auto *menu = qobject_cast<QMenu *>(modal);
        QVERIFY(menu);
        for (QAction *action : menu->actions()) {
            if (action->text() == text) {
                // Return triggers the highlighted action, so the highlight has to be set first.
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        // The menu is still open here, and a later tick deals with it.
        QFAIL(qPrintable("no menu action " + text));
    };
}

ModalAnswerer::Action ModalAnswerer::reject()
{
    return [](QWidget *modal) {
        // A QMenu is no QDialog and has no reject(), so it is closed instead.
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    };
}

bool WindowSuite::open_window(const QStringList &notes)
{
    notebook = std::make_unique<TempNotebook>();
    window = shown_window(notebook->path());
    // Notes are added after the window is shown, so it first opens on an empty notebook and then
    // reloads.
    add_notes(*window, notes);
    return QTest::qWaitForWindowActive(window.get());
}

void WindowSuite::close_window()
{
    // The window goes first: it works on the file in the directory that notebook deletes.
    window.reset();
    notebook.reset();
}

} // namespace test
