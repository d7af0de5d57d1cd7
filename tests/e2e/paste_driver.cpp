// The paste suites' shared steps: see paste_driver.h.
#include "paste_driver.h"

#include "test_support.h"
#include "window/field/paste_guard.h"
#include "window/notebook_app.h"
#include "window/status/status_line.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>

namespace paste_driver {

QWidget *field_named(const NotebookApp &window, const QString &name)
{
    // Every name but "note" means the search field.
    if (name == "note")
        return test::note_input_of(window);
    return test::search_input_of(window);
}

QString text_of(const QWidget *field)
{
    if (auto *edit = qobject_cast<const QTextEdit *>(field))
        return edit->toPlainText();
    // A field that isn't a QTextEdit is taken to be a QLineEdit, with no check at run time.
    return static_cast<const QLineEdit *>(field)->text();
}

QWidget *typed_into(const NotebookApp &window, const QString &name)
{
    QWidget *field = field_named(window, name);
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(field, "typed");
    return field;
}

// A failed QVERIFY or QFAIL returns from this function only; the calling test goes on with its
// next line, and its own checks run too.
void paste(QWidget *field, const QString &way)
{
    // A QTextEdit is a scroll area, so mouse and context menu events go to its viewport, while key
    // presses go to the field itself.
    QWidget *target = field;
    if (auto *edit = qobject_cast<QTextEdit *>(field))
        target = edit->viewport();
    if (way == "Ctrl+V") {
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    } else if (way == "Shift+Insert") {
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (way == "middle button") {
        QTest::mouseClick(target, Qt::MiddleButton, Qt::NoModifier, target->rect().center());
    } else if (way == "menu") {
        const QPoint at = target->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        // sendEvent returns once the event is handled, so the menu has to be shown without
        // blocking for it to be found here as the active popup.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction *paste = nullptr;
        // Matched by its start, since Qt can put the shortcut after the name, as in "&Paste", a
        // tab and "Ctrl+V".
        for (QAction *action : menu->actions())
            if (action->text().startsWith("&Paste"))
                paste = action;
        QVERIFY(paste);
        QVERIFY(paste->isEnabled());
        // Closed before the action runs, so that the popup no longer holds the input if the paste
        // opens a box.
        menu->close();
        paste->trigger();
    } else {
        QFAIL(qPrintable("no way to paste called " + way));
    }
}

void check(const NotebookApp &window, QWidget *field, Outcome outcome, const QString &text,
           const test::ModalAnswerer &dialogs)
{
    const auto *status = window.statusBar()->findChild<StatusLine *>();
    QVERIFY(status);
    // A wait for the other program showed the wait cursor; it is gone again.
    QVERIFY(!QGuiApplication::overrideCursor());
    switch (outcome) {
    case Outcome::pasted:
        QVERIFY(dialogs.seen.empty());
        QCOMPARE(text_of(field), "typed" + text);
        break;
    case Outcome::too_large:
    case Outcome::too_long:
        // The count comes first: QCOMPARE returns when it fails, so seen[0] is read only when
        // there is one box.
        QCOMPARE(dialogs.seen.size(), std::size_t(1));
        QCOMPARE(dialogs.seen[0].title, QString("Ошибка"));
        // 32767 is QLineEdit's default maximum length.
        QCOMPARE(dialogs.seen[0].text, outcome == Outcome::too_large
                                           ? paste_guard::too_large_text()
                                           : paste_guard::too_long_for_field_text(32767));
        QCOMPARE(text_of(field), QString("typed"));
        break;
    case Outcome::told:
        QVERIFY(dialogs.seen.empty());
        QCOMPARE(status->message(), paste_guard::unanswered_text());
        QCOMPARE(text_of(field), QString("typed"));
        break;
    }
}

} // namespace paste_driver
