// Which platform Qt will start on, decided before the application object exists as Qt decides
// it, and whether the desktop's font DPI sets the scale there; in a Wayland session no X server
// is asked, even with DISPLAY set.
#include "window/desktop_scale.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// The variables that set_environment clears. One that a row sets must be listed here, or its value
// would stay for the rows after it.
const char *const variables[] = {"QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "WAYLAND_DISPLAY",
                                 "DISPLAY",         "QT_FONT_DPI",      "QT_WAYLAND_FORCE_DPI"};

// Sets the environment from "NAME=value" pairs, every other variable above unset.
void set_environment(const QStringList &settings)
{
    // Clearing comes first, so neither the previous row nor the session the tests run in leaks
    // into this one.
    for (const char *name : variables)
        qunsetenv(name);
    for (const QString &setting : settings) {
        // Cuts at the first equals sign, so a value may hold more of them: "DISPLAY=:0" gives the
        // name DISPLAY and the value ":0". Each setting needs at least one.
        const int equals = setting.indexOf('=');
        qputenv(setting.left(equals).toUtf8().constData(), setting.mid(equals + 1).toUtf8());
    }
}

// An X display nobody serves: a socket that counts who connects to it and hangs up on them.
class ListeningDisplay
{
public:
    ListeningDisplay()
    {
        // Where no X server ever ran, the folder every user's server puts its socket in.
        if (::mkdir("/tmp/.X11-unix", 01777) == 0)
            ::chmod("/tmp/.X11-unix", 01777);
        // Starting from the process id keeps two runs at once mostly apart: process 12345 begins
        // with display 4345. If that one is taken, the next number is tried, up to 5999.
        for (number_ = 4000 + getpid() % 1000; number_ < 6000; ++number_) {
            path_ = QString("/tmp/.X11-unix/X%1").arg(number_).toStdString();
            socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
            // bind fails when the path already exists, even if nobody listens there any more, so a
            // display in use is never taken over.
            if (::bind(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                ::listen(socket_, 4) == 0)
                break;
            ::close(socket_);
            // The value that listening() and the destructor test; it remains if no number could be
            // used.
            socket_ = -1;
        }
        // Started only once the loop has settled on a socket, since the thread reads socket_ and
        // nothing assigns it afterwards.
        if (socket_ >= 0)
            server_ = std::thread([this] {
                for (;;) {
                    const int client = ::accept(socket_, nullptr, nullptr);
                    if (client < 0)
                        return;
                    // Counted before the hang-up, and the order matters: a client that sees its
                    // connection closed can rely on having been counted.
                    ++connections;
                    ::close(client);
                }
            });
    }
    ~ListeningDisplay()
    {
        // The shutdown wakes the thread out of accept, which then fails and ends its loop. On
        // Linux close alone would leave it waiting, and the join below would never return.
        if (socket_ >= 0) {
            ::shutdown(socket_, SHUT_RDWR);
            ::close(socket_);
        }
        // Without a socket no thread was started, and joining an empty std::thread throws.
        if (server_.joinable())
            server_.join();
        ::unlink(path_.c_str());
    }
    bool listening() const { return socket_ >= 0; }
    QString display() const { return QString(":%1").arg(number_); }

    // Raised by the server thread and read by the test, hence atomic. It counts over the whole
    // life of the object and is not reset between checks.
    std::atomic<int> connections{0};

private:
    int number_ = 0;
    int socket_ = -1;
    std::string path_;
    std::thread server_;
};

} // namespace

// Each test sets the environment and then passes desktop_scale an argument list of its own, as
// main would before any application object exists.
class TestDesktopScale : public QObject
{
    Q_OBJECT

private slots:
    void platform_is_decided_as_qt_decides_data();
    void platform_is_decided_as_qt_decides();
    void font_dpi_sets_the_scale_on_either_platform_data();
    void font_dpi_sets_the_scale_on_either_platform();
    void a_wayland_session_asks_no_x_server();
};

void TestDesktopScale::platform_is_decided_as_qt_decides_data()
{
    using Platform = desktop_scale::Platform;
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("arguments");
    // Held as int, so that Qt Test can store and print the value without the enum being registered
    // with it.
    QTest::addColumn<int>("platform");
    QTest::newRow("an X session") << QStringList{"XDG_SESSION_TYPE=x11", "DISPLAY=:0"}
                                  << QStringList() << int(Platform::x11);
    QTest::newRow("a Wayland session, DISPLAY for Xwayland too")
        << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}
        << QStringList() << int(Platform::wayland);
    // The session type alone is not enough: with no WAYLAND_DISPLAY the answer is X11.
    QTest::newRow("a Wayland session type without a Wayland display")
        << QStringList{"XDG_SESSION_TYPE=wayland", "DISPLAY=:0"} << QStringList()
        << int(Platform::x11);
    QTest::newRow("QT_QPA_PLATFORM names X in a Wayland session")
        << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0",
                       "QT_QPA_PLATFORM=xcb"}
        << QStringList() << int(Platform::x11);
    // The variable may list several platforms separated by semicolons, and the first one decides.
    QTest::newRow("QT_QPA_PLATFORM names Wayland first")
        << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:0"} << QStringList()
        << int(Platform::wayland);
    QTest::newRow("QT_QPA_PLATFORM names wayland-egl")
        << QStringList{"QT_QPA_PLATFORM=wayland-egl"} << QStringList() << int(Platform::wayland);
    QTest::newRow("-platform over QT_QPA_PLATFORM")
        << QStringList{"QT_QPA_PLATFORM=wayland"} << QStringList{"-platform", "xcb"}
        << int(Platform::x11);
    QTest::newRow("offscreen") << QStringList{"QT_QPA_PLATFORM=offscreen", "DISPLAY=:0"}
                               << QStringList() << int(Platform::other);
}

void TestDesktopScale::platform_is_decided_as_qt_decides()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(int, platform);
    set_environment(environment);
    // Owns the characters that argv points into, beginning with the program's name. The pointers
    // are taken in a second loop, once the list has stopped growing. The -platform row gives three
    // arguments, the others one.
    QList<QByteArray> bytes{"notes"};
    for (const QString &argument : arguments)
        bytes << argument.toUtf8();
    std::vector<char *> argv;
    for (QByteArray &argument : bytes)
        argv.push_back(argument.data());
    QCOMPARE(int(desktop_scale::platform_qt_uses(int(argv.size()), argv.data())), platform);
}

void TestDesktopScale::font_dpi_sets_the_scale_on_either_platform_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("set");
    const QStringList wayland{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0"};
    QTest::newRow("Wayland, QT_FONT_DPI=144") << wayland + QStringList{"QT_FONT_DPI=144"} << true;
    QTest::newRow("Wayland, Plasma's forced DPI")
        << wayland + QStringList{"QT_WAYLAND_FORCE_DPI=144"} << true;
    // "physical" is a word and not a number of dots, so it sets no scale, unlike the 144 in the
    // row above.
    QTest::newRow("Wayland, the physical DPI forced")
        << wayland + QStringList{"QT_WAYLAND_FORCE_DPI=physical"} << false;
    QTest::newRow("Wayland, nothing set") << wayland << false;
    // The same font DPI counts on Wayland but not here: a platform that is neither X11 nor Wayland
    // takes no scale from the desktop.
    QTest::newRow("offscreen, QT_FONT_DPI=144")
        << QStringList{"QT_QPA_PLATFORM=offscreen", "QT_FONT_DPI=144"} << false;
}

void TestDesktopScale::font_dpi_sets_the_scale_on_either_platform()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, set);
    set_environment(environment);
    char name[] = "notes";
    char *argv[] = {name, nullptr};
    QCOMPARE(desktop_scale::set_by_desktop(1, argv), set);
}

void TestDesktopScale::a_wayland_session_asks_no_x_server()
{
    ListeningDisplay display;
    if (!display.listening())
        QSKIP("no X display socket could be made here");
    char name[] = "notes";
    char *argv[] = {name, nullptr};
    // On X11 the resources are read from the server, which here hangs up at once.
    set_environment({"XDG_SESSION_TYPE=x11", "DISPLAY=" + display.display()});
    // The answer is false because no resources could be read. This call mainly proves that the
    // socket notices a client, without which the unchanged count at the end would mean nothing.
    QVERIFY(!desktop_scale::set_by_desktop(1, argv));
    // xcb_connect returns once it has read the server's answer, here the hang-up, which comes
    // after the server counted the connection.
    QCOMPARE(display.connections.load(), 1);
    // DISPLAY still names the listening socket, so an attempt to reach the X server would raise
    // the count to 2.
    set_environment(
        {"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0", "DISPLAY=" + display.display()});
    QVERIFY(!desktop_scale::set_by_desktop(1, argv));
    QCOMPARE(display.connections.load(), 1);
}

// Only a QCoreApplication is created, so the test program loads no platform plugin and needs no
// display of its own.
QTEST_GUILESS_MAIN(TestDesktopScale)
#include "tst_desktop_scale.moc"
