// The same keys in the other keyboard layout, as the system's keyboard definitions give them
// (libxkbcommon over xkeyboard-config: the US layout and the Russian ЙЦУКЕН), for text typed
// with the wrong layout switched on.
#pragma once

#include <QString>

namespace keyboard_layouts {

// Whether the system's definitions of both layouts were found.
bool available();

// word as the same keys type it in the other layout: a word that holds Latin letters read
// key by key as the Russian layout has them (`[kt,` gives «хлеб», `jnx`n` «отчёт»), one of
// Cyrillic letters as the US layout has them («кузщке» gives "report"). Characters no key of
// the typed layout gives stay as they are; a word of neither script comes back unchanged.
QString retyped(const QString &word);

// Whether a and b (small letters of either layout) are on keys side by side or one above the
// other in the main block, where a finger slips from one to the other.
bool neighbouring(QChar a, QChar b);

} // namespace keyboard_layouts
