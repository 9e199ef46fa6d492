#pragma once

#include "Infrastructure/ThreadPool/VxJob.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"

namespace VX::SignalProcessing
{
// Whether the job running a processing stage has been asked to stop: cancelled itself, or its group asked
// to exit.
inline bool isJobStopRequested(const ThreadPool::VxJobControlObject& control)
{
    return control.isCancelled() || (control.getOwner() != nullptr && control.getOwner()->shouldExit());
}
} // namespace VX::SignalProcessing
