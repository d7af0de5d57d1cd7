// The rows a list or search statement returns, held compactly until the table takes them.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

namespace db {

// One note as the list and search statements return it.
struct NoteRow
{
    std::int64_t id = 0;
    QString date;
    QString note;
};

// Every row of a result, read in full before the table changes, so that a statement failing
// half-way leaves the table as it was. A refresh holds the old list and this result at once;
// kept as the engine's UTF-8 in blocks, a typical note costs here about 290 bytes instead of the
// 470 of two strings of its own, and the table makes strings only for cells whose text changed.
class NoteRows
{
public:
    class const_iterator;

    NoteRows();
    ~NoteRows();
    NoteRows(NoteRows &&) noexcept;
    NoteRows &operator=(NoteRows &&) noexcept;

    void append(std::int64_t id, std::string_view date, std::string_view note);
    void append(const NoteRow &row);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // Frees the blocks that hold nothing but rows before row, so that a fill that has taken
    // those rows hands their memory to the items it makes next. The rows before row must not
    // be read again.
    void release_before(std::size_t row);

    // The row's fields as stored, for code that converts only what it needs.
    std::int64_t id(std::size_t row) const { return entries_[row].id; }
    std::string_view date_utf8(std::size_t row) const;
    std::string_view note_utf8(std::size_t row) const;

    // A row with its texts decoded.
    NoteRow operator[](std::size_t row) const;
    NoteRow front() const { return (*this)[0]; }
    NoteRow back() const { return (*this)[size() - 1]; }

    const_iterator begin() const;
    const_iterator end() const;

private:
    // A row's note follows its date in the same block.
    struct Entry
    {
        std::int64_t id;
        const char *date;
        std::uint32_t date_size;
        std::uint32_t note_size;
    };

    char *allocate(std::size_t size);

    std::vector<Entry> entries_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    // The first row of each block; the blocks before released_ are freed.
    std::vector<std::size_t> block_first_row_;
    std::size_t released_ = 0;
    char *free_ = nullptr;
    std::size_t free_size_ = 0;
    std::size_t next_block_size_;
};

// Decodes each row as it is reached, so `for (const NoteRow &row : rows)` reads every note.
class NoteRows::const_iterator
{
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = NoteRow;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = NoteRow;

    const_iterator(const NoteRows *rows, std::size_t row) : rows_(rows), row_(row) {}
    NoteRow operator*() const { return (*rows_)[row_]; }
    const_iterator &operator++()
    {
        ++row_;
        return *this;
    }
    bool operator==(const const_iterator &other) const { return row_ == other.row_; }
    bool operator!=(const const_iterator &other) const { return row_ != other.row_; }

private:
    const NoteRows *rows_;
    std::size_t row_;
};

} // namespace db
