#pragma once

namespace VX::Test::Util
{
// The switch of the watchdog, set by a test run through the test manager.
class VxIWatchdog
{
public:
    virtual ~VxIWatchdog() = default;
    virtual void setEnabled(bool enabled) = 0;
};
} // namespace VX::Test::Util
