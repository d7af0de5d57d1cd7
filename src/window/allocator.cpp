// Allocator setup: see allocator.h. Compiled into each executable with the allocator it links.
#include "allocator.h"

#if defined(NOTES_USE_MIMALLOC)
#include <cstdlib>
#include <mimalloc.h>
#include <new>

// mimalloc's own operator new, written in C, can't throw std::bad_alloc and can't see the
// program's new-handler from inside its shared library: where memory runs out it aborts. These
// take the same memory through malloc, which mimalloc serves, and fail as C++ says: the
// new-handler first, then std::bad_alloc. mimalloc's operator delete frees what they return.
namespace {

void *allocate(std::size_t size)
{
    for (;;) {
        if (void *block = std::malloc(size ? size : 1))
            return block;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void *allocate_nothrow(std::size_t size) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

} // namespace

void *operator new(std::size_t size)
{
    return allocate(size);
}

void *operator new[](std::size_t size)
{
    return allocate(size);
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return allocate_nothrow(size);
}

void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return allocate_nothrow(size);
}
#elif defined(NOTES_USE_JEMALLOC)
#include <jemalloc/jemalloc.h>
#include <sys/types.h>

// jemalloc reads this at its first allocation, before main. Memory freed by a shrinking list
// is kept for the next growing one instead of being returned after ten seconds and faulted in
// again.
extern "C" {
const char *malloc_conf = "dirty_decay_ms:-1,muzzy_decay_ms:-1";
}
#endif

namespace allocator {

void configure()
{
#if defined(NOTES_USE_MIMALLOC)
    // By default mimalloc hands freed pages back to the system 25 ms after a list shrank, and
    // the next fill pays page faults to get them back: a keystroke's worth of time each way.
    mi_option_disable(mi_option_allow_decommit);
    // That switch reaches only the segments made from now on: those the toolkit's start-up
    // made before main keep theirs, and would still hand pages back after the delay. A delay
    // of a day keeps them too.
    mi_option_set(mi_option_decommit_delay, 24L * 60 * 60 * 1000);
    mi_option_set(mi_option_segment_decommit_delay, 24L * 60 * 60 * 1000);
    // A large notebook's list is a gigabyte of small blocks, faulted in 4 KiB at a time at
    // start-up: a fifth of its time. Asked for transparent huge pages (madvise, as Debian
    // enables them), the system faults in 2 MiB at once; where it has none to give, it falls
    // back to small pages.
    mi_option_enable(mi_option_large_os_pages);
#endif
}

const char *name()
{
#if defined(NOTES_USE_MIMALLOC)
    return "mimalloc";
#elif defined(NOTES_USE_JEMALLOC)
    return "jemalloc";
#else
    return "glibc";
#endif
}

} // namespace allocator
