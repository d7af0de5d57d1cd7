// The list as a screen reader sees it: which object reports the focus, that the list can take
// it, that headers and cells read as the table shows them, and that the cells follow the notes
// as the list changes. Offscreen, no screen reader listens and the view sends no events: the
// events' path is in tests/e2e (run-a11y, run-screen-reader).
#include "notebook/note_text.h"
#include "test_support.h"
#include "window/list/list_accessible.h"
#include "window/notebook_app.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>

class TestListAccessible : public QObject, test::WindowSuite
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void only_the_focus_reports_focus();
    void headers_and_cells_read_as_shown();
    void cells_follow_the_list_data();
    void cells_follow_the_list();

private:
    QTableWidget *table() const { return test::table_of(*window); }
    QAccessibleInterface *list() const { return QAccessible::queryAccessibleInterface(table()); }
    // A cell's text as a screen reader hears it: the id as a number, the date in words.
    QString spoken(int row, int column) const
    {
        const QString text = table()->item(row, column)->text();
        return column == 0 ? "номер " + text : column == 1 ? note_text::spoken_date(text) : text;
    }
    QAccessibleTableInterface *cells() const { return list()->tableInterface(); }
    // A row is read the note first, then its date, then its number: the shown order reversed.
    int shown(int read_column) const { return table()->columnCount() - 1 - read_column; }
    // Every cell's name and place, as a screen reader would read them now.
    void check_every_cell()
    {
        QCOMPARE(cells()->rowCount(), table()->rowCount());
        QCOMPARE(cells()->columnCount(), table()->columnCount());
        for (int row = 0; row < table()->rowCount(); ++row) {
            for (int column = 0; column < table()->columnCount(); ++column) {
                QAccessibleInterface *cell = cells()->cellAt(row, column);
                QVERIFY(cell && cell->isValid());
                QCOMPARE(cell->text(QAccessible::Name), spoken(row, shown(column)));
                QCOMPARE(cell->parent(), list());
                QCOMPARE(list()->child(list()->indexOfChild(cell)), cell);
                QAccessibleTableCellInterface *place = cell->tableCellInterface();
                QCOMPARE(place->rowIndex(), row);
                QCOMPARE(place->columnIndex(), column);
            }
        }
    }
};

void TestListAccessible::init()
{
    QVERIFY(open_window({"купить молоко", "позвонить маме", "третья"}));
}

void TestListAccessible::cleanup()
{
    close_window();
}

void TestListAccessible::only_the_focus_reports_focus()
{
    QVERIFY(dynamic_cast<ListAccessible *>(list()));
    table()->setCurrentCell(1, 2);
    const auto focused_cells = [&] {
        int focused = 0;
        for (int row = 0; row < table()->rowCount(); ++row)
            for (int column = 0; column < table()->columnCount(); ++column)
                focused += cells()->cellAt(row, column)->state().focused ? 1 : 0;
        return focused;
    };

    // The search field has the focus: no cell says it has.
    QLineEdit *search = test::search_input_of(*window);
    search->setFocus();
    QVERIFY(search->hasFocus());
    QCOMPARE(focused_cells(), 0);
    QVERIFY(list()->state().focusable);
    QVERIFY(!list()->state().focused);
    QCOMPARE(list()->focusChild(), nullptr);

    // In the list: the list, and of its cells only the current one.
    table()->setFocus();
    QVERIFY(table()->hasFocus());
    QVERIFY(list()->state().focusable);
    QVERIFY(list()->state().focused);
    QCOMPARE(focused_cells(), 1);
    QVERIFY(cells()->cellAt(1, shown(2))->state().focused);
    QCOMPARE(list()->focusChild(), cells()->cellAt(1, shown(2)));
}

void TestListAccessible::headers_and_cells_read_as_shown()
{
    check_every_cell();
    for (int column = 0; column < table()->columnCount(); ++column) {
        const QList<QAccessibleInterface *> headers =
            cells()->cellAt(0, column)->tableCellInterface()->columnHeaderCells();
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers.front()->role(), QAccessible::ColumnHeader);
        QCOMPARE(headers.front()->text(QAccessible::Name),
                 table()->horizontalHeaderItem(shown(column))->text());
        QCOMPARE(cells()->columnDescription(column),
                 table()->horizontalHeaderItem(shown(column))->text());
    }
    const QList<QAccessibleInterface *> row_header =
        cells()->cellAt(2, 0)->tableCellInterface()->rowHeaderCells();
    QCOMPARE(row_header.size(), 1);
    QCOMPARE(row_header.front()->role(), QAccessible::RowHeader);
    // Said as a row's number, never a bare one like the note's id.
    QCOMPARE(row_header.front()->text(QAccessible::Name), QStringLiteral("строка 3"));
    // A point on a cell finds that cell.
    const QRect second = table()->visualRect(table()->model()->index(1, 2));
    const QPoint centre = table()->viewport()->mapToGlobal(second.center());
    QCOMPARE(list()->childAt(centre.x(), centre.y()), cells()->cellAt(1, shown(2)));
    QCOMPARE(cells()->cellAt(1, shown(2))->rect().center(), centre);
}

void TestListAccessible::cells_follow_the_list_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a note added") << "add";
    QTest::newRow("a note deleted") << "delete";
    QTest::newRow("a search narrows the list") << "search";
    QTest::newRow("a search finds nothing") << "nothing";
}

void TestListAccessible::cells_follow_the_list()
{
    QFETCH(QString, change);
    // Every cell read once, as a screen reader that caches them has.
    check_every_cell();
    QVector<QAccessible::Id> read;
    for (int row = 0; row < table()->rowCount(); ++row)
        for (int column = 0; column < table()->columnCount(); ++column)
            read << QAccessible::uniqueId(cells()->cellAt(row, column));

    if (change == "add") {
        test::add_notes(*window, {"четвёртая"});
    } else if (change == "delete") {
        table()->setFocus();
        table()->selectRow(0);
        test::ModalAnswerer answerer;
        answerer.then(test::ModalAnswerer::click(QMessageBox::Yes));
        QTest::keyClick(table(), Qt::Key_Delete);
        QVERIFY(answerer.all_answered());
    } else {
        test::type_text(test::search_input_of(*window), change == "search" ? "молоко" : "зебра");
    }
    check_every_cell();
    // A cell read before is still a cell of the list, where its note now stands, or it says it
    // is gone: never a stale object.
    for (const QAccessible::Id id : read) {
        QAccessibleInterface *cell = QAccessible::accessibleInterface(id);
        if (cell && cell->isValid())
            QCOMPARE(cell->text(QAccessible::Name),
                     spoken(cell->tableCellInterface()->rowIndex(),
                            shown(cell->tableCellInterface()->columnIndex())));
    }
}

QTEST_MAIN(TestListAccessible)
#include "tst_list_accessible.moc"
