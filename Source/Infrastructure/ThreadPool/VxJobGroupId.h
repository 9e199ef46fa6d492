#pragma once

#include <cstdint>
#include <iosfwd>

namespace VX::ThreadPool
{
// The job groups of the thread pool; a group's jobs are started, cancelled and reported together.
enum VxJobGroupId : std::int32_t
{
    StandAlone = 0,
    MasterThumbnailGeneration = 1,
    PreviewThumbnailGeneration = 2,
    GrooveProcessing = 3,
    ClearGroove = 4,
    SaveProjectBundle = 5,
    LoadProject = 6
};

// Writes "VxJobGroupId:" and the group's name.
std::ostream& operator<<(std::ostream& stream, VxJobGroupId group);
} // namespace VX::ThreadPool
