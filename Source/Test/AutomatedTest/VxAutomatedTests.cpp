#include "Test/AutomatedTest/VxAutomatedTests.h"

#include "Infrastructure/Messaging/VxMessageHandler.h"

#include <atomic>

namespace VX::Test::AutomatedTest
{
namespace
{
std::atomic<bool> automatedTestsStopRequested{false};
}

void VxAutomatedTests::setStopRequested(bool requested)
{
    automatedTestsStopRequested.store(requested);
}

bool VxAutomatedTests::isStopRequested()
{
    return automatedTestsStopRequested.load();
}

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
