// A check, before the list is filled at start, that the process may still take the memory the
// fill will ask for.
#pragma once

#include "database/note_rows.h"

#include <cstddef>

namespace memory_room {

// What filling the table with rows and showing the window will take at most, in bytes: an
// estimate on the high side.
std::size_t needed_for(const db::NoteRows &rows);

// Throws std::bad_alloc when the process can't map bytes more memory now (its address-space
// limit, or a system that commits no more). Qt's item views don't check their allocations, so
// a fill that runs out of memory half-way crashes instead of throwing: this turns that crash
// into a failure the caller can report.
void ensure(std::size_t bytes);

} // namespace memory_room
