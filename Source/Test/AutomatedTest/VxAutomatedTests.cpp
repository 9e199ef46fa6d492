#include "Test/AutomatedTest/VxAutomatedTests.h"

#include "Infrastructure/Messaging/VxMessageHandler.h"

namespace VX::Test::AutomatedTest
{
VxAutomatedTests::VxAutomatedTests()
{
    VxMessageHandler::registerMessageCallback(this, &VxAutomatedTests::handleMessageRunTest);
    VxMessageHandler::registerMessageCallback(this, &VxAutomatedTests::handleMessageStopTest);
}

void VxAutomatedTests::handleMessageRunTest(const VxMessageRunTest& /*message*/)
{
}

void VxAutomatedTests::handleMessageStopTest(const VxMessageStopTest& /*message*/)
{
}
} // namespace VX::Test::AutomatedTest
