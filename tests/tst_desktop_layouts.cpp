// Where the keyboard layouts the user has are read: the X server's property as setxkbmap leaves
// it, GNOME's input sources (through GSettings, on its keyfile backend in a folder of the
// suite's own), KDE's kxkbrc and XKB_DEFAULT_LAYOUT, and which of them a desktop is read by.
// The X server itself is asked in tests/e2e/tst_x11_layouts.
#include "window/desktop_layouts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using desktop_layouts::Layout;

namespace {

// The user's configuration folder, GNOME's settings in a keyfile there: set before GLib or Qt
// reads either.
QTemporaryDir &config_home()
{
    static QTemporaryDir dir;
    return dir;
}
const bool configured = [] {
    qputenv("XDG_CONFIG_HOME", config_home().path().toUtf8());
    qputenv("GSETTINGS_BACKEND", "keyfile");
    return true;
}();

void write(const QString &relative, const QByteArray &contents)
{
    const QString path = QDir(config_home().path()).filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

QString named(const QVector<Layout> &layouts)
{
    QStringList names;
    for (const Layout &layout : layouts)
        names << (layout.variant.isEmpty() ? layout.name
                                           : layout.name + "(" + layout.variant + ")");
    return names.join(',');
}

} // namespace

class TestDesktopLayouts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void the_x_servers_rules_names_data();
    void the_x_servers_rules_names();
    void gnomes_input_sources();
    void kdes_kxkbrc_data();
    void kdes_kxkbrc();
    void the_desktop_chooses_the_source_data();
    void the_desktop_chooses_the_source();
};

void TestDesktopLayouts::initTestCase()
{
    QVERIFY(configured);
    // Written before GSettings first reads it: its keyfile backend watches the file only from
    // an event loop of GLib's.
    write("glib-2.0/settings/keyfile",
          "[org/gnome/desktop/input-sources]\n"
          "sources=[('xkb', 'de'), ('ibus', 'anthy'), ('xkb', 'ru+phonetic')]\n");
}

void TestDesktopLayouts::cleanup()
{
    QFile::remove(QDir(config_home().path()).filePath("kxkbrc"));
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("XKB_DEFAULT_LAYOUT");
    qunsetenv("XKB_DEFAULT_VARIANT");
}

void TestDesktopLayouts::the_x_servers_rules_names_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("layouts");
    QTest::newRow("two layouts") << QByteArray("evdev\0pc105\0us,ru\0,\0grp:alt_shift_toggle\0", 40)
                                 << "us,ru";
    QTest::newRow("a variant") << QByteArray("evdev\0pc105\0de,ru\0nodeadkeys,\0\0", 31)
                               << "de(nodeadkeys),ru";
    QTest::newRow("one layout") << QByteArray("evdev\0pc105\0us\0\0\0", 17) << "us";
    QTest::newRow("cut short") << QByteArray("evdev\0pc105", 11) << "";
    QTest::newRow("empty") << QByteArray() << "";
}

void TestDesktopLayouts::the_x_servers_rules_names()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, layouts);
    QCOMPARE(named(desktop_layouts::from_rules_names(value)), layouts);
}

void TestDesktopLayouts::gnomes_input_sources()
{
    if (QFile::exists("/usr/share/glib-2.0/schemas/org.gnome.desktop.input-sources.gschema.xml") ==
        false)
        QSKIP("GNOME's settings schemas (gsettings-desktop-schemas) are not installed");
    // An input method names no layout; a variant follows the layout after a plus.
    QCOMPARE(named(desktop_layouts::from_gnome()), QString("de,ru(phonetic)"));
}

void TestDesktopLayouts::kdes_kxkbrc_data()
{
    QTest::addColumn<QByteArray>("kxkbrc");
    QTest::addColumn<QString>("layouts");
    QTest::newRow("as KDE writes it")
        << QByteArray("[Layout]\nDisplayNames=,,\nLayoutList=us,ru,ua\nUse=true\nVariantList=,,\n")
        << "us,ru,ua";
    QTest::newRow("a variant") << QByteArray(
                                      "[Layout]\nLayoutList=de,ru\nVariantList=nodeadkeys,\n")
                               << "de(nodeadkeys),ru";
    QTest::newRow("the system's layouts in use")
        << QByteArray("[Layout]\nLayoutList=de,ru\nUse=false\n") << "";
    QTest::newRow("no layouts") << QByteArray("[Layout]\nUse=true\n") << "";
}

void TestDesktopLayouts::kdes_kxkbrc()
{
    QFETCH(QByteArray, kxkbrc);
    QFETCH(QString, layouts);
    QCOMPARE(named(desktop_layouts::from_kde()), QString());
    write("kxkbrc", kxkbrc);
    QCOMPARE(named(desktop_layouts::from_kde()), layouts);
}

void TestDesktopLayouts::the_desktop_chooses_the_source_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("layouts");
    const bool gnome =
        QFile::exists("/usr/share/glib-2.0/schemas/org.gnome.desktop.input-sources.gschema.xml");
    if (gnome)
        QTest::newRow("GNOME") << "ubuntu:GNOME"
                               << "fr"
                               << "de,ru(phonetic)";
    QTest::newRow("KDE") << "KDE"
                         << "fr"
                         << "us,ua";
    QTest::newRow("sway: the environment") << "sway"
                                           << "de,ru"
                                           << "de,ru";
    QTest::newRow("nothing said") << ""
                                  << ""
                                  << "";
}

void TestDesktopLayouts::the_desktop_chooses_the_source()
{
    QFETCH(QString, desktop);
    QFETCH(QString, environment);
    QFETCH(QString, layouts);
    write("kxkbrc", "[Layout]\nLayoutList=us,ua\n");
    qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
    qputenv("XKB_DEFAULT_LAYOUT", environment.toUtf8());
    QCOMPARE(named(desktop_layouts::read()), layouts);
}

QTEST_MAIN(TestDesktopLayouts)
#include "tst_desktop_layouts.moc"
