// The memory check before the first fill: see memory_room.h.
#include "memory_room.h"

#include <new>
#include <sys/mman.h>

namespace memory_room {

namespace {

// Measured at 100,000 notes: about 360 bytes a row beyond the texts' strings (three items, their
// data vectors and the allocator's share), and a few MiB for the window's first paint. Each is
// taken above what was measured, so that the check errs on the side of a clean refusal.
constexpr std::size_t bytes_per_row = 448;
constexpr std::size_t bytes_for_window = 16u << 20;

} // namespace

std::size_t needed_for(const db::NoteRows &rows)
{
    std::size_t text_bytes = 0;
    for (std::size_t row = 0; row < rows.size(); ++row)
        text_bytes += rows.date_utf8(row).size() + rows.note_utf8(row).size();
    // A string holds two bytes a character: at most twice its UTF-8 size (all ASCII).
    return bytes_for_window + rows.size() * bytes_per_row + 2 * text_bytes;
}

void ensure(std::size_t bytes)
{
    // A writable private mapping is what RLIMIT_AS and strict overcommit both count; it is
    // never touched, so it costs no page, and it is handed back at once.
    void *probe = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        throw std::bad_alloc();
    munmap(probe, bytes);
}

} // namespace memory_room
