// The one-line fields (the search field, the edit prompt's field) as a screen reader sees them.
// Laid out as Qt 5's own interface, with two things mended that Orca 43 trips over:
// - Qt 5 reports a field's text attributes as an empty range at every offset, from which Orca
//   reads a field's text (a selection, the edit prompt's note) without its last letter;
// - on Tab Qt selects the field's text before it says the focus came, and Orca, having moved
//   its attention to the field on the selection, takes the focus as said and says nothing.
#pragma once

class QLineEdit;

namespace line_edit_accessible {

// Installed once for the program: makes the interface of every line edit.
void install();

// While a screen reader listens, the text of field is selected on Tab after Qt has said that
// the focus came to it, not before: the field is heard, then what is selected.
void hear_focus_first(QLineEdit *field);

} // namespace line_edit_accessible
