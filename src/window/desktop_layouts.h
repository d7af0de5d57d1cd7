// The keyboard layouts the user has, as the desktop says: on X11 the X server's own
// (_XKB_RULES_NAMES on the root window, which setxkbmap and every desktop set), on Wayland the
// desktop's settings (GNOME's org.gnome.desktop.input-sources, KDE's kxkbrc), and
// XKB_DEFAULT_LAYOUT where set (sway and other wlroots compositors read it). Nothing when none
// says anything: the search then reads the layouts Russian speakers most often have.
#pragma once

#include "search/keyboard_layouts.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace desktop_layouts {

using keyboard_layouts::Layout;

// The layouts of the running desktop, by the first of the sources above that names any.
QVector<Layout> read();

// Each source on its own, for the tests.
// The value of _XKB_RULES_NAMES: rules, model, layouts, variants and options, each ended by NUL.
QVector<Layout> from_rules_names(const QByteArray &value);
// The X server Qt runs on; nothing off X11.
QVector<Layout> from_x_server();
// GNOME's input sources ("xkb" ones, "ru+phonetic" as a layout and its variant); nothing where
// GNOME's settings schema is not installed.
QVector<Layout> from_gnome();
// KDE's kxkbrc in the user's configuration folder (LayoutList and VariantList of [Layout]).
QVector<Layout> from_kde();
// Comma-separated layouts and variants, as XKB_DEFAULT_LAYOUT and XKB_DEFAULT_VARIANT hold them.
QVector<Layout> from_lists(const QString &layouts, const QString &variants);

} // namespace desktop_layouts
