// The keyboard layouts as a real X server names them: setxkbmap sets them as any desktop does,
// the program reads them from the server, and a search typed with the Latin keys of one of them
// is read in the Russian one. Run by run-on-x11, which starts the X server.
#include "search/keyboard_layouts.h"
#include "test_support.h"
#include "window/desktop_layouts.h"
#include "window/list/note_list.h"
#include "window/notebook_app.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTest>

namespace {

QString named(const QVector<desktop_layouts::Layout> &layouts)
{
    QStringList names;
    for (const desktop_layouts::Layout &layout : layouts)
        names << (layout.variant.isEmpty() ? layout.name
                                           : layout.name + "(" + layout.variant + ")");
    return names.join(',');
}

bool set_on_server(const QStringList &arguments)
{
    return QProcess::execute("setxkbmap", arguments) == 0;
}

} // namespace

class TestX11Layouts : public QObject, test::WindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void the_servers_layouts_data();
    void the_servers_layouts();
    void a_search_on_the_servers_german_keys();
};

void TestX11Layouts::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
}

void TestX11Layouts::cleanupTestCase()
{
    set_on_server({"-layout", "us"});
    keyboard_layouts::set_layouts({});
}

void TestX11Layouts::the_servers_layouts_data()
{
    QTest::addColumn<QStringList>("setxkbmap");
    QTest::addColumn<QString>("layouts");
    QTest::newRow("German and Russian")
        << QStringList{"-layout", "de,ru", "-option", "grp:alt_shift_toggle"} << "de,ru";
    QTest::newRow("a variant") << QStringList{"-layout", "de,ru", "-variant", "nodeadkeys,"}
                               << "de(nodeadkeys),ru";
    QTest::newRow("Ukrainian beside") << QStringList{"-layout", "us,ru,ua"} << "us,ru,ua";
}

void TestX11Layouts::the_servers_layouts()
{
    QFETCH(QStringList, setxkbmap);
    QFETCH(QString, layouts);
    QVERIFY(set_on_server(setxkbmap));
    QCOMPARE(named(desktop_layouts::from_x_server()), layouts);
    // On X11 the server's word holds, whatever the desktop's own settings say.
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    QCOMPARE(named(desktop_layouts::read()), layouts);
    qunsetenv("XDG_CURRENT_DESKTOP");
}

void TestX11Layouts::a_search_on_the_servers_german_keys()
{
    QVERIFY(set_on_server({"-layout", "de,ru"}));
    keyboard_layouts::set_layouts(desktop_layouts::read());
    QVERIFY(open_window({"нет времени", "купить молоко"}));
    QLineEdit *search = test::search_input_of(*window);
    search->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(search, "ztn");
    QTableWidget *table = test::table_of(*window);
    QCOMPARE(table->rowCount(), 0);
    QVERIFY2(table->findChild<NoteList *>()->empty_text().contains(
                 "Похоже, набрано в немецкой раскладке: «ztn» — «нет»."),
             qPrintable(table->findChild<NoteList *>()->empty_text()));
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(search->text(), QString("нет"));
    QCOMPARE(table->rowCount(), 1);
    close_window();
}

QTEST_MAIN(TestX11Layouts)
#include "tst_x11_layouts.moc"
