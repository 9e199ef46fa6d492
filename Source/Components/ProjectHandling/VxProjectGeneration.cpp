/*
 * Keeps the project generation in one process-wide atomic counter, so that threads can read it
 * without a lock.
 */
#include "Components/ProjectHandling/VxProjectGeneration.h"

#include <atomic>

namespace VX::ProjectHandling
{
namespace
{
std::atomic<std::uint64_t> projectGeneration{0};
} // namespace

std::uint64_t VxProjectGeneration::current()
{
    return projectGeneration.load();
}

void VxProjectGeneration::advance()
{
    ++projectGeneration;
}
} // namespace VX::ProjectHandling
