#pragma once

#include "Infrastructure/ThreadPool/VxIProgressTestStatus.h"

namespace VX::Test::AutomatedTest
{
// What the progress consumer asks of the automated tests: the test manager's switches and the status line.
// Without a registered test manager the progress bar is on and no test is active.
class VxProgressTestStatus : public ThreadPool::VxIProgressTestStatus
{
public:
    bool isProgressBarEnabled() const override;
    bool isTestActive() const override;
    void setTestStatusProgress(double value) override;
    void reportTestStatus() override;
};
} // namespace VX::Test::AutomatedTest
