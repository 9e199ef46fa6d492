#pragma once

#include "Infrastructure/ThreadPool/VxJobGroupId.h"

#include <juce_core/juce_core.h>

namespace VX::ThreadPool
{
// Receives the progress of a job group: start with the group's first job, every progress report, stop when
// the group is complete. Called with the group's lock held, so it must not call into the pool or the group.
class VxIProgressConsumer
{
public:
    virtual ~VxIProgressConsumer() = default;
    virtual void start(VxJobGroupId group) = 0;
    virtual void progressUpdate(double percent, const juce::String& text) = 0;
    virtual void stop() = 0;
};
} // namespace VX::ThreadPool
