// Compact result rows: see note_rows.h.
#include "note_rows.h"

#include "utf8_text.h"

#include <algorithm>
#include <cstring>

namespace db {

namespace {

// Blocks start small, so that a search with a handful of matches takes little, and grow to a
// size the allocator still serves from the pages it keeps: larger blocks come straight from the
// system, and every refresh of a long list would fault them in afresh.
constexpr std::size_t first_block_size = 4 * 1024;
constexpr std::size_t largest_block_size = 64 * 1024;

} // namespace

NoteRows::NoteRows() : next_block_size_(first_block_size) {}
NoteRows::~NoteRows() = default;
NoteRows::NoteRows(NoteRows &&) noexcept = default;
NoteRows &NoteRows::operator=(NoteRows &&) noexcept = default;

char *NoteRows::allocate(std::size_t size)
{
    // The first call makes a block even for two empty texts, so no row points nowhere.
    if (size > free_size_ || free_ == nullptr) {
        const std::size_t block_size = std::max(size, next_block_size_);
        // Not make_unique, which would first fill the block with zeros.
        blocks_.emplace_back(new char[block_size]);
        block_first_row_.push_back(entries_.size());
        free_ = blocks_.back().get();
        free_size_ = block_size;
        next_block_size_ = std::min(next_block_size_ * 2, largest_block_size);
    }
    char *start = free_;
    free_ += size;
    free_size_ -= size;
    return start;
}

void NoteRows::append(std::int64_t id, std::string_view date, std::string_view note)
{
    char *bytes = allocate(date.size() + note.size());
    // Empty views may carry a null pointer, which memcpy must not see.
    if (!date.empty())
        std::memcpy(bytes, date.data(), date.size());
    if (!note.empty())
        std::memcpy(bytes + date.size(), note.data(), note.size());
    entries_.push_back({id, bytes, static_cast<std::uint32_t>(date.size()),
                        static_cast<std::uint32_t>(note.size())});
}

void NoteRows::append(const NoteRow &row)
{
    const QByteArray date = row.date.toUtf8();
    const QByteArray note = row.note.toUtf8();
    append(row.id, std::string_view(date.constData(), static_cast<std::size_t>(date.size())),
           std::string_view(note.constData(), static_cast<std::size_t>(note.size())));
}

void NoteRows::release_before(std::size_t row)
{
    // The last block may still take rows, so it stays.
    while (released_ + 1 < blocks_.size() && block_first_row_[released_ + 1] <= row)
        blocks_[released_++].reset();
}

std::string_view NoteRows::date_utf8(std::size_t row) const
{
    const Entry &entry = entries_[row];
    return std::string_view(entry.date, entry.date_size);
}

std::string_view NoteRows::note_utf8(std::size_t row) const
{
    const Entry &entry = entries_[row];
    return std::string_view(entry.date + entry.date_size, entry.note_size);
}

NoteRow NoteRows::operator[](std::size_t row) const
{
    return {id(row), text_from_utf8(date_utf8(row)), text_from_utf8(note_utf8(row))};
}

NoteRows::const_iterator NoteRows::begin() const
{
    return const_iterator(this, 0);
}

NoteRows::const_iterator NoteRows::end() const
{
    return const_iterator(this, size());
}

} // namespace db
