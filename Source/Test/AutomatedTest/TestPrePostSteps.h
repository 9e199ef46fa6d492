#pragma once

#include "Utilities/VxSourceLocationInfo.h"

namespace VX::Test::AutomatedTest
{
class VxAutomatedTestCasesBase;

// Wraps one test case in the preparation and clean-up steps of its group: the constructor runs the group's
// preSteps, the destructor its postSteps, however the test case ends. The destructor may throw: a clean-up
// failure after a normal end fails the test case; while another exception is leaving the test case, a
// clean-up failure is only logged.
class TestPrePostSteps
{
public:
    TestPrePostSteps(VxAutomatedTestCasesBase& testCases, const VxSourceLocationInfo& location);
    ~TestPrePostSteps() noexcept(false);

    TestPrePostSteps(const TestPrePostSteps&) = delete;
    TestPrePostSteps& operator=(const TestPrePostSteps&) = delete;

private:
    VxAutomatedTestCasesBase& m_test_cases;
    const VxSourceLocationInfo m_location;
    const int m_uncaught_exceptions_at_start;
};
} // namespace VX::Test::AutomatedTest
