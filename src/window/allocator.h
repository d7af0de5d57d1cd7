// The general-purpose allocator notes runs on and its settings. A refresh of a large list
// allocates and frees hundreds of thousands of small blocks; the allocator linked into the
// program (see CMakeLists.txt) is made for that, and is set up here rather than through the
// environment.
#pragma once

namespace allocator {

// Sets the allocator up for a long-lived program that fills and empties large lists. Called
// first thing in main.
void configure();

// "mimalloc", "jemalloc" or "glibc": the allocator this program was linked with.
const char *name();

} // namespace allocator
