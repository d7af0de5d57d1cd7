// Readable in every palette: a selected row's note reads like its id and date whether the list
// has the focus, lost it or sits in an inactive window; a hit's tint keeps its text readable;
// the focus frame and the over-limit counter stand out on a dark desktop. Judged on grabbed
// pixels under the program's own style.
#include "test_support.h"
#include "window/field/note_counter.h"
#include "window/notebook_app.h"
#include "window/style/focus_style.h"
#include "window/style/row_colours.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

namespace {

QPalette light_desktop()
{
    // As GNOME and KDE set it: an unfocused window's selection pale, its text dark.
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    palette.setColor(QPalette::Active, QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0xc6, 0xdc, 0xf5));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(0x24, 0x24, 0x24));
    return palette;
}

QPalette dark_desktop()
{
    // Fusion with dark colours, as qt5ct's "darker" scheme gives it: a deep blue highlight on a
    // grey window.
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x42, 0x42, 0x45));
    palette.setColor(QPalette::WindowText, QColor(0xdc, 0xdc, 0xdc));
    palette.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    palette.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x45));
    palette.setColor(QPalette::Text, QColor(0xdc, 0xdc, 0xdc));
    palette.setColor(QPalette::Button, QColor(0x42, 0x42, 0x45));
    palette.setColor(QPalette::ButtonText, QColor(0xdc, 0xdc, 0xdc));
    palette.setColor(QPalette::Highlight, QColor(0x12, 0x60, 0x8a));
    palette.setColor(QPalette::HighlightedText, QColor(0xf9, 0xf9, 0xf9));
    palette.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    return palette;
}

QPalette named_palette(const QString &name)
{
    if (name == "light desktop")
        return light_desktop();
    if (name == "dark")
        return dark_desktop();
    return QApplication::style()->standardPalette();
}

// What a grabbed cell shows: its ground (the commonest colour), how strongly its text stands
// out from it (the strongest pixel), and a solid patch of another colour (a hit's tint) with
// the strongest text pixel on it.
struct Cell
{
    QColor ground;
    double text = 1;
    QColor patch;
    double text_on_patch = 1;
};

Cell read_cell(const QImage &image, const QRect &rect)
{
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb ground = 0;
    QRgb patch = 0;
    int most = 0;
    int second = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            patch = ground;
            second = most;
            ground = it.key();
            most = it.value();
        } else if (it.value() > second) {
            patch = it.key();
            second = it.value();
        }
    }
    Cell cell;
    cell.ground = QColor(ground);
    QRect patch_box;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            cell.text = qMax(cell.text, row_colours::contrast(image.pixelColor(x, y), cell.ground));
            if (image.pixel(x, y) == patch)
                patch_box |= QRect(x, y, 1, 1);
        }
    }
    // A patch is a solid block of many pixels: a tint, not a shade of the glyphs' edges.
    if (second < 100)
        return cell;
    cell.patch = QColor(patch);
    for (int y = patch_box.top(); y <= patch_box.bottom(); ++y) {
        for (int x = patch_box.left(); x <= patch_box.right(); ++x)
            cell.text_on_patch =
                qMax(cell.text_on_patch, row_colours::contrast(image.pixelColor(x, y), cell.patch));
    }
    return cell;
}

} // namespace

class TestRowColours : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void selected_row_reads_alike_data();
    void selected_row_reads_alike();
    void hit_tint_keeps_its_text_readable_data();
    void hit_tint_keeps_its_text_readable();
    void focus_frame_stands_out_on_a_dark_desktop();
    void over_limit_counter_stands_out_data();
    void over_limit_counter_stands_out();
    void quiet_texts_read_easily_data();
    void quiet_texts_read_easily();

private:
    std::unique_ptr<test::TempNotebook> notebook;
    std::unique_ptr<NotebookApp> window;
    QPalette original_;
};

void TestRowColours::initTestCase()
{
    // The desktop's palette, as the platform theme gives it before anything is set.
    original_ = QApplication::palette();
    // The program's own style, as main sets it.
    QApplication::setStyle(new FocusStyle(QStringLiteral("fusion")));
}

void TestRowColours::cleanup()
{
    window.reset();
    notebook.reset();
    QApplication::setStyle(new FocusStyle(QStringLiteral("fusion")));
    QApplication::setPalette(original_);
}

void TestRowColours::selected_row_reads_alike_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("palette");
    QTest::addColumn<QString>("state");
    // The desktop's own palette is the platform theme's: run under KDE's (QT_QPA_PLATFORMTHEME=kde)
    // it is Plasma's colour scheme, whose inactive selection is nearly the page.
    for (const char *style : {"fusion", "Breeze", "Windows"}) {
        for (const char *palette : {"desktop's own", "style's", "light desktop", "dark"}) {
            for (const char *state : {"focused", "unfocused", "inactive window"})
                QTest::addRow("%s, %s, %s", style, palette, state) << style << palette << state;
        }
    }
}

void TestRowColours::selected_row_reads_alike()
{
    QFETCH(QString, style);
    QFETCH(QString, palette);
    QFETCH(QString, state);
    if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive))
        QSKIP("the style is not installed here");
    QApplication::setStyle(new FocusStyle(style));
    QApplication::setPalette(palette == "desktop's own" ? original_ : named_palette(palette));
    notebook = std::make_unique<test::TempNotebook>();
    window = std::make_unique<NotebookApp>(notebook->path());
    test::add_notes(*window, {"купить молоко и хлеб", "молоко уже дома", "позвонить маме"});
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));

    auto *table = test::table_of(*window);
    auto *search = test::search_input_of(*window);
    // A search, so the note cells are the hit painter's.
    search->setText("молоко");
    QCOMPARE(table->rowCount(), 2);
    table->setFocus(Qt::OtherFocusReason);
    table->selectRow(0);
    QWidget other;
    if (state == "unfocused") {
        search->setFocus(Qt::OtherFocusReason);
    } else if (state == "inactive window") {
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    const QImage image = table->viewport()->grab().toImage();
    const auto rect = [&](int column) {
        // Inside the cell's grid lines.
        return table->visualRect(table->model()->index(0, column)).adjusted(1, 1, -2, -2);
    };
    const Cell id = read_cell(image, rect(0));
    const Cell date = read_cell(image, rect(1));
    const Cell note = read_cell(image, rect(2));

    // One ground for the whole row (the current cell, the id's, may carry the style's own
    // shade), and the note's text as strong as its id's and date's.
    QCOMPARE(note.ground, date.ground);
    const double others = qMin(id.text, date.text);
    QVERIFY2(
        note.text >= qMin(3.0, others) && note.text >= others * 0.85,
        qPrintable(QString("note %1, id %2, date %3").arg(note.text).arg(id.text).arg(date.text)));
    // At 3:1 at least, where the palette gives its own cells that (Plasma's Breeze selection
    // has white on #3daee9, 2.5:1).
    QVERIFY2(note.text >= 3.0 || others < 3.0, qPrintable(QString::number(note.text)));
    // The hit's tint is there, set apart from its ground, and its text readable on it; in the
    // selected row and in the one below it, which is not selected.
    for (const Cell &cell :
         {note, read_cell(image,
                          table->visualRect(table->model()->index(1, 2)).adjusted(1, 1, -2, -2))}) {
        QVERIFY2(cell.patch.isValid(), "no tint under the hit");
        QVERIFY2(row_colours::contrast(cell.patch, cell.ground) >= 1.1,
                 qPrintable(cell.patch.name() + " on " + cell.ground.name()));
        QVERIFY2(cell.text_on_patch >= 3.0, qPrintable(QString::number(cell.text_on_patch)));
    }
}

void TestRowColours::hit_tint_keeps_its_text_readable_data()
{
    QTest::addColumn<QColor>("ground");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("highlight");

    QTest::newRow("light page") << QColor(Qt::white) << QColor(Qt::black)
                                << QColor(0x30, 0x8c, 0xc6);
    QTest::newRow("light selection")
        << QColor(0x30, 0x8c, 0xc6) << QColor(Qt::white) << QColor(0x30, 0x8c, 0xc6);
    QTest::newRow("pale selection, dark text")
        << QColor(0xc6, 0xdc, 0xf5) << QColor(0x24, 0x24, 0x24) << QColor(0xc6, 0xdc, 0xf5);
    QTest::newRow("dark page") << QColor(0x2a, 0x2a, 0x2a) << QColor(Qt::white)
                               << QColor(0x2a, 0x82, 0xda);
    QTest::newRow("dark selection")
        << QColor(0x2a, 0x82, 0xda) << QColor(Qt::white) << QColor(0x2a, 0x82, 0xda);
    // Plasma's Breeze colours in an inactive window: a selection nearly the page.
    QTest::newRow("a pale inactive highlight on a white page")
        << QColor(Qt::white) << QColor(0x23, 0x26, 0x29) << QColor(0xc2, 0xe0, 0xf5);
    QTest::newRow("a highlight equal to the page")
        << QColor(Qt::white) << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("a dark page, a highlight equal to it")
        << QColor(0x1b, 0x1e, 0x20) << QColor(0xfc, 0xfc, 0xfc) << QColor(0x1b, 0x1e, 0x20);
    QTest::newRow("a palette of poor contrast")
        << QColor(0x80, 0x80, 0x80) << QColor(0xa0, 0xa0, 0xa0) << QColor(0x90, 0x90, 0x90);
}

void TestRowColours::hit_tint_keeps_its_text_readable()
{
    QFETCH(QColor, ground);
    QFETCH(QColor, text);
    QFETCH(QColor, highlight);
    const QColor tint = row_colours::hit_tint(ground, text, highlight);
    const double needed = row_colours::contrast(text, ground) >= 4.5 ? 4.5 : 3.0;
    QVERIFY2(row_colours::contrast(tint, text) >= needed,
             qPrintable(tint.name() + " " + QString::number(row_colours::contrast(tint, text))));
    // Still a tint: set apart from the ground it lies on.
    QVERIFY2(row_colours::contrast(tint, ground) >= 1.1,
             qPrintable(tint.name() + " " + QString::number(row_colours::contrast(tint, ground))));
}

void TestRowColours::focus_frame_stands_out_on_a_dark_desktop()
{
    const QPalette dark = dark_desktop();
    QApplication::setPalette(dark);
    QWidget form;
    auto *field = new QLineEdit(&form);
    auto *button = new QPushButton(QStringLiteral("Удалить"), &form);
    field->move(10, 10);
    button->move(10, 50);
    form.resize(200, 100);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    field->setFocus(Qt::OtherFocusReason);
    const QImage plain = button->grab().toImage();
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button);
    const QImage framed = button->grab().toImage();

    // The frame: what keyboard focus added, judged against the window around the button.
    double strongest = 1;
    int changed = 0;
    for (int y = 0; y < framed.height(); ++y) {
        for (int x = 0; x < framed.width(); ++x) {
            if (framed.pixel(x, y) == plain.pixel(x, y))
                continue;
            ++changed;
            strongest = qMax(strongest, row_colours::contrast(framed.pixelColor(x, y),
                                                              dark.color(QPalette::Window)));
        }
    }
    QVERIFY(changed > framed.width());
    QVERIFY2(strongest >= 3.0, qPrintable(QString::number(strongest)));
}

void TestRowColours::over_limit_counter_stands_out_data()
{
    QTest::addColumn<QString>("palette");
    QTest::addColumn<bool>("focused");
    for (const char *palette : {"light desktop", "dark"}) {
        QTest::addRow("%s, field focused", palette) << palette << true;
        QTest::addRow("%s, field unfocused", palette) << palette << false;
    }
}

void TestRowColours::over_limit_counter_stands_out()
{
    QFETCH(QString, palette);
    QFETCH(bool, focused);
    QApplication::setPalette(named_palette(palette));
    notebook = std::make_unique<test::TempNotebook>();
    window = std::make_unique<NotebookApp>(notebook->path());
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto *field = test::note_input_of(*window);
    (focused ? static_cast<QWidget *>(field) : test::search_input_of(*window))
        ->setFocus(Qt::OtherFocusReason);
    field->setPlainText(QString("я").repeated(256));
    const auto *counter = field->findChild<NoteCounter *>();
    const Cell strip = read_cell(field->grab().toImage(), counter->area());
    // The strip continues the field's page, and the count over the limit stands out on it.
    QCOMPARE(strip.ground, field->viewport()->palette().color(QPalette::Base));
    QVERIFY2(strip.text >= 3.0, qPrintable(QString::number(strip.text)));
}

void TestRowColours::quiet_texts_read_easily_data()
{
    QTest::addColumn<QString>("palette");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("focused");
    for (const char *palette : {"platform", "light desktop", "dark"}) {
        for (const char *text : {"counter", "counter past the limit", "empty list"}) {
            QTest::addRow("%s: %s, focused", palette, text) << palette << text << true;
            QTest::addRow("%s: %s, unfocused", palette, text) << palette << text << false;
        }
    }
}

void TestRowColours::quiet_texts_read_easily()
{
    // Small, secondary texts, but texts to read: 4.5:1 against what they are drawn on.
    QFETCH(QString, palette);
    QFETCH(QString, text);
    QFETCH(bool, focused);
    QApplication::setPalette(named_palette(palette));
    notebook = std::make_unique<test::TempNotebook>();
    window = std::make_unique<NotebookApp>(notebook->path());
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // The focus on the widget the text is drawn on, or elsewhere in the window.
    QWidget *drawn_on = text == "empty list" ? static_cast<QWidget *>(test::table_of(*window))
                                             : test::note_input_of(*window);
    (focused ? drawn_on : static_cast<QWidget *>(test::search_input_of(*window)))
        ->setFocus(Qt::OtherFocusReason);
    Cell cell;
    if (text == "empty list") {
        QWidget *viewport = test::table_of(*window)->viewport();
        const QImage image = viewport->grab().toImage();
        cell = read_cell(image, image.rect());
        QCOMPARE(cell.ground, viewport->palette().color(QPalette::Base));
    } else {
        auto *field = test::note_input_of(*window);
        field->setPlainText(QString("я").repeated(text == "counter" ? 200 : 256));
        const auto *counter = field->findChild<NoteCounter *>();
        cell = read_cell(field->grab().toImage(), counter->area());
        QCOMPARE(cell.ground, field->viewport()->palette().color(QPalette::Base));
    }
    QVERIFY2(cell.text >= 4.5, qPrintable(QString::number(cell.text)));
}

QTEST_MAIN(TestRowColours)
#include "tst_row_colours.moc"
