#pragma once

#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"

namespace VX::Test::AutomatedTest
{
// Runs the automated tests that the RunTest message asks for and stops them on StopTest.
class VxAutomatedTests : public VxMessageListener<VxAutomatedTests>
{
public:
    VxAutomatedTests();
    VxAutomatedTests(const VxAutomatedTests&) = delete;
    VxAutomatedTests& operator=(const VxAutomatedTests&) = delete;

    // The process-wide stop request of the test runs: set by StopTest, cleared by the set-up of a run, read
    // by the runner and the test-case executors.
    static void setStopRequested(bool requested);
    static bool isStopRequested();

private:
    void handleMessageRunTest(const VxMessageRunTest& message);
    void handleMessageStopTest(const VxMessageStopTest& message);
};
} // namespace VX::Test::AutomatedTest
