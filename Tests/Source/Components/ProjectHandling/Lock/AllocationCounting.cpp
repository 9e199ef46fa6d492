/*
 * Replaces the global operator new and delete so that allocations of a thread can be counted
 * through a thread-local pointer to its current counter.
 */
#include "AllocationCounting.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local long* allocationCounter = nullptr;
} // namespace

namespace Quorvin::Test
{
CountedAllocations::CountedAllocations()
{
    allocationCounter = &m_count;
}

CountedAllocations::~CountedAllocations()
{
    allocationCounter = nullptr;
}
} // namespace Quorvin::Test

void* operator new(std::size_t size)
{
    if (allocationCounter != nullptr)
        ++*allocationCounter;
    // malloc(0) may return null, which would look like exhausted memory here.
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
