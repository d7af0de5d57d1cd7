// What the allocator and the system say about this process's memory, whichever allocator the
// benchmark was linked with.
#pragma once

#include <cstddef>

namespace bench {

// Bytes in live heap blocks, as the allocator counts them.
std::size_t heap_in_use();

// The process's resident set now, and its peak so far, in bytes.
std::size_t resident_bytes();
std::size_t peak_resident_bytes();

} // namespace bench
