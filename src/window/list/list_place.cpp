// Where the user is in the note list: see list_place.h.
#include "list_place.h"

#include <QItemSelection>
#include <QItemSelectionModel>
#include <QTableWidget>

#include <algorithm>

namespace {

std::int64_t id_at(const QTableWidget *table, int row)
{
    const QTableWidgetItem *item = table->item(row, 0);
    return item ? item->text().toLongLong() : 0;
}

} // namespace

ListPlace ListPlace::of(const QTableWidget *table)
{
    ListPlace place;
    const QItemSelectionModel *selection = table->selectionModel();
    for (const QItemSelectionRange &range : selection->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            place.selected_.push_back(id_at(table, row));
    }
    std::sort(place.selected_.begin(), place.selected_.end());
    place.selected_.erase(std::unique(place.selected_.begin(), place.selected_.end()),
                          place.selected_.end());
    const int current = table->currentRow();
    if (current >= 0 && current < table->rowCount()) {
        place.current_ = id_at(table, current);
        place.current_column_ = std::max(0, table->currentColumn());
        place.has_current_ = true;
    }
    return place;
}

void ListPlace::restore(QTableWidget *table) const
{
    QItemSelectionModel *selection = table->selectionModel();
    const QAbstractItemModel *model = table->model();
    const int last_column = table->columnCount() - 1;
    QItemSelection rows;
    QModelIndex current;
    // One pass over the ID column; adjacent rows join one range, as a selection of many rows
    // stays cheap to hold and to paint.
    int range_start = -1;
    const auto close_range = [&](int end) {
        if (range_start >= 0)
            rows.select(model->index(range_start, 0), model->index(end, last_column));
        range_start = -1;
    };
    // Done once every remembered note is found: usually a few rows near where the user was.
    std::size_t found = 0;
    int row = 0;
    for (; row < table->rowCount() &&
           (found < selected_.size() || (has_current_ && !current.isValid()));
         ++row) {
        const std::int64_t id = id_at(table, row);
        if (has_current_ && id == current_)
            current = model->index(row, current_column_);
        if (std::binary_search(selected_.begin(), selected_.end(), id)) {
            ++found;
            if (range_start < 0)
                range_start = row;
        } else {
            close_range(row - 1);
        }
    }
    close_range(row - 1);
    selection->select(rows, QItemSelectionModel::ClearAndSelect);
    selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    if (current.isValid())
        table->scrollTo(current);
}
