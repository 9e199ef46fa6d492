/*
 * Keeps the id of the thread that owns the log block in one atomic, where the default id means
 * free; other threads poll it every 10 ms.
 */
#include "Infrastructure/Logging/VxLogBlockGuard.h"

#include <atomic>
#include <chrono>

namespace
{
constexpr auto pollInterval = std::chrono::milliseconds(10);

std::atomic<std::thread::id> blockOwner{std::thread::id()};

void sleepOnePollInterval()
{
    std::this_thread::sleep_until(std::chrono::steady_clock::now() + pollInterval);
}
} // namespace

VxLogBlockGuard::VxLogBlockGuard()
{
    const auto self = std::this_thread::get_id();
    auto expected = std::thread::id();
    while (!blockOwner.compare_exchange_strong(expected, self))
    {
        // The failed exchange has put the owner's id into expected; without the reset the next try
        // could replace that owner.
        expected = std::thread::id();
        sleepOnePollInterval();
    }
}

VxLogBlockGuard::~VxLogBlockGuard()
{
    release();
}

void VxLogBlockGuard::release()
{
    auto expected = std::this_thread::get_id();
    // Succeeds only for the owner, so an early release followed by the destructor leaves another
    // thread's block alone.
    blockOwner.compare_exchange_strong(expected, std::thread::id());
}

void VxLogBlockGuard::waitWhileHeldByOtherThread()
{
    const auto self = std::this_thread::get_id();
    for (auto owner = blockOwner.load(); owner != std::thread::id() && owner != self; owner = blockOwner.load())
        sleepOnePollInterval();
}

bool VxLogBlockGuard::isHeldByThisThread()
{
    return blockOwner.load() == std::this_thread::get_id();
}
