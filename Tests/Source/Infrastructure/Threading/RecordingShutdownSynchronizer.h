/*
 * Stands in for the shutdown synchronizer in thread tests: reports are appended under a mutex,
 * since they arrive from the ending threads, and read back as a copy. Run levels and waiting for
 * tasks have no effect here.
 */
#pragma once

#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"

#include <mutex>
#include <vector>

// Records the end reports of background tasks, in the order they arrive.
class RecordingShutdownSynchronizer : public VX::Lifecycle::VxIShutdownSynchronizer
{
public:
    void setRunLevel(RunLevel) override {}
    void waitForAsynchronousTasks() override {}
    void reportTaskFinished(VX::Lifecycle::VxAsyncTaskId taskId) override
    {
        std::lock_guard lock(m_mutex);
        m_reports.push_back(taskId);
    }

    std::vector<VX::Lifecycle::VxAsyncTaskId> reports() const
    {
        std::lock_guard lock(m_mutex);
        return m_reports;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<VX::Lifecycle::VxAsyncTaskId> m_reports;
};
