// Where the user is in the note list, by note rather than by row: the notes selected and the
// current one, so that a refresh brought on by another program's change leaves the user on
// the same notes wherever they now stand.
#pragma once

#include <cstdint>
#include <vector>

class QTableWidget;

class ListPlace
{
public:
    // The ids of table's selected rows and of its current row, read from the ID column.
    static ListPlace of(const QTableWidget *table);

    // Selects again the rows that hold the remembered notes, makes the current note's row
    // current and scrolls it into view. Notes no longer listed are left out; when the current
    // one is gone, no row is current.
    void restore(QTableWidget *table) const;

private:
    std::vector<std::int64_t> selected_; // sorted
    std::int64_t current_ = 0;
    int current_column_ = 0;
    bool has_current_ = false;
};
