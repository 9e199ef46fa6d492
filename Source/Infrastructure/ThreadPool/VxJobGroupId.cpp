/*
 * Streams a group id by name; without this overload the unscoped enum would print as a plain
 * number.
 */
#include "Infrastructure/ThreadPool/VxJobGroupId.h"

#include "Infrastructure/ThreadPool/VxThreadPoolLogging.h"

#include <ostream>

namespace VX::ThreadPool
{
std::ostream& operator<<(std::ostream& stream, VxJobGroupId group)
{
    return stream << "VxJobGroupId:" << VxThreadPoolLogging::getJobGroupIdAsString(group);
}
} // namespace VX::ThreadPool
