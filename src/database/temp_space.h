// A bound on the temporary space the notebook's statements use: a VFS over the system's own
// that counts the bytes of every file but the notebook itself (temporary tables and indexes,
// sorters, statement and rollback journals) and answers SQLITE_FULL past the bound, so a
// trigger of a file from elsewhere can't fill the temporary directory.
#pragma once

#include <cstdint>

namespace temp_space {

// The VFS's name, registered on first use, to open connections with.
const char *vfs_name();

// The bound for everything the VFS counts, in bytes.
void set_limit(std::int64_t bytes);
std::int64_t limit();

// Whether a write was refused for the bound since the last clear(); the most bytes held at once.
bool exceeded();
void clear();
std::int64_t peak();

} // namespace temp_space
