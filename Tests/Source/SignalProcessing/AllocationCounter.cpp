/*
 * Puts counting versions of the allocation functions in front of glibc's, so that a live
 * AllocationCounter sees what its thread allocates. Each replacement raises the counter that the
 * thread-local pointer names, if there is one, then calls glibc. Counters nest through m_previous,
 * so they must end on their own thread in reverse order of creation. Sanitizer builds leave the
 * replacements out.
 */
#include "AllocationCounter.h"

#include <cerrno>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUORVIN_ALLOCATION_COUNTING 0
#else
#define QUORVIN_ALLOCATION_COUNTING 1
#endif

namespace
{
// The counter of the innermost AllocationCounter of this thread, or none.
thread_local std::size_t* allocationCounterOfThread = nullptr;

// Runs before the allocation is tried, so failed calls count too. It must not allocate itself, or
// it would call itself without end.
void countAllocation()
{
    if (allocationCounterOfThread != nullptr)
        ++*allocationCounterOfThread;
}
} // namespace

#if QUORVIN_ALLOCATION_COUNTING
// glibc's own allocator entry points; the definitions below take the place of the public names for the
// whole process, count, and hand on.
extern "C"
{
    void* __libc_malloc(std::size_t size);
    void* __libc_calloc(std::size_t count, std::size_t size);
    void* __libc_realloc(void* pointer, std::size_t size);
    void* __libc_memalign(std::size_t alignment, std::size_t size);

    void* malloc(std::size_t size) noexcept
    {
        countAllocation();
        return __libc_malloc(size);
    }

    void* calloc(std::size_t count, std::size_t size) noexcept
    {
        countAllocation();
        return __libc_calloc(count, size);
    }

    void* realloc(void* pointer, std::size_t size) noexcept
    {
        countAllocation();
        return __libc_realloc(pointer, size);
    }

    void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
    {
        countAllocation();
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept
    {
        countAllocation();
        // With 8-byte pointers, 12 fails the first test; 24 passes it but fails the second, as 24
        // & 23 is 16.
        if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        void* pointer = __libc_memalign(alignment, size);
        if (pointer == nullptr)
            return ENOMEM;
        *result = pointer;
        return 0;
    }
}
#endif

namespace Quorvin::Test
{
AllocationCounter::AllocationCounter() : m_previous(allocationCounterOfThread)
{
    // An inner counter takes over completely: what it counts is not added to the outer one.
    allocationCounterOfThread = &m_count;
}

AllocationCounter::~AllocationCounter()
{
    allocationCounterOfThread = m_previous;
}

std::size_t AllocationCounter::count() const
{
    return m_count;
}

void AllocationCounter::reset()
{
    m_count = 0;
}

bool AllocationCounter::isAvailable()
{
    return QUORVIN_ALLOCATION_COUNTING != 0;
}
} // namespace Quorvin::Test
