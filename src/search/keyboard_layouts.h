// The same keys in the user's other keyboard layouts, as the system's keyboard definitions give
// them (libxkbcommon over xkeyboard-config), for text typed with the wrong layout switched on:
// the layouts the desktop says the user has, or else the Latin (US), Russian, Ukrainian,
// Belarusian and Kazakh ones; the US and Russian layouts are always among them.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace keyboard_layouts {

// A layout as xkeyboard-config names it: "us", "de", "ru", "ua"; a variant when one is set
// ("de" with "nodeadkeys").
struct Layout
{
    QString name;
    QString variant;
    bool operator==(const Layout &other) const
    {
        return name == other.name && variant == other.variant;
    }
};

// The layouts read when the desktop says nothing.
QVector<Layout> default_layouts();

// The user's layouts, in the desktop's order; read from the next call on. The US and Russian
// layouts are added after them when missing, and layouts the system doesn't define are left out.
void set_layouts(const QVector<Layout> &layouts);
QVector<Layout> layouts();

// Whether the system's definitions of the US and the Russian layouts were found.
bool available();

// word as the same keys type it in another of the user's layouts.
struct Retyping
{
    QString text;
    Layout typed_in; // the layout whose keys typed word
    Layout read_in;  // the layout text is read in
};

// Each different text the keys of word give in another layout, from each layout that types all
// of word's letters: `ghjtrn` typed in the US layout gives «проект» in the Russian one,
// `іфште` typed in the Ukrainian layout "saint" in the US one. Characters no key of the other
// layout gives stay as they are. In the order of the layouts, the typed one first.
QVector<Retyping> retypings(const QString &word);

// word between the US and the Russian layouts: a word that holds Latin letters read key by key
// as the Russian layout has them (`[kt,` gives «хлеб», `jnx`n` «отчёт»), one of Cyrillic letters
// as the US layout has them («кузщке» gives "report"). Characters no key of the typed layout
// gives stay as they are; a word of neither script comes back unchanged.
QString retyped(const QString &word);

// Whether a and b (small letters of either layout) are on keys side by side or one above the
// other in the main block, where a finger slips from one to the other.
bool neighbouring(QChar a, QChar b);

} // namespace keyboard_layouts
