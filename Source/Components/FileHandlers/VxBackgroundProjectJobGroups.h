#pragma once

#include "Infrastructure/ThreadPool/VxJobGroupId.h"

#include <array>

namespace VX::FileHandling
{
// The job groups whose background jobs work on the project besides groove processing, in the order in which
// clearing the groove cancels them and a new project locks them.
inline constexpr std::array<ThreadPool::VxJobGroupId, 4> BackgroundProjectJobGroups{
    ThreadPool::MasterThumbnailGeneration, ThreadPool::PreviewThumbnailGeneration, ThreadPool::LoadProject,
    ThreadPool::SaveProjectBundle};
} // namespace VX::FileHandling
