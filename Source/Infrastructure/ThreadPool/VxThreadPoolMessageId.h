#pragma once

#include <cstdint>
#include <string_view>

namespace VX::ThreadPool
{
// The ids of the thread-pool message family; the value is the index into the name table.
enum VxThreadPoolMessageId : std::int32_t
{
    MessageIdNotSet = 0,
    AddJobNoParam = 1,
    AddJobWithParam = 2,
    StartJob = 3,
    JobFinished = 4,
    AllJobsFinished = 5,
    CancelAllJobsInGroup = 6,
    CancelAllJobs = 7
};

// The name of an id; the empty text for a value outside 0 to 7.
std::string_view getThreadPoolMessageIdName(std::int32_t id);
} // namespace VX::ThreadPool
