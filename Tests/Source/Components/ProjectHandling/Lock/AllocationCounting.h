#pragma once

namespace Quorvin::Test
{
// Counts the heap allocations (operator new) of the calling thread while it exists. The test binary that
// links AllocationCounting.cpp replaces the global operator new; without a counter it only forwards to malloc.
class CountedAllocations
{
public:
    CountedAllocations();
    ~CountedAllocations();

    CountedAllocations(const CountedAllocations&) = delete;
    CountedAllocations& operator=(const CountedAllocations&) = delete;

    long count() const { return m_count; }

private:
    long m_count = 0;
};
} // namespace Quorvin::Test
