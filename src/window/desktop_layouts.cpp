// The user's keyboard layouts: see desktop_layouts.h.
#include "desktop_layouts.h"

#include <QDir>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>
#include <qpa/qplatformnativeinterface.h>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

// gio's headers name members "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace desktop_layouts {

namespace {

// XDG_CURRENT_DESKTOP may hold several names: "ubuntu:GNOME" splits into two, and the second
// matches "GNOME" in any case. A whole entry must match, not a part of one. Unset, it gives one
// empty entry, which matches no desktop asked for here.
bool desktop_is(const char *name)
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP")
        .split(QLatin1Char(':'))
        .contains(QLatin1String(name), Qt::CaseInsensitive);
}

} // namespace

// Pairs the two lists by position: "us,ru" with ",phonetic" gives us without a variant and ru with
// phonetic. Empty parts are kept by the split, or phonetic would slide over to us.
QVector<Layout> from_lists(const QString &layouts, const QString &variants)
{
    const QStringList names = layouts.split(QLatin1Char(','));
    const QStringList kinds = variants.split(QLatin1Char(','));
    QVector<Layout> read;
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names[i].trimmed();
        // A nameless entry is dropped here, after the split, so that i still points at the variant
        // of its own layout. value(i) gives an empty string past the end, so the variants may be
        // fewer than the layouts or absent.
        if (!name.isEmpty())
            read.push_back(Layout{name, kinds.value(i).trimmed()});
    }
    return read;
}

QVector<Layout> from_rules_names(const QByteArray &value)
{
    // "evdev", "pc105", "us,ru" and ",phonetic", each with its NUL, put the layouts in fields[2]
    // and the variants in fields[3]. A value cut short before the fourth field yields nothing.
    const QList<QByteArray> fields = value.split('\0');
    if (fields.size() < 4)
        return {};
    return from_lists(QString::fromLatin1(fields[2]), QString::fromLatin1(fields[3]));
}

QVector<Layout> from_x_server()
{
    // The handles asked for below are cast to xcb types, which holds only where Qt runs on its xcb
    // plugin.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    // This is Qt's own connection, borrowed for two requests: it must not be disconnected here.
    auto *connection =
        native ? static_cast<xcb_connection_t *>(
                     native->nativeResourceForIntegration(QByteArrayLiteral("connection")))
               : nullptr;
    // The window's number comes packed in a pointer, so it is turned into an integer of pointer
    // size first and then narrowed.
    const auto root =
        native ? static_cast<xcb_window_t>(reinterpret_cast<quintptr>(
                     native->nativeResourceForIntegration(QByteArrayLiteral("rootwindow"))))
               : xcb_window_t(0);
    if (!connection || !root)
        return {};
    const char name[] = "_XKB_RULES_NAMES";
    // The 1 asks for the atom only if it exists, so the server makes no new one and answers
    // XCB_ATOM_NONE instead. The length leaves out the closing NUL. xcb allocates replies with
    // malloc, hence std::free as the deleter.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name),
                              nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return {};
    // The 0 after the connection leaves the property in place. The length counts units of four
    // bytes, so 1024 reads up to 4096 bytes.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_STRING, 0, 1024),
            nullptr),
        &std::free);
    // A property that is not set comes back as a reply of format 0, not as a null one; text has
    // format 8.
    if (!property || property->format != 8)
        return {};
    // The length is passed because the value holds NULs between its fields: read as a C string it
    // would end after the first.
    return from_rules_names(
        QByteArray(static_cast<const char *>(xcb_get_property_value(property.get())),
                   xcb_get_property_value_length(property.get())));
}

QVector<Layout> from_gnome()
{
    // The default source stays GLib's and is not released; the schema, the settings and the value
    // below are ours and are.
    GSettingsSchemaSource *schemas = g_settings_schema_source_get_default();
    if (!schemas)
        return {};
    // The schema is looked up first because GLib ends the program when settings are opened by the
    // name of a schema that is not installed. TRUE searches the parent sources as well.
    GSettingsSchema *schema =
        g_settings_schema_source_lookup(schemas, "org.gnome.desktop.input-sources", TRUE);
    if (!schema)
        return {};
    GSettings *settings = g_settings_new_full(schema, nullptr, nullptr);
    GVariant *sources = g_settings_get_value(settings, "sources");
    QVector<Layout> read;
    // The format string in the loop fits this type alone, so a value of another type is passed
    // over.
    if (g_variant_is_of_type(sources, G_VARIANT_TYPE("a(ss)"))) {
        GVariantIter iter;
        g_variant_iter_init(&iter, sources);
        const gchar *type = nullptr;
        const gchar *id = nullptr;
        // With "&s" the strings are borrowed from the variant and must not be freed. They are
        // copied into QStrings before sources is released.
        while (g_variant_iter_next(&iter, "(&s&s)", &type, &id)) {
            // Input methods (ibus) name no layout of their own.
            if (qstrcmp(type, "xkb") != 0)
                continue;
            // "ru+phonetic" gives ru and phonetic; "us", having no plus, gives us and an empty
            // variant.
            const QString source = QString::fromUtf8(id);
            read.push_back(Layout{source.section(QLatin1Char('+'), 0, 0),
                                  source.section(QLatin1Char('+'), 1)});
        }
    }
    g_variant_unref(sources);
    g_object_unref(settings);
    g_settings_schema_unref(schema);
    return read;
}

QVector<Layout> from_kde()
{
    const QString path =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("kxkbrc"));
    if (!QFile::exists(path))
        return {};
    QSettings kxkbrc(path, QSettings::IniFormat);
    kxkbrc.beginGroup(QStringLiteral("Layout"));
    // A list QSettings reads as one: KDE writes it without quotes.
    const auto joined = [&](const QString &key) {
        // "us,ru" arrives as a list of two and is joined again for from_lists; a lone "us" arrives
        // as a string, which toStringList makes a list of one.
        return kxkbrc.value(key).toStringList().join(QLatin1Char(','));
    };
    // A missing key counts as true, so the lists are passed over only where the file says false.
    if (kxkbrc.value(QStringLiteral("Use"), true).toString() == QLatin1String("false"))
        return {};
    return from_lists(joined(QStringLiteral("LayoutList")), joined(QStringLiteral("VariantList")));
}

QVector<Layout> read()
{
    // Each later source is asked only while the list is still empty, so the X server's answer wins
    // over the settings of GNOME or KDE. The environment comes last, and with both variables unset
    // from_lists returns an empty list.
    QVector<Layout> layouts = from_x_server();
    if (layouts.isEmpty() && desktop_is("GNOME"))
        layouts = from_gnome();
    if (layouts.isEmpty() && desktop_is("KDE"))
        layouts = from_kde();
    if (layouts.isEmpty())
        layouts = from_lists(qEnvironmentVariable("XKB_DEFAULT_LAYOUT"),
                             qEnvironmentVariable("XKB_DEFAULT_VARIANT"));
    return layouts;
}

} // namespace desktop_layouts
