// The other keyboard layout: see keyboard_layouts.h.
#include "keyboard_layouts.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>
#include <xkbcommon/xkbcommon.h>

namespace keyboard_layouts {

namespace {

// A key and its shift level, as one number.
using Key = int;

// What each key of one layout types, and which key types each character.
struct Keys
{
    Layout layout;
    QHash<QChar, Key> key_of; // the first key (and level) that gives a character
    QHash<Key, QChar> typed;
};

QChar character(xkb_keymap *keymap, xkb_keycode_t key, xkb_level_index_t level)
{
    const xkb_keysym_t *symbols = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap, key, 0, level, &symbols) != 1)
        return QChar();
    const char32_t code = xkb_keysym_to_utf32(symbols[0]);
    // The keys of letters and punctuation: all in the Basic Multilingual Plane.
    return code > 0x20 && code < 0xd800 ? QChar(char16_t(code)) : QChar();
}

// The layout's keys as the system defines them; no keys when it defines no such layout.
Keys read_keys(xkb_context *context, const Layout &layout)
{
    Keys keys;
    keys.layout = layout;
    const QByteArray name = layout.name.toLatin1();
    const QByteArray variant = layout.variant.toLatin1();
    const xkb_rule_names names{"evdev", "pc105", name.constData(), variant.constData(), nullptr};
    xkb_keymap *keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return keys;
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= xkb_keymap_max_keycode(keymap);
         ++key) {
        for (xkb_level_index_t level = 0; level < 2; ++level) {
            const QChar c = character(keymap, key, level);
            if (c.isNull())
                continue;
            const Key at = Key(key) * 2 + Key(level);
            keys.typed.insert(at, c);
            // The first key that gives a character is its key (a key pad's comma, say, comes
            // after the main block's).
            if (!keys.key_of.contains(c))
                keys.key_of.insert(c, at);
        }
    }
    xkb_keymap_unref(keymap);
    return keys;
}

struct State
{
    QVector<Layout> wanted = default_layouts();
    bool read = false;
    QVector<Keys> layouts; // the user's, as defined
    Keys us;
    Keys ru;
};

State &state()
{
    static State state;
    return state;
}

const State &read_state()
{
    State &s = state();
    if (s.read)
        return s;
    s.read = true;
    s.layouts.clear();
    // The definitions as installed, not the user's own settings: the layouts are named here.
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (!context)
        return s;
    // Unknown layouts only say so on the log; nothing of them is used.
    xkb_context_set_log_level(context, XKB_LOG_LEVEL_CRITICAL);
    QVector<Layout> wanted = s.wanted;
    for (const char *always : {"us", "ru"}) {
        if (std::none_of(wanted.cbegin(), wanted.cend(), [&](const Layout &l) {
                return l.name == QLatin1String(always) && l.variant.isEmpty();
            }))
            wanted.push_back(Layout{QString::fromLatin1(always), QString()});
    }
    for (const Layout &layout : wanted) {
        if (std::any_of(s.layouts.cbegin(), s.layouts.cend(),
                        [&](const Keys &k) { return k.layout == layout; }))
            continue;
        Keys keys = read_keys(context, layout);
        if (keys.typed.isEmpty())
            continue;
        if (layout.name == QLatin1String("us") && layout.variant.isEmpty())
            s.us = keys;
        if (layout.name == QLatin1String("ru") && layout.variant.isEmpty())
            s.ru = keys;
        s.layouts.push_back(std::move(keys));
    }
    xkb_context_unref(context);
    return s;
}

// word's keys in from, read in to. A letter from has no key for stays as it is where
// letters_kept, else the reading is empty: from did not type word.
QString retyped_between(const QString &word, const Keys &from, const Keys &to,
                        bool letters_kept = false)
{
    QString other = word;
    for (QChar &c : other) {
        const auto key = from.key_of.constFind(c);
        if (key == from.key_of.cend()) {
            if (c.isLetter() && !letters_kept)
                return QString();
            continue;
        }
        c = to.typed.value(*key, c);
    }
    return other;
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

QVector<Layout> default_layouts()
{
    return {{QStringLiteral("us"), QString()},
            {QStringLiteral("ru"), QString()},
            {QStringLiteral("ua"), QString()},
            {QStringLiteral("by"), QString()},
            {QStringLiteral("kz"), QString()}};
}

void set_layouts(const QVector<Layout> &layouts)
{
    State &s = state();
    s.wanted = layouts.isEmpty() ? default_layouts() : layouts;
    s.read = false;
}

QVector<Layout> layouts()
{
    QVector<Layout> read;
    for (const Keys &keys : read_state().layouts)
        read.push_back(keys.layout);
    return read;
}

bool neighbouring(QChar a, QChar b)
{
    const State &s = read_state();
    const auto key_of = [&](QChar c) {
        if (const auto found = s.us.key_of.constFind(c); found != s.us.key_of.cend())
            return *found;
        return s.ru.key_of.value(c, -1);
    };
    const Key ka = key_of(a);
    const Key kb = key_of(b);
    if (ka < 0 || kb < 0 || ka % 2 != 0 || kb % 2 != 0)
        return false;
    const Place pa = place_of(xkb_keycode_t(ka / 2));
    const Place pb = place_of(xkb_keycode_t(kb / 2));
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
    const State &s = read_state();
    return !s.us.typed.isEmpty() && !s.ru.typed.isEmpty();
}

QVector<Retyping> retypings(const QString &word)
{
    QVector<Retyping> readings;
    const State &s = read_state();
    for (const Keys &from : s.layouts) {
        for (const Keys &to : s.layouts) {
            if (&from == &to)
                continue;
            const QString other = retyped_between(word, from, to);
            if (other.isEmpty())
                break;
            if (other == word || std::any_of(readings.cbegin(), readings.cend(),
                                             [&](const Retyping &r) { return r.text == other; }))
                continue;
            readings.push_back(Retyping{other, from.layout, to.layout});
        }
    }
    return readings;
}

QString retyped(const QString &word)
{
    // The script of its letters tells which layout the word was typed in; its other
    // characters (`[`, `;`, `.`: letters of the other layout) follow it.
    const QChar *first = std::find_if(word.cbegin(), word.cend(),
                                      [](QChar c) { return is_latin(c) || is_cyrillic(c); });
    if (first == word.cend() || !available())
        return word;
    const State &s = read_state();
    return is_latin(*first) ? retyped_between(word, s.us, s.ru, true)
                            : retyped_between(word, s.ru, s.us, true);
}

} // namespace keyboard_layouts
