/*
 * Keeps the dropped levels and categories as two 64-bit masks, so a check is one atomic load and a
 * bit test.
 */
#include "Infrastructure/Logging/VxLogFilter.h"

#include <atomic>
#include <cstdint>

namespace
{
std::atomic<std::uint64_t> levelFilter{0};
std::atomic<std::uint64_t> categoryFilter{0};

std::uint64_t bitOf(int value)
{
    // DataLock (24) gives bit 24. A value outside 0 to 63 gives no bit, so adding it changes
    // nothing.
    return value >= 0 && value < 64 ? (std::uint64_t{1} << value) : 0;
}
} // namespace

void VxLogFilter::addLevel(LogLevel level)
{
    levelFilter.fetch_or(bitOf(level));
}

void VxLogFilter::addCategory(VxLogCategory category)
{
    categoryFilter.fetch_or(bitOf(static_cast<int>(category)));
}

bool VxLogFilter::containsLevel(LogLevel level)
{
    return (levelFilter.load(std::memory_order_relaxed) & bitOf(level)) != 0;
}

bool VxLogFilter::containsCategory(VxLogCategory category)
{
    return (categoryFilter.load(std::memory_order_relaxed) & bitOf(static_cast<int>(category))) != 0;
}

void VxLogFilter::clear()
{
    levelFilter.store(0);
    categoryFilter.store(0);
}
