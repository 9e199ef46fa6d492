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

private:
    void handleMessageRunTest(const VxMessageRunTest& message);
    void handleMessageStopTest(const VxMessageStopTest& message);
};
} // namespace VX::Test::AutomatedTest
