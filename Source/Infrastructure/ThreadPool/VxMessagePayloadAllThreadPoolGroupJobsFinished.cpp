/*
 * Builds a one-line text of how a group ended.
 */
#include "Infrastructure/ThreadPool/VxMessagePayloadAllThreadPoolGroupJobsFinished.h"

#include "Infrastructure/ThreadPool/VxThreadPoolLogging.h"

namespace VX::ThreadPool
{
std::string VxMessagePayloadAllThreadPoolGroupJobsFinished::toString() const
{
    std::string text = "WasCancelled:";
    text += wasCancelled() ? "1" : "0";
    text += ", GroupId:" + VxThreadPoolLogging::getJobGroupIdAsString(getGroup()) + ", JobIds:";
    // The ids are appended in the order given; with none, the text ends after "JobIds:".
    for (const auto& id : getJobIds())
        text += id.getAbbreviatedString() + ", ";
    return text;
}
} // namespace VX::ThreadPool
