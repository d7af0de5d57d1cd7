// Pastes from wl-copy on a real Wayland compositor: a short text arrives whole and 2 GB, made by
// a pipe as wl-copy takes it, is refused with the box, from the clipboard (Ctrl+V, Shift+Insert,
// the menu) and from the middle button's selection, into both fields. Run by run-wayland inside
// its headless sway.
#include "paste_driver.h"
#include "test_support.h"
#include "window/notebook_app.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTest>

using namespace paste_driver;
using test::ModalAnswerer;

Q_DECLARE_METATYPE(Outcome)

class TestWaylandPaste : public QObject, test::WindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void a_paste_from_wl_copy_data();
    void a_paste_from_wl_copy();
};

namespace {

// Has wl-copy offer the output of a shell pipeline, on the middle button's selection when
// primary is set; false unless wl-copy took it.
bool offer(const QString &pipeline, bool primary)
{
    QProcess copy;
    copy.setProcessChannelMode(QProcess::ForwardedChannels);
    copy.start("sh", {"-c", pipeline + " | wl-copy" + (primary ? " --primary" : "")});
    // wl-copy reads the whole pipe, then leaves a process of its own to serve the offer.
    return copy.waitForFinished(120000) && copy.exitCode() == 0;
}

QClipboard::Mode mode_of(const QString &way)
{
    return way == "middle button" ? QClipboard::Selection : QClipboard::Clipboard;
}

} // namespace

void TestWaylandPaste::initTestCase()
{
    QVERIFY(QGuiApplication::platformName().startsWith("wayland"));
}

void TestWaylandPaste::init()
{
    QVERIFY(open_window({"купить молоко"}));
}

void TestWaylandPaste::cleanup()
{
    QProcess::execute("wl-copy", {"--clear"});
    QProcess::execute("wl-copy", {"--primary", "--clear"});
    // The next case's offer is told apart from this one's only once Qt has heard of the clear.
    QClipboard *clipboard = QGuiApplication::clipboard();
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection})
        QTRY_VERIFY_WITH_TIMEOUT(!clipboard->mimeData(mode) ||
                                     !clipboard->mimeData(mode)->hasFormat("text/plain"),
                                 30000);
    close_window();
}

void TestWaylandPaste::a_paste_from_wl_copy_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("pipeline");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("text");
    for (const char *field : {"note", "search"}) {
        for (const char *way : {"Ctrl+V", "Shift+Insert", "menu", "middle button"}) {
            QTest::addRow("%s, %s, a note", field, way)
                << field << way << "printf %s 'Купить хлеба к ужину'" << Outcome::pasted
                << QString("Купить хлеба к ужину");
            QTest::addRow("%s, %s, 2 GB", field, way)
                << field << way << "head -c 2G /dev/zero | tr '\\0' x" << Outcome::too_large
                << QString();
        }
    }
}

void TestWaylandPaste::a_paste_from_wl_copy()
{
    QFETCH(QString, field);
    QFETCH(QString, way);
    QFETCH(QString, pipeline);
    QFETCH(Outcome, outcome);
    QFETCH(QString, text);
    QWidget *target = typed_into(*window, field);
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QClipboard::Mode mode = mode_of(way);
    QVERIFY(offer(pipeline, mode == QClipboard::Selection));
    // Qt hears of the new offer from the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(
        clipboard->mimeData(mode) && clipboard->mimeData(mode)->hasFormat("text/plain"), 30000);

    ModalAnswerer dialogs;
    if (outcome == Outcome::too_large)
        dialogs.then(ModalAnswerer::click(QMessageBox::Ok));
    paste(target, way);
    QVERIFY(dialogs.all_answered());
    check(*window, target, outcome, text, dialogs);
}

QTEST_MAIN(TestWaylandPaste)
#include "tst_wayland_paste.moc"
