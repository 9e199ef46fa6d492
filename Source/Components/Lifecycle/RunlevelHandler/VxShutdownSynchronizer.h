#pragma once

#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"

#include <atomic>
#include <cstdint>

namespace VX::Lifecycle
{
// Collects the end reports of the background tasks. After the message loop has ended, the shutdown waits
// here until all five have ended; only then are the main window and the components destroyed.
class VxShutdownSynchronizer : public VxIShutdownSynchronizer
{
public:
    void setRunLevel(RunLevel runLevel) override;
    // Cancels the pool's jobs, tells every application thread to stop and polls every 50 ms until the five
    // tasks have reported. No time limit: every run starts these tasks, and each ends once told.
    void waitForAsynchronousTasks() override;
    // Called on the ending threads themselves; reports that came before the wait stay counted.
    void reportTaskFinished(VxAsyncTaskId taskId) override;

private:
    // Bit (1 << task id) per reported task.
    std::atomic<std::uint32_t> m_finished_tasks{0};
};
} // namespace VX::Lifecycle
