// Pastes and drops from another X client, on a real X server: tests/e2e/selection_owner offers
// the text, exactly sized, through INCR of any declared size, slowly, stopping partway or never
// answering, on the clipboard, on the middle button's selection or as a drag's source. Each
// way of pasting into each field keeps what was typed unless the text came whole, and says why
// when it didn't. Run by run-x11-paste, which starts the X server.
#include "paste_driver.h"
#include "test_support.h"
#include "window/field/paste_guard.h"
#include "window/notebook_app.h"
#include "window/status/status_line.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>

using namespace paste_driver;
using test::ModalAnswerer;

namespace {

// A long long, so that the sizes built from it don't overflow an int: 2150 * megabyte is
// 2,254,438,400, past 2,147,483,647.
constexpr long long megabyte = 1024 * 1024;

} // namespace

// Lets the data tables keep an Outcome in a QVariant for addColumn and QFETCH; the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Outcome)

class TestX11Paste : public QObject, test::WindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init and cleanup around each data row, not once for each test function.
    void init();
    void cleanup();

    void a_paste_from_another_program_data();
    void a_paste_from_another_program();
    void a_drop_from_another_program_data();
    void a_drop_from_another_program();
    void the_programs_own_copy_data();
    void the_programs_own_copy();

private:
    // Starts the other program with arguments; false unless it said it is ready.
    bool offer(const QStringList &arguments);

    QString owner_path;
    // One object serves all the rows. A QProcess can't be started again while it runs, so cleanup
    // has to end it before the next row.
    QProcess owner;
};

void TestX11Paste::initTestCase()
{
    // A failure here keeps Qt Test from running any of the test functions.
    owner_path = qEnvironmentVariable("SELECTION_OWNER");
    QVERIFY2(!owner_path.isEmpty(), "SELECTION_OWNER names tests/e2e/selection_owner");
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
}

void TestX11Paste::init()
{
    QVERIFY(open_window({"купить молоко"}));
}

void TestX11Paste::cleanup()
{
    // The owner may otherwise hold the selection for up to a minute, into the next rows. The wait
    // lets QProcess see the end, so that it can start again; where no owner was started, both
    // calls return at once.
    owner.kill();
    owner.waitForFinished();
    close_window();
}

bool TestX11Paste::offer(const QStringList &arguments)
{
    // The owner's errors show in the test's own output, while its standard output stays readable
    // here for the word it prints.
    owner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    owner.start(owner_path, arguments);
    if (!owner.waitForStarted())
        return false;
    // It prints its word once it owns the selection.
    while (!owner.canReadLine())
        if (!owner.waitForReadyRead(30000))
            return false;
    // Only a whole line is read, so a word that comes in pieces isn't misjudged. An owner that
    // exits without printing makes waitForReadyRead fail, and the result is false.
    return owner.readLine().trimmed() == "ready";
}

void TestX11Paste::a_paste_from_another_program_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("text");

    const QString note = QStringLiteral("Купить хлеба к ужину");
    // 131,072 Cyrillic letters: 256 KB exactly, within the bound, but past the search field's
    // 32,767 characters.
    const QString letters = QString(131072, QChar(0x044f));
    struct Offer
    {
        const char *name;
        // What follows the selection's name on the owner's command line: the mode, then the size
        // and the announced size, or the text.
        QStringList arguments;
        Outcome outcome;
    };
    // Some rows differ in how the size can be known. 4 GB at 1 KB/s would take years of seconds to
    // count, so only its announcement can show it too large in time; 1 MB announcing 1 KB shows it
    // only by the bytes that come. 64 KB at 1 KB/s also announces 1 KB and needs about a minute,
    // so it ends as unanswered. The 1.9 GB and 2.1 GB rows lie on either side of the signed 32-bit
    // limit, and 4294967295 is the most that INCR's 32-bit announcement holds.
    const QList<Offer> offers = {
        {"a note", {"exact", "--text", note}, Outcome::pasted},
        {"a note, INCR", {"incr", "--text", note}, Outcome::pasted},
        {"1 MB", {"exact", QString::number(megabyte)}, Outcome::too_large},
        {"300 MB, INCR", {"incr", QString::number(300 * megabyte)}, Outcome::too_large},
        {"1 GB, INCR", {"incr", QString::number(1024 * megabyte)}, Outcome::too_large},
        {"1.9 GB, INCR", {"incr", QString::number(1946 * megabyte)}, Outcome::too_large},
        {"2.1 GB, INCR", {"incr", QString::number(2150 * megabyte)}, Outcome::too_large},
        {"4 GB, INCR", {"incr", "4294967295"}, Outcome::too_large},
        {"1 MB, INCR announcing 1 KB",
         {"incr", QString::number(megabyte), "1024"},
         Outcome::too_large},
        {"4 GB at 1 KB/s", {"slow", "4294967295"}, Outcome::too_large},
        {"64 KB at 1 KB/s", {"slow", QString::number(64 * 1024), "1024"}, Outcome::told},
        {"stops partway", {"stop", QString::number(200 * 1024), "1024"}, Outcome::told},
        {"never answers", {"silent"}, Outcome::told},
    };
    for (const char *field : {"note", "search"}) {
        for (const char *way : {"Ctrl+V", "Shift+Insert", "menu", "middle button"}) {
            // Made a QByteArray to compare the characters; two const char pointers would compare
            // as addresses.
            const char *selection = QByteArray(way) == "middle button" ? "PRIMARY" : "CLIPBOARD";
            for (const Offer &offer : offers)
                QTest::addRow("%s, %s, %s", field, way, offer.name)
                    << field << way << (QStringList{selection} + offer.arguments) << offer.outcome
                    << (offer.arguments.contains("--text") ? note : QString());
            // Apart from the offers because its outcome depends on the field. Linux usually limits
            // one argument to 128 KB, so the owner gets a single letter and repeats it 131,072
            // times; --repeat multiplies the text read so far and so has to follow --text.
            QTest::addRow("%s, %s, 131,072 Cyrillic letters", field, way)
                << field << way << QStringList{selection,  "exact",
                                               "--text",   QString(QChar(0x044f)),
                                               "--repeat", QString::number(letters.size())}
                << (QByteArray(field) == "search" ? Outcome::too_long : Outcome::pasted) << letters;
        }
    }
}

void TestX11Paste::a_paste_from_another_program()
{
    QFETCH(QString, field);
    QFETCH(QString, way);
    QFETCH(QStringList, offered);
    QFETCH(Outcome, outcome);
    QFETCH(QString, text);
    QWidget *target = typed_into(*window, field);
    QVERIFY(offer(offered));

    // The answer is arranged before the paste, because the box has to open and close inside
    // paste(): the checks follow it with no turn of the event loop between.
    ModalAnswerer dialogs;
    if (outcome == Outcome::too_large || outcome == Outcome::too_long)
        dialogs.then(ModalAnswerer::click(QMessageBox::Ok));
    QElapsedTimer held;
    held.start();
    paste(target, way);
    // The time is only logged; no duration fails the row.
    qInfo("the window was held %lld ms", held.elapsed());
    QVERIFY(dialogs.all_answered());
    check(*window, target, outcome, text, dialogs);
}

void TestX11Paste::a_drop_from_another_program_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("text");
    const QString note = QStringLiteral("Купить хлеба к ужину");
    for (const char *field : {"note", "search"}) {
        QTest::addRow("%s, a note", field)
            << field << QStringList{"exact", "--text", note} << Outcome::pasted << note;
        QTest::addRow("%s, 300 MB", field)
            << field << QStringList{"incr", QString::number(300 * megabyte)} << Outcome::too_large
            << QString();
        QTest::addRow("%s, never answers", field)
            << field << QStringList{"silent"} << Outcome::told << QString();
    }
}

void TestX11Paste::a_drop_from_another_program()
{
    QFETCH(QString, field);
    QFETCH(QStringList, offered);
    QFETCH(Outcome, outcome);
    QFETCH(QString, text);
    QWidget *target = typed_into(*window, field);
    // Dropped at the end of what was typed.
    if (auto *line = qobject_cast<QLineEdit *>(target))
        line->setAlignment(Qt::AlignRight);
    // A drop on a QTextEdit lands on its viewport, so the point is measured there.
    QWidget *surface = target;
    if (auto *edit = qobject_cast<QTextEdit *>(target)) {
        surface = edit->viewport();
        edit->moveCursor(QTextCursor::End);
    }
    // Four pixels in from the right edge and halfway down: (296, 12) on a surface of 300 by 24. It
    // is given in global coordinates because XdndPosition carries the root window's.
    const QPoint at = surface->mapToGlobal(QPoint(surface->width() - 4, surface->height() / 2));

    ModalAnswerer dialogs;
    if (outcome == Outcome::too_large)
        dialogs.then(ModalAnswerer::click(QMessageBox::Ok));
    // Not offer(), which blocks without running the event loop: the owner prints its word only
    // after this window has answered the drag's position. "drag" merely fills the selection's
    // place, since the owner takes XdndSelection for every drag. The target is the top-level
    // window, not the field.
    owner.start(owner_path, QStringList{"drag"} + offered +
                                QStringList{"--drag", QString::number(window->winId()),
                                            QString::number(at.x()), QString::number(at.y())});
    QVERIFY(owner.waitForStarted());
    // The drag comes through the event loop: its enter, position and drop.
    QTRY_VERIFY_WITH_TIMEOUT(owner.canReadLine(), 30000);
    // The owner prints "refused" instead when the window doesn't accept the drag at that point.
    QCOMPARE(owner.readLine().trimmed(), QByteArray("ready"));
    const auto *status = window->statusBar()->findChild<StatusLine *>();
    // "ready" means that the drop was sent, not that the field has handled it, so each outcome is
    // waited for before check() looks once.
    switch (outcome) {
    case Outcome::pasted:
        QTRY_COMPARE_WITH_TIMEOUT(text_of(target), "typed" + text, 30000);
        break;
    case Outcome::too_large:
    case Outcome::too_long:
        // A box must have been seen as well, so that the wait can't end on the state of the
        // answers alone.
        QTRY_VERIFY_WITH_TIMEOUT(dialogs.all_answered() && !dialogs.seen.empty(), 30000);
        break;
    case Outcome::told:
        QTRY_COMPARE_WITH_TIMEOUT(status->message(), paste_guard::unanswered_text(), 30000);
        break;
    }
    check(*window, target, outcome, text, dialogs);
}

void TestX11Paste::the_programs_own_copy_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("way");
    for (const char *field : {"note", "search"})
        for (const char *way : {"Ctrl+V", "menu", "middle button"})
            QTest::addRow("%s, %s", field, way) << field << way;
}

// What the program itself copied (a note, with Ctrl+C in the list) is its own to paste: no
// question to the X server, which would wait for the program's own answer.
void TestX11Paste::the_programs_own_copy()
{
    QFETCH(QString, field);
    QFETCH(QString, way);
    QWidget *target = typed_into(*window, field);
    const QString note = QStringLiteral("купить молоко");
    // Both selections get the note, since the middle button pastes from the second one.
    QGuiApplication::clipboard()->setText(note, QClipboard::Clipboard);
    QGuiApplication::clipboard()->setText(note, QClipboard::Selection);
    QTRY_VERIFY(QGuiApplication::clipboard()->ownsClipboard());
    ModalAnswerer dialogs;
    QElapsedTimer held;
    held.start();
    paste(target, way);
    qInfo("the window was held %lld ms", held.elapsed());
    // The text expected is "typedкупить молоко", with no box shown.
    check(*window, target, Outcome::pasted, note, dialogs);
}

QTEST_MAIN(TestX11Paste)
#include "tst_x11_paste.moc"
