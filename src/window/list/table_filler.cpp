// The table filler: see table_filler.h.
#include "table_filler.h"

#include <QSignalBlocker>
#include <QTableWidget>

#include <array>
#include <charconv>
#include <utility>

TableFiller::TableFiller(QTableWidget *table, std::size_t spare_capacity)
    : table_(table), spare_capacity_(spare_capacity)
{}

TableFiller::~TableFiller() = default;

void TableFiller::fill(db::NoteRows &rows)
{
    const int count = static_cast<int>(rows.size());
    QAbstractItemModel *model = table_->model();
    const int columns = table_->columnCount();

    if (count < table_->rowCount()) {
        // A keystroke that narrows a long list would otherwise free every item of the rows it
        // drops (four heap blocks each), and the next that widens it allocate them again.
        // Taken items leave the model without notice: the rows go just below.
        const QSignalBlocker quiet(model);
        for (int row = table_->rowCount() - 1; row >= count; --row) {
            for (int column = columns - 1; column >= 0; --column) {
                std::unique_ptr<QTableWidgetItem> item(table_->takeItem(row, column));
                if (item && spare_.size() < spare_capacity_)
                    spare_.push_back(std::move(item));
            }
        }
    }
    // Rows are overwritten in place rather than cleared, so the selection and the current cell
    // stay at their positions.
    table_->setRowCount(count);
    if (count == 0)
        return;

    {
        // A view reacts to every dataChanged on its own; on a large notebook that costs more
        // than the cells themselves, so the view hears of all of them at once below.
        const QSignalBlocker quiet(model);
        // Adding a note moves every row one place down, deleting one moves the rows below it
        // up: a cell's new text is then what the cell above it showed before this fill, or
        // what the cell below it still shows. Such a text is shared, not made again.
        std::array<QVariant, 3> above;
        std::array<Cell, 3> next;
        char digits[24];
        for (int row = 0; row < count; ++row) {
            const auto index = static_cast<std::size_t>(row);
            const auto id = std::to_chars(digits, digits + sizeof digits, rows.id(index)).ptr;
            above[0] = set_cell(row, 0, decoder_.decode(std::string_view(digits, id - digits)),
                                above[0], next[0]);
            above[1] = set_cell(row, 1, decoder_.decode(rows.date_utf8(index)), above[1], next[1]);
            above[2] = set_cell(row, 2, decoder_.decode(rows.note_utf8(index)), above[2], next[2]);
            // The result's blocks hold as much as the items the fill makes: given back as the
            // fill goes, the allocator makes the items from them instead of from new pages.
            if (row % 256 == 255)
                rows.release_before(index + 1);
        }
    }
    emit model->dataChanged(model->index(0, 0), model->index(count - 1, columns - 1));
}

namespace {

// The string a cell's display variant holds; every item here holds its text as a QString.
const QString &text_in(const QVariant &value)
{
    static const QString none;
    return value.userType() == QMetaType::QString ? *static_cast<const QString *>(value.constData())
                                                  : none;
}

} // namespace

QVariant TableFiller::set_cell(int row, int column, QStringView text, const QVariant &above,
                               Cell &next)
{
    // Giving an existing cell its new text spares allocating one item and freeing another,
    // which is most of a refresh's cost; a cell shows the same either way. A cell that already
    // shows the text (most of them after an edit) needs no new string at all.
    Cell cell;
    if (next.item) {
        // Read by the row above, and unchanged since: only this row's cells change here.
        std::swap(cell, next);
    } else {
        cell.item = table_->item(row, column);
        // The cell's text read inside the variant the item returns: text() would copy it into
        // a string of its own first, once for every cell of every refresh.
        if (cell.item)
            cell.shown = cell.item->data(Qt::DisplayRole);
    }
    if (QTableWidgetItem *item = cell.item) {
        const QVariant &shown = cell.shown;
        if (QStringView(text_in(shown)) == text)
            return shown;
        if (QStringView(text_in(above)) == text) {
            item->setData(Qt::DisplayRole, above);
            return shown;
        }
        if (QTableWidgetItem *below = table_->item(row + 1, column)) {
            next.item = below;
            next.shown = below->data(Qt::DisplayRole);
            if (QStringView(text_in(next.shown)) == text) {
                item->setData(Qt::DisplayRole, next.shown);
                return shown;
            }
        }
        item->setText(text.toString());
        return shown;
    }
    QTableWidgetItem *item;
    if (spare_.empty()) {
        item = new QTableWidgetItem(text.toString());
    } else {
        item = spare_.back().release();
        spare_.pop_back();
        if (QStringView(text_in(item->data(Qt::DisplayRole))) != text)
            item->setText(text.toString());
    }
    table_->setItem(row, column, item);
    return QVariant();
}
