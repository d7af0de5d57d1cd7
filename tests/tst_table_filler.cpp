// Filling the note table with items kept from removed rows: the table must read exactly as one
// filled without keeping anything (cells, selection, current cell), the items must really be
// reused, and no more of them kept than the bound allows.
#include "window/list/table_filler.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTableWidget>
#include <QTest>

#include <functional>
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

db::NoteRows rows_of(const std::vector<db::NoteRow> &notes)
{
    db::NoteRows rows;
    for (const db::NoteRow &note : notes)
        rows.append(note);
    return rows;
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
    void shows_exactly_the_rows_data();
    void shows_exactly_the_rows();
    void reads_as_a_fill_without_reuse_data();
    void reads_as_a_fill_without_reuse();
    void removed_rows_items_are_reused();
    void spare_items_are_bounded();
};

// A change to the list the table shows, as the notebook's commands and searches make them.
using Change = std::function<void(std::vector<db::NoteRow> &)>;
Q_DECLARE_METATYPE(Change)

void TestTableFiller::shows_exactly_the_rows_data()
{
    QTest::addColumn<QVector<Change>>("changes");

    const auto add = [](std::int64_t id, const QString &text) {
        return Change([=](std::vector<db::NoteRow> &notes) {
            notes.insert(notes.begin(), {id, "2026-02-01 10:00:00", text});
        });
    };
    const auto remove = [](std::size_t index) {
        return Change([=](std::vector<db::NoteRow> &notes) {
            notes.erase(notes.begin() + static_cast<std::ptrdiff_t>(index));
        });
    };
    const auto edit = [](std::size_t index, const QString &text) {
        return Change([=](std::vector<db::NoteRow> &notes) { notes[index].note = text; });
    };
    const auto keep_every = [](std::size_t step) {
        return Change([=](std::vector<db::NoteRow> &notes) {
            std::vector<db::NoteRow> kept;
            for (std::size_t i = 0; i < notes.size(); i += step)
                kept.push_back(notes[i]);
            notes = kept;
        });
    };
    const Change same = [](std::vector<db::NoteRow> &) {
    };
    const Change all_alike = [](std::vector<db::NoteRow> &notes) {
        for (db::NoteRow &note : notes) {
            note.date = "2026-03-01 09:00:00";
            note.note = "одинаковая";
        }
    };

    QTest::newRow("the same list again") << QVector<Change>{same, same};
    QTest::newRow("added at the top") << QVector<Change>{add(2000, "новая"), add(2001, "ещё")};
    QTest::newRow("the first deleted") << QVector<Change>{remove(0)};
    QTest::newRow("one in the middle deleted") << QVector<Change>{remove(4), remove(4)};
    QTest::newRow("the last deleted") << QVector<Change>{remove(9)};
    QTest::newRow("one edited") << QVector<Change>{edit(3, "другой текст")};
    // Neighbours with equal texts: a shared text must still land in the right cells.
    QTest::newRow("edited to its neighbour's text")
        << QVector<Change>{edit(3, "все заметка 2"), remove(2), add(2002, "все заметка 2")};
    QTest::newRow("added, then one below deleted")
        << QVector<Change>{add(2003, "новая"), remove(6), remove(0)};
    QTest::newRow("narrowed and back") << QVector<Change>{keep_every(3), same};
    // Every text new, and the same in every row: each cell is held to what it shows itself,
    // not to what the cell above it was just given.
    QTest::newRow("every text replaced by one") << QVector<Change>{all_alike};
    QTest::newRow("emptied texts") << QVector<Change>{edit(0, ""), add(2004, ""), remove(1)};
}

void TestTableFiller::shows_exactly_the_rows()
{
    QFETCH(QVector<Change>, changes);

    std::unique_ptr<QTableWidget> table(new_table());
    TableFiller filler(table.get());
    std::vector<db::NoteRow> list;
    for (const db::NoteRow &row : notes(10, "все"))
        list.push_back(row);
    filler.fill(rows_of(list));
    for (const Change &change : changes) {
        change(list);
        filler.fill(rows_of(list));
        QCOMPARE(table->rowCount(), int(list.size()));
        for (int row = 0; row < table->rowCount(); ++row) {
            const db::NoteRow &note = list[std::size_t(row)];
            QCOMPARE(table->item(row, 0)->text(), QString::number(note.id));
            QCOMPARE(table->item(row, 1)->text(), note.date);
            QCOMPARE(table->item(row, 2)->text(), note.note);
        }
    }
}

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
