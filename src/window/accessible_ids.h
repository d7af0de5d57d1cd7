// Keeps a screen reader from meeting a new dialog's parts under an old object's number.
//
// Qt 5 numbers each accessible object with the number after the last one made, unless the last
// one made is gone: then the new object gets its number again. A screen reader keeps what it
// learnt of an object by that number, so a new question box's text, numbered as the box that
// closed last, was taken for that box (an alert, not a label) and left out when the box was
// read: «Подтверждение. 2026-01-02 09:30:00 купить хлеб и сыр. Нет», without the question.
#pragma once

namespace accessible_ids {

// Takes the number a new object would get, if it is one that was in use, for an object of our
// own that no screen reader ever sees. Called before a dialog is built.
void set_aside_last();

} // namespace accessible_ids
