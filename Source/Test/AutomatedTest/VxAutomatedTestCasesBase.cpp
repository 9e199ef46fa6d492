#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"

#include "InterfaceManagement/InterfaceManager.h"
#include "Test/AutomatedTest/VxIAutomatedTestFactory.h"
#include "Test/VxITestManager.h"

namespace VX::Test::AutomatedTest
{
VxAutomatedTestCasesBase::VxAutomatedTestCasesBase(TestCasesId testCasesId) : m_test_case_id(testCasesId)
{
    if (auto* factory = InterfaceManager::getTypedInterface<VxIAutomatedTestFactory>())
    {
        m_executor = factory->getTestCaseExecutor();
        m_helper = factory->getAutomatedTestHelper();
    }
    m_test_manager = InterfaceManager::getTypedInterface<VxITestManager>();
}

VxAutomatedTestCasesBase::~VxAutomatedTestCasesBase() = default;

// Until the executor's commands exist a test case starts and ends without preparation.
void VxAutomatedTestCasesBase::preSteps(const VxSourceLocationInfo& /*location*/)
{
}

void VxAutomatedTestCasesBase::postSteps(const VxSourceLocationInfo& /*location*/)
{
}
} // namespace VX::Test::AutomatedTest
