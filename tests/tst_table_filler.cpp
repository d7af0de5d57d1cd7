// Filling the note table with items kept from removed rows: the table must read exactly as one
// filled without keeping anything (cells, selection, current cell), the items must really be
// reused, and no more of them kept than the bound allows.
#include "window/table_filler.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTableWidget>
#include <QTest>

#include <set>

namespace {

db::NoteRows notes(int count, const QString &tag)
{
    db::NoteRows rows;
    for (int i = 0; i < count; ++i)
        rows.append({1000 - i, QString("2026-01-%1 10:00:00").arg(i % 28 + 1, 2, 10, QChar('0')),
                        QString("%1 заметка %2").arg(tag).arg(i)});
    return rows;
}

// Everything a user can see of the table: every cell's text, selected rows, the current cell.
QStringList state_of(const QTableWidget &table)
{
    QStringList state;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column) {
            const QTableWidgetItem *item = table.item(row, column);
            cells << (item ? item->text() : QStringLiteral("<none>"));
        }
        if (table.selectionModel()->isRowSelected(row, QModelIndex()))
            cells << QStringLiteral("selected");
        state << cells.join('|');
    }
    state << QString("current %1,%2").arg(table.currentRow()).arg(table.currentColumn());
    return state;
}

QTableWidget *new_table()
{
    auto *table = new QTableWidget(0, 3);
    table->setSelectionBehavior(QTableWidget::SelectRows);
    return table;
}

} // namespace

class TestTableFiller : public QObject
{
    Q_OBJECT

private slots:
    void reads_as_a_fill_without_reuse_data();
    void reads_as_a_fill_without_reuse();
    void removed_rows_items_are_reused();
    void spare_items_are_bounded();
};

void TestTableFiller::reads_as_a_fill_without_reuse_data()
{
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<int>("selected_row");

    QTest::newRow("shrink, grow") << QList<int>{8, 3, 8} << 1;
    QTest::newRow("shrink past the selection, grow") << QList<int>{8, 3, 10} << 6;
    QTest::newRow("to nothing and back") << QList<int>{6, 0, 6} << 2;
    QTest::newRow("grow beyond the spare items") << QList<int>{5, 2, 12} << 4;
    QTest::newRow("same size") << QList<int>{4, 4, 4} << 3;
    QTest::newRow("many steps") << QList<int>{9, 7, 1, 5, 2, 9} << 0;
}

void TestTableFiller::reads_as_a_fill_without_reuse()
{
    QFETCH(QList<int>, counts);
    QFETCH(int, selected_row);

    // The same fills, and the same selection made after the first, on a table that keeps
    // nothing (bound 0) and on one that keeps every removed item.
    std::unique_ptr<QTableWidget> plain(new_table());
    std::unique_ptr<QTableWidget> reusing(new_table());
    TableFiller plain_filler(plain.get(), 0);
    TableFiller reusing_filler(reusing.get());
    int step = 0;
    for (const int count : counts) {
        const QString tag = QString("шаг %1").arg(step++);
        plain_filler.fill(notes(count, tag));
        reusing_filler.fill(notes(count, tag));
        if (step == 1) {
            plain->selectRow(selected_row);
            reusing->selectRow(selected_row);
        }
        QCOMPARE(state_of(*reusing), state_of(*plain));
        QCOMPARE(plain_filler.spare_count(), std::size_t(0));
    }
}

void TestTableFiller::removed_rows_items_are_reused()
{
    std::unique_ptr<QTableWidget> table(new_table());
    TableFiller filler(table.get());
    filler.fill(notes(6, "все"));
    std::set<const QTableWidgetItem *> removed;
    for (int row = 2; row < 6; ++row) {
        for (int column = 0; column < 3; ++column)
            removed.insert(table->item(row, column));
    }

    filler.fill(notes(2, "мало"));
    QCOMPARE(filler.spare_count(), std::size_t(12));
    filler.fill(notes(6, "снова все"));
    QCOMPARE(filler.spare_count(), std::size_t(0));
    for (int row = 2; row < 6; ++row) {
        for (int column = 0; column < 3; ++column)
            QVERIFY(removed.count(table->item(row, column)));
    }
    QCOMPARE(table->item(5, 2)->text(), QString("снова все заметка 5"));
    QCOMPARE(table->item(5, 0)->text(), QString("995"));
}

void TestTableFiller::spare_items_are_bounded()
{
    std::unique_ptr<QTableWidget> table(new_table());
    TableFiller filler(table.get(), 4);
    filler.fill(notes(10, "все"));
    filler.fill(notes(1, "одна"));
    // 27 items left the table; 4 are kept, the rest were freed (ASan would see a leak).
    QCOMPARE(filler.spare_count(), std::size_t(4));
    filler.fill(notes(10, "все"));
    QCOMPARE(filler.spare_count(), std::size_t(0));
    QCOMPARE(state_of(*table).size(), 11);
    QCOMPARE(table->item(9, 2)->text(), QString("все заметка 9"));
}

QTEST_MAIN(TestTableFiller)
#include "tst_table_filler.moc"
