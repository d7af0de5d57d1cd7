// A paste or drop of any size keeps the window: text far larger than a note is refused with a
// warning before Qt makes a string of it, and the field keeps what it held. The clipboard here
// offers 2 GB without holding them: its bytes are pages the system maps only when read.
#include "e2e/paste_driver.h"
#include "notebook/note_text.h"
#include "test_support.h"
#include "window/notebook_app.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <sys/mman.h>

using test::ModalAnswerer;

namespace {

// Text of size bytes that costs no memory: whoever made a string of it would need 4 GB.
class HugeText : public QMimeData
{
public:
    explicit HugeText(int size) : size_(size)
    {
        bytes_ = mmap(nullptr, std::size_t(size), PROT_READ,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    }
    ~HugeText() override
    {
        if (bytes_ != MAP_FAILED)
            munmap(bytes_, std::size_t(size_));
    }
    bool mapped() const { return bytes_ != MAP_FAILED; }

    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString &format) const override
    {
        return format == QLatin1String("text/plain");
    }

protected:
    QVariant retrieveData(const QString &format, QVariant::Type) const override
    {
        if (format != QLatin1String("text/plain"))
            return {};
        return QByteArray::fromRawData(static_cast<const char *>(bytes_), size_);
    }

private:
    int size_;
    void *bytes_;
};

const QString refusal =
    QStringLiteral("Вставляемый текст слишком велик (больше 256 КБ), поле оставлено как было!");

} // namespace

class TestPaste : public QObject, test::WindowSuite
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void far_too_large_a_paste_is_refused_data();
    void far_too_large_a_paste_is_refused();
    void a_paste_within_the_bound_arrives_data();
    void a_paste_within_the_bound_arrives();

private:
    QWidget *field_named(const QString &name) const;
    QString text_of(QWidget *field) const;
    // Pastes or drops source into field the way named.
    void bring(QWidget *field, const QString &way, QMimeData *source);
};

void TestPaste::init()
{
    QVERIFY(open_window({"купить молоко"}));
}

void TestPaste::cleanup()
{
    QApplication::clipboard()->clear();
    close_window();
}

QWidget *TestPaste::field_named(const QString &name) const
{
    if (name == "note")
        return test::note_input_of(*window);
    return test::search_input_of(*window);
}

QString TestPaste::text_of(QWidget *field) const
{
    if (auto *edit = qobject_cast<QTextEdit *>(field))
        return edit->toPlainText();
    return static_cast<QLineEdit *>(field)->text();
}

void TestPaste::bring(QWidget *field, const QString &way, QMimeData *source)
{
    field->setFocus(Qt::OtherFocusReason);
    if (way == "drop") {
        const QPoint at = field->rect().center();
        QWidget *target = field;
        if (auto *edit = qobject_cast<QTextEdit *>(field))
            target = edit->viewport();
        QDragEnterEvent enter(at, Qt::CopyAction, source, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::CopyAction, source, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        delete source;
        return;
    }
    QApplication::clipboard()->setMimeData(source);
    paste_driver::paste(field, way);
}

void TestPaste::far_too_large_a_paste_is_refused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("size");
    for (const char *field : {"note", "search"}) {
        for (const char *way : {"Ctrl+V", "Shift+Insert", "menu", "drop"}) {
            QTest::addRow("%s, %s, 2 GB", field, way) << field << way << 2147483647;
            QTest::addRow("%s, %s, just past the bound", field, way)
                << field << way << note_text::largest_paste + 1;
        }
    }
}

void TestPaste::far_too_large_a_paste_is_refused()
{
    QFETCH(QString, field);
    QFETCH(QString, way);
    QFETCH(int, size);
    QWidget *target = field_named(field);
    QTest::keyClicks(target, "typed");
    auto *source = new HugeText(size);
    QVERIFY(source->mapped());

    ModalAnswerer dialogs;
    dialogs.then(ModalAnswerer::click(QMessageBox::Ok));
    bring(target, way, source);
    QVERIFY(dialogs.all_answered());
    QCOMPARE(dialogs.seen.size(), std::size_t(1));
    QCOMPARE(dialogs.seen[0].title, QString("Ошибка"));
    QCOMPARE(dialogs.seen[0].text, refusal);
    QCOMPARE(text_of(target), QString("typed"));
    // The list follows the search field's text, which the refusal left as it was.
    QCOMPARE(test::table_of(*window)->rowCount(), field == "search" ? 0 : 1);
}

void TestPaste::a_paste_within_the_bound_arrives_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("text");
    // Longer than a note: the field takes it, and the counter says how much too long it is.
    const QString long_text = QString("молоко ").repeated(60);
    for (const char *way : {"Ctrl+V", "Shift+Insert", "menu", "drop"}) {
        QTest::addRow("note, %s", way) << "note" << way << long_text;
        QTest::addRow("search, %s", way) << "search" << way << "молоко";
    }
}

void TestPaste::a_paste_within_the_bound_arrives()
{
    QFETCH(QString, field);
    QFETCH(QString, way);
    QFETCH(QString, text);
    QWidget *target = field_named(field);
    auto *source = new QMimeData;
    source->setText(text);
    ModalAnswerer dialogs;
    bring(target, way, source);
    QVERIFY(dialogs.seen.empty());
    QCOMPARE(text_of(target), text);
    if (field == "search")
        QCOMPARE(test::table_of(*window)->rowCount(), 1);
}

QTEST_MAIN(TestPaste)
#include "tst_paste.moc"
