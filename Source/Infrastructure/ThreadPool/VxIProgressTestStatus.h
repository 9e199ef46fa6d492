#pragma once

namespace VX::ThreadPool
{
// What the progress consumer needs of the automated tests: their switch for the progress window and their
// status report.
class VxIProgressTestStatus
{
public:
    virtual ~VxIProgressTestStatus() = default;
    virtual bool isProgressBarEnabled() const = 0;
    virtual bool isTestActive() const = 0;
    virtual void setTestStatusProgress(double value) = 0;
    virtual void reportTestStatus() = 0;
};
} // namespace VX::ThreadPool
