// Heap and resident-set figures: see heap_stats.h. Compiled with the allocator's definition.
#include "heap_stats.h"

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

#if defined(NOTES_USE_MIMALLOC)
#include <mimalloc.h>
#elif defined(NOTES_USE_JEMALLOC)
#include <cstdint>
#include <jemalloc/jemalloc.h>
#else
#include <malloc.h>
#endif

namespace bench {

#if defined(NOTES_USE_MIMALLOC)
namespace {

bool add_area(const mi_heap_t *, const mi_heap_area_t *area, void *block, size_t, void *total)
{
    // Called once per area with no block when blocks are not visited.
    if (!block)
        *static_cast<std::size_t *>(total) += area->used * area->block_size;
    return true;
}

} // namespace
#endif

std::size_t heap_in_use()
{
#if defined(NOTES_USE_MIMALLOC)
    mi_collect(true);
    std::size_t total = 0;
    mi_heap_visit_blocks(mi_heap_get_default(), false, add_area, &total);
    return total;
#elif defined(NOTES_USE_JEMALLOC)
    // The statistics are a snapshot taken at each new epoch.
    std::uint64_t epoch = 1;
    std::size_t size = sizeof(epoch);
    mallctl("epoch", &epoch, &size, &epoch, size);
    std::size_t allocated = 0;
    size = sizeof(allocated);
    mallctl("stats.allocated", &allocated, &size, nullptr, 0);
    return allocated;
#else
    malloc_trim(0);
    return mallinfo2().uordblks;
#endif
}

std::size_t resident_bytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::size_t peak_resident_bytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

} // namespace bench
