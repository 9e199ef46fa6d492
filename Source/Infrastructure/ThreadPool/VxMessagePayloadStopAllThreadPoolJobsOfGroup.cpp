/*
 * Joins the group's name and the requesting code location into one line, so a stop can be traced
 * to its origin.
 */
#include "Infrastructure/ThreadPool/VxMessagePayloadStopAllThreadPoolJobsOfGroup.h"

#include "Infrastructure/ThreadPool/VxThreadPoolLogging.h"

namespace VX::ThreadPool
{
std::string VxMessagePayloadStopAllThreadPoolJobsOfGroup::toString() const
{
    return " GroupId:" + VxThreadPoolLogging::getJobGroupIdAsString(getGroup()) + ", Location:" + getLocation().toString();
}
} // namespace VX::ThreadPool
