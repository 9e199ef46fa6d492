/*
 * Looks up the name of a thread-pool message id in a table whose order must match the enum values.
 */
#include "Infrastructure/ThreadPool/VxThreadPoolMessageId.h"

#include <array>

namespace VX::ThreadPool
{
std::string_view getThreadPoolMessageIdName(std::int32_t id)
{
    static constexpr std::array<std::string_view, 8> names{"MessageIdNotSet",  "AddJobNoParam",      "AddJobWithParam",
                                                           "StartJob",         "JobFinished",        "AllJobsFinished",
                                                           "CancelAllJobsInGroup", "CancelAllJobs"};
    // Checked while still signed: cast first, -1 would turn into a huge index. Id 3 gives
    // "StartJob", id 8 the empty text.
    if (id < 0 || id >= static_cast<std::int32_t>(names.size()))
        return {};
    return names[static_cast<std::size_t>(id)];
}
} // namespace VX::ThreadPool
