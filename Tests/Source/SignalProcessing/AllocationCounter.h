#pragma once

#include <cstddef>

namespace Quorvin::Test
{
// Counts the heap allocations (malloc, calloc, realloc, aligned allocations and so operator new) that the
// calling thread makes while the counter lives. The test binary provides the allocation functions; in
// builds with a sanitizer, which brings its own, counting is unavailable.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t count() const;
    void reset();

    static bool isAvailable();

private:
    std::size_t* m_previous;
    std::size_t m_count = 0;
};
} // namespace Quorvin::Test
