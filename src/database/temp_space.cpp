// The temporary space's bound: see temp_space.h.
#include "temp_space.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace temp_space {

namespace {

// One thread uses the notebook, so plain counters will do.
std::int64_t bound = 256LL * 1024 * 1024;
// Sum of the size fields of the open counted files. It changes only through resize(), which keeps
// the two in step.
std::int64_t held = 0;
std::int64_t most = 0;
bool refused = false;

// SQLite sees only base, which must stay the first member because file_of() casts the sqlite3_file
// pointer straight back to File. The system's own file object lies in the same allocation, right
// after this struct.
struct File
{
    sqlite3_file base;
    sqlite3_file *real;
    bool counted;
    std::int64_t size; // how far this file was written
};

sqlite3_vfs *system_vfs = nullptr;
sqlite3_vfs bounded_vfs;

File *file_of(sqlite3_file *file)
{
    return reinterpret_cast<File *>(file);
}

// The one place where the counters move. With held at 100, a file going from 30 to 50 brings held
// to 120; most follows upward and never comes down.
void resize(File *file, std::int64_t size)
{
    held += size - file->size;
    file->size = size;
    most = std::max(most, held);
}

int close_file(sqlite3_file *file)
{
    File *f = file_of(file);
    // The file's whole share goes back to the budget, whatever xClose then returns.
    if (f->counted)
        resize(f, 0);
    return f->real->pMethods->xClose(f->real);
}

int read_file(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    return file_of(file)->real->pMethods->xRead(file_of(file)->real, buffer, amount, offset);
}

int write_file(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    File *f = file_of(file);
    if (f->counted) {
        // The size is the furthest byte reached, so writing over old data costs nothing, while a
        // gap left by a write far ahead is counted.
        const std::int64_t size = std::max<std::int64_t>(f->size, offset + amount);
        // The file's old size is swapped for its new one before comparing. With bound 100, held 90
        // and a file of 30, writing 20 bytes at offset 20 gives 90 - 30 + 40 = 100 and passes; one
        // byte more is refused before the system's file is touched.
        if (held - f->size + size > bound) {
            refused = true;
            return SQLITE_FULL;
        }
        const int rc = f->real->pMethods->xWrite(f->real, buffer, amount, offset);
        // A failed write leaves the counters alone. A SQLITE_FULL from the system itself comes
        // back the same way, without setting refused.
        if (rc == SQLITE_OK)
            resize(f, size);
        return rc;
    }
    return f->real->pMethods->xWrite(f->real, buffer, amount, offset);
}

int truncate_file(sqlite3_file *file, sqlite3_int64 size)
{
    File *f = file_of(file);
    const int rc = f->real->pMethods->xTruncate(f->real, size);
    // Truncating can only lower the count: a size beyond the counted one leaves it as it was.
    if (rc == SQLITE_OK && f->counted)
        resize(f, std::min<std::int64_t>(f->size, size));
    return rc;
}

int sync_file(sqlite3_file *file, int flags)
{
    return file_of(file)->real->pMethods->xSync(file_of(file)->real, flags);
}

int file_size(sqlite3_file *file, sqlite3_int64 *size)
{
    return file_of(file)->real->pMethods->xFileSize(file_of(file)->real, size);
}

int lock_file(sqlite3_file *file, int level)
{
    return file_of(file)->real->pMethods->xLock(file_of(file)->real, level);
}

int unlock_file(sqlite3_file *file, int level)
{
    return file_of(file)->real->pMethods->xUnlock(file_of(file)->real, level);
}

int check_reserved(sqlite3_file *file, int *reserved)
{
    return file_of(file)->real->pMethods->xCheckReservedLock(file_of(file)->real, reserved);
}

int file_control(sqlite3_file *file, int op, void *argument)
{
    return file_of(file)->real->pMethods->xFileControl(file_of(file)->real, op, argument);
}

int sector_size(sqlite3_file *file)
{
    return file_of(file)->real->pMethods->xSectorSize(file_of(file)->real);
}

int device_characteristics(sqlite3_file *file)
{
    return file_of(file)->real->pMethods->xDeviceCharacteristics(file_of(file)->real);
}

int shm_map(sqlite3_file *file, int region, int size, int extend, void volatile **memory)
{
    return file_of(file)->real->pMethods->xShmMap(file_of(file)->real, region, size, extend,
                                                  memory);
}

int shm_lock(sqlite3_file *file, int offset, int n, int flags)
{
    return file_of(file)->real->pMethods->xShmLock(file_of(file)->real, offset, n, flags);
}

void shm_barrier(sqlite3_file *file)
{
    file_of(file)->real->pMethods->xShmBarrier(file_of(file)->real);
}

int shm_unmap(sqlite3_file *file, int delete_flag)
{
    return file_of(file)->real->pMethods->xShmUnmap(file_of(file)->real, delete_flag);
}

int fetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **pointer)
{
    return file_of(file)->real->pMethods->xFetch(file_of(file)->real, offset, amount, pointer);
}

int unfetch(sqlite3_file *file, sqlite3_int64 offset, void *pointer)
{
    return file_of(file)->real->pMethods->xUnfetch(file_of(file)->real, offset, pointer);
}

// The methods of a wrapped file, up to the version the system's file offers.
sqlite3_io_methods methods_for(int version)
{
    sqlite3_io_methods methods{};
    methods.iVersion = version;
    methods.xClose = close_file;
    methods.xRead = read_file;
    methods.xWrite = write_file;
    methods.xTruncate = truncate_file;
    methods.xSync = sync_file;
    methods.xFileSize = file_size;
    methods.xLock = lock_file;
    methods.xUnlock = unlock_file;
    methods.xCheckReservedLock = check_reserved;
    methods.xFileControl = file_control;
    methods.xSectorSize = sector_size;
    methods.xDeviceCharacteristics = device_characteristics;
    // SQLite goes by iVersion to know which of these exist. Offering them over a file of a lower
    // version would forward calls to methods its table doesn't have.
    if (version >= 2) {
        methods.xShmMap = shm_map;
        methods.xShmLock = shm_lock;
        methods.xShmBarrier = shm_barrier;
        methods.xShmUnmap = shm_unmap;
    }
    if (version >= 3) {
        methods.xFetch = fetch;
        methods.xUnfetch = unfetch;
    }
    return methods;
}

// Index is version - 1. Open files point into this array, so it has to outlive them.
sqlite3_io_methods wrapped_methods[3] = {methods_for(1), methods_for(2), methods_for(3)};

int open_file(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *out_flags)
{
    File *f = file_of(file);
    // This space exists because vfs_name() adds the system's szOsFile to the size of File.
    f->real = reinterpret_cast<sqlite3_file *>(f + 1);
    // Everything but the notebook itself and its shared-memory index is temporary space.
    f->counted = (flags & SQLITE_OPEN_MAIN_DB) == 0;
    f->size = 0;
    // Stays null until the system's open succeeds; SQLite calls xClose only on a file whose
    // pMethods is set.
    f->base.pMethods = nullptr;
    const int rc = system_vfs->xOpen(system_vfs, name, f->real, flags, out_flags);
    if (rc != SQLITE_OK || !f->real->pMethods)
        return rc;
    // A system file with a version above 3 is offered as version 3, the highest wrapped here.
    const int version = std::clamp(f->real->pMethods->iVersion, 1, 3);
    f->base.pMethods = &wrapped_methods[version - 1];
    if (f->counted) {
        // A journal left from before is counted from its size.
        sqlite3_int64 size = 0;
        // This adds to held without checking the bound, so a large leftover file shows up as a
        // refusal only at the next counted write. If the size can't be read, the count starts at
        // 0.
        if (f->real->pMethods->xFileSize(f->real, &size) == SQLITE_OK)
            resize(f, size);
    }
    return rc;
}

} // namespace

const char *vfs_name()
{
    // system_vfs doubles as the mark that registration is done.
    if (!system_vfs) {
        system_vfs = sqlite3_vfs_find(nullptr);
        // The copy keeps the system's other methods and its pAppData, so deleting, path and time
        // calls work as before; only the fields set below differ.
        bounded_vfs = *system_vfs;
        bounded_vfs.zName = "notes-bounded-temp";
        bounded_vfs.szOsFile = static_cast<int>(sizeof(File)) + system_vfs->szOsFile;
        bounded_vfs.pNext = nullptr;
        bounded_vfs.xOpen = open_file;
        // The 0 keeps the system's VFS as the default, so only connections that ask for this name
        // are bounded.
        sqlite3_vfs_register(&bounded_vfs, 0);
    }
    return bounded_vfs.zName;
}

// Applies from the next counted write. If held is already above the new bound, even overwriting in
// place is refused until files shrink or close.
void set_limit(std::int64_t bytes)
{
    bound = bytes;
}

std::int64_t limit()
{
    return bound;
}

bool exceeded()
{
    return refused;
}

// Resets the refusal mark alone; held and the peak carry on.
void clear()
{
    refused = false;
}

std::int64_t peak()
{
    return most;
}

} // namespace temp_space
