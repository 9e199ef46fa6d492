/*
 * Answers the progress consumer from the registered test manager, looked up anew for each
 * question, and hands the progress value and the report on to the test status functions.
 */
#include "Test/AutomatedTest/VxProgressTestStatus.h"

#include "InterfaceManagement/InterfaceManager.h"
#include "Test/AutomatedTest/VxTestStatus.h"
#include "Test/VxITestManager.h"

namespace VX::Test::AutomatedTest
{
namespace
{
const VxITestManager* progressStatusTestManager()
{
    // Registration is tested first, so an absent manager gives null without a lookup.
    return InterfaceManager::isInterfaceRegistered<VxITestManager>() ? InterfaceManager::getTypedInterface<VxITestManager>()
                                                                      : nullptr;
}
} // namespace

bool VxProgressTestStatus::isProgressBarEnabled() const
{
    const auto* manager = progressStatusTestManager();
    return manager == nullptr || manager->isShowProgressBar();
}

bool VxProgressTestStatus::isTestActive() const
{
    const auto* manager = progressStatusTestManager();
    return manager != nullptr && manager->isAutomatedTestingActive();
}

void VxProgressTestStatus::setTestStatusProgress(double value)
{
    setTestProgressValue(value);
}

void VxProgressTestStatus::reportTestStatus()
{
    // The namespace is needed: the bare name would find this method and call it without end.
    AutomatedTest::reportTestStatus();
}
} // namespace VX::Test::AutomatedTest
