// What the paste suites on a real desktop share: the window's two fields, the ways a user
// pastes into them, and what the user finds afterwards.
#pragma once

#include <QString>

class NotebookApp;
class QWidget;

namespace test {
class ModalAnswerer;
}

namespace paste_driver {

// What the user finds after a paste into a field that held "typed".
enum class Outcome {
    pasted,    // the text after "typed", no box
    too_large, // the box for a text over the bound, the field as it was
    too_long,  // the box for a text longer than the search field takes, the field as it was
    told,      // the status bar's sentence for a program that didn't hand its text over
};

// "note" or "search".
QWidget *field_named(const NotebookApp &window, const QString &name);
QString text_of(const QWidget *field);
// The field named so, focused, after "typed" was typed into it.
QWidget *typed_into(const NotebookApp &window, const QString &name);

// Pastes into field by way: "Ctrl+V", "Shift+Insert", "menu" (the context menu's Paste) or
// "middle button".
void paste(QWidget *field, const QString &way);

// Checks what window shows after a paste of text into field with outcome.
void check(const NotebookApp &window, QWidget *field, Outcome outcome, const QString &text,
           const test::ModalAnswerer &dialogs);

} // namespace paste_driver
