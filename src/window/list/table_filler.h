// Fills the note table from a result, row by row in place, making a string only for a text
// that changed, and keeps the items of rows that a shorter result removes for the next longer
// one instead of freeing and allocating them again.
#pragma once

#include "database/note_rows.h"
#include "database/utf8_text.h"

#include <QStringView>
#include <QVariant>

#include <cstddef>
#include <memory>
#include <vector>

class QTableWidget;
class QTableWidgetItem;

class TableFiller
{
public:
    // At most this many spare items are kept: a list of a million notes' worth. A larger
    // shrink frees the rest, so memory after it stays what the largest list needed.
    static constexpr std::size_t default_spare_capacity = 3 * 1000 * 1000;

    explicit TableFiller(QTableWidget *table, std::size_t spare_capacity = default_spare_capacity);
    ~TableFiller();
    TableFiller(const TableFiller &) = delete;
    TableFiller &operator=(const TableFiller &) = delete;

    // One row per note, in order: id, date, text. Rows that still exist keep their place, so
    // the selection and the current cell stay where they are. The rows are spent: their memory
    // goes to the items as the fill takes them.
    void fill(db::NoteRows &rows);
    void fill(db::NoteRows &&rows) { fill(rows); }

    std::size_t spare_count() const { return spare_.size(); }

private:
    // A cell's item and the text it shows.
    struct Cell
    {
        QTableWidgetItem *item = nullptr;
        QVariant shown;
    };

    // Gives the cell text; above is what the cell above showed before this fill. next is the
    // cell below when this call reads it, for the next row's call, which then need not read it
    // again. Returns what the cell showed before.
    QVariant set_cell(int row, int column, QStringView text, const QVariant &above, Cell &next);

    QTableWidget *table_;
    std::size_t spare_capacity_;
    std::vector<std::unique_ptr<QTableWidgetItem>> spare_;
    db::Utf8Decoder decoder_;
};
