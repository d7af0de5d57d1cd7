// Focus that shows at a glance: a button reached by keyboard gets a frame that the plain style
// does not draw, and a list's selection is drawn differently with and without the focus.
#include "window/style/focus_style.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

int differing_pixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

// How far apart two colours are, in steps of 0 to 255 summed over red, green and blue.
int distance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// A small form: a field, a button and a list with its first row selected.
struct Form
{
    explicit Form(QStyle *style)
    {
        auto *layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        button = new QPushButton(QStringLiteral("Редактировать"), &window);
        table = new QTableWidget(2, 1, &window);
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("заметка")));
        table->setItem(1, 0, new QTableWidgetItem(QStringLiteral("другая")));
        table->setSelectionBehavior(QTableWidget::SelectRows);
        table->selectRow(0);
        layout->addWidget(field);
        layout->addWidget(button);
        layout->addWidget(table);
        for (QWidget *widget : {static_cast<QWidget *>(&window), static_cast<QWidget *>(field),
                                static_cast<QWidget *>(button), static_cast<QWidget *>(table)})
            widget->setStyle(style);
        window.resize(300, 300);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    QWidget window;
    QLineEdit *field;
    QPushButton *button;
    QTableWidget *table;
};

} // namespace

class TestFocusStyle : public QObject
{
    Q_OBJECT

private slots:
    void focused_button_has_a_strong_frame();
    void selection_shows_whether_the_list_has_focus_data();
    void selection_shows_whether_the_list_has_focus();
};

void TestFocusStyle::focused_button_has_a_strong_frame()
{
    // The same button, focused from the keyboard, under the plain style and under ours.
    QImage shots[2];
    FocusStyle focus_style(QStringLiteral("fusion"));
    QProxyStyle plain_style(QStringLiteral("fusion"));
    QStyle *styles[2] = {&plain_style, &focus_style};
    for (int i = 0; i < 2; ++i) {
        Form form(styles[i]);
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(form.field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.button);
        shots[i] = form.button->grab().toImage();
    }
    // A frame of two pixels around the button, not a speck.
    const int frame = 2 * (shots[0].width() + shots[0].height());
    QVERIFY2(differing_pixels(shots[0], shots[1]) >= frame,
             qPrintable(QString::number(differing_pixels(shots[0], shots[1]))));
}

void TestFocusStyle::selection_shows_whether_the_list_has_focus_data()
{
    QTest::addColumn<bool>("ours");
    QTest::newRow("plain style: the same") << false;
    QTest::newRow("focus style: different") << true;
}

void TestFocusStyle::selection_shows_whether_the_list_has_focus()
{
    QFETCH(bool, ours);
    FocusStyle focus_style(QStringLiteral("fusion"));
    QProxyStyle plain_style(QStringLiteral("fusion"));
    Form form(ours ? static_cast<QStyle *>(&focus_style) : &plain_style);
    QVERIFY(QTest::qWaitForWindowActive(&form.window));

    const QRect cell = form.table->visualItemRect(form.table->item(0, 0));
    const QPoint probe = cell.topLeft() + QPoint(cell.width() - 12, cell.height() / 2);
    form.table->setFocus(Qt::OtherFocusReason);
    const QColor focused = form.table->viewport()->grab().toImage().pixelColor(probe);
    form.field->setFocus(Qt::OtherFocusReason);
    const QColor unfocused = form.table->viewport()->grab().toImage().pixelColor(probe);

    // Fusion shades the focused selection a step apart, which no one sees; ours is plain.
    QCOMPARE(distance(focused, unfocused) > 60, ours);
    if (ours) {
        // Still a selection: neither the page's colour nor the unselected row's.
        const QRect other = form.table->visualItemRect(form.table->item(1, 0));
        const QColor row = form.table->viewport()->grab().toImage().pixelColor(
            other.topLeft() + QPoint(other.width() - 12, other.height() / 2));
        QVERIFY(distance(unfocused, row) > 60);
    }
}

QTEST_MAIN(TestFocusStyle)
#include "tst_focus_style.moc"
