// The other keyboard layout: see keyboard_layouts.h.
#include "keyboard_layouts.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>
#include <xkbcommon/xkbcommon.h>

namespace keyboard_layouts {

namespace {

// What each character typed in one layout is on the same key, and shift level, of the other.
struct Keys
{
    QHash<QChar, QChar> latin_to_cyrillic; // typed in the US layout
    QHash<QChar, QChar> cyrillic_to_latin; // typed in the Russian layout
    QHash<QChar, xkb_keycode_t> key_of;    // the key of a small letter, in either layout
};

QChar character(xkb_keymap *keymap, xkb_keycode_t key, xkb_layout_index_t layout,
                xkb_level_index_t level)
{
    const xkb_keysym_t *symbols = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap, key, layout, level, &symbols) != 1)
        return QChar();
    const char32_t code = xkb_keysym_to_utf32(symbols[0]);
    // The keys of letters and punctuation: all in the Basic Multilingual Plane.
    return code > 0x20 && code < 0xd800 ? QChar(char16_t(code)) : QChar();
}

Keys read_keys()
{
    Keys keys;
    // The definitions as installed, not the user's own settings: the layouts are named here.
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (!context)
        return keys;
    const xkb_rule_names names{"evdev", "pc105", "us,ru", ",", nullptr};
    xkb_keymap *keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap && xkb_keymap_num_layouts(keymap) == 2) {
        for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap);
             key <= xkb_keymap_max_keycode(keymap); ++key) {
            for (xkb_level_index_t level = 0; level < 2; ++level) {
                const QChar latin = character(keymap, key, 0, level);
                const QChar cyrillic = character(keymap, key, 1, level);
                if (level == 0) {
                    for (const QChar c : {latin, cyrillic}) {
                        if (!c.isNull() && !keys.key_of.contains(c))
                            keys.key_of.insert(c, key);
                    }
                }
                if (latin.isNull() || cyrillic.isNull() || latin == cyrillic)
                    continue;
                // The first key that gives a character is its key (a key pad's comma, say,
                // comes after the main block's).
                if (!keys.latin_to_cyrillic.contains(latin))
                    keys.latin_to_cyrillic.insert(latin, cyrillic);
                if (!keys.cyrillic_to_latin.contains(cyrillic))
                    keys.cyrillic_to_latin.insert(cyrillic, latin);
            }
        }
    }
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return keys;
}

const Keys &keys()
{
    static const Keys read = read_keys();
    return read;
}

bool is_cyrillic(QChar c)
{
    return c.unicode() >= 0x0400 && c.unicode() <= 0x04ff;
}

bool is_latin(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// A key of the main block's three rows of letters as its row and place in the row: the keycodes
// of evdev (as xkbcommon numbers them) run along each row.
struct Place
{
    int row = -1;
    int column = 0;
};

Place place_of(xkb_keycode_t key)
{
    constexpr xkb_keycode_t starts[] = {24, 38, 52}; // Q, A, Z
    constexpr xkb_keycode_t lengths[] = {12, 11, 10};
    for (int row = 0; row < 3; ++row) {
        if (key >= starts[row] && key < starts[row] + lengths[row])
            return Place{row, int(key - starts[row])};
    }
    return Place{};
}

} // namespace

bool neighbouring(QChar a, QChar b)
{
    const auto ka = keys().key_of.constFind(a);
    const auto kb = keys().key_of.constFind(b);
    if (ka == keys().key_of.cend() || kb == keys().key_of.cend())
        return false;
    const Place pa = place_of(*ka);
    const Place pb = place_of(*kb);
    if (pa.row < 0 || pb.row < 0)
        return false;
    if (pa.row == pb.row)
        return std::abs(pa.column - pb.column) == 1;
    // Each row lies half a key to the right of the one above it.
    const Place &upper = pa.row < pb.row ? pa : pb;
    const Place &lower = pa.row < pb.row ? pb : pa;
    return lower.row == upper.row + 1 &&
           (lower.column == upper.column || lower.column + 1 == upper.column);
}

bool available()
{
    return !keys().latin_to_cyrillic.isEmpty();
}

QString retyped(const QString &word)
{
    // The script of its letters tells which layout the word was typed in; its other
    // characters (`[`, `;`, `.`: letters of the other layout) follow it.
    const QChar *first = std::find_if(word.cbegin(), word.cend(),
                                      [](QChar c) { return is_latin(c) || is_cyrillic(c); });
    if (first == word.cend())
        return word;
    const QHash<QChar, QChar> &map =
        is_latin(*first) ? keys().latin_to_cyrillic : keys().cyrillic_to_latin;
    QString other = word;
    for (QChar &c : other)
        c = map.value(c, c);
    return other;
}

} // namespace keyboard_layouts
