#pragma once

#include "Infrastructure/ThreadPool/VxIProgressTestStatus.h"

#include <functional>

namespace VX::Test
{
class VxITestManager;

// What the progress consumer asks of the automated testing: the test manager's progress-bar and
// testing-active switches, and where the progress of a job goes while testing is active.
class VxProgressTestStatus : public ThreadPool::VxIProgressTestStatus
{
public:
    using ProgressWriter = std::function<void(double)>;
    using StatusReporter = std::function<void()>;

    // Without a test manager the progress bar is on and no test is active; the writer and the reporter
    // receive the progress and the report requests of the test status line.
    VxProgressTestStatus(const VxITestManager* testManager, ProgressWriter writeProgress, StatusReporter report);

    bool isProgressBarEnabled() const override;
    bool isTestActive() const override;
    void setTestStatusProgress(double value) override;
    void reportTestStatus() override;

private:
    const VxITestManager* m_test_manager;
    ProgressWriter m_write_progress;
    StatusReporter m_report;
};
} // namespace VX::Test
