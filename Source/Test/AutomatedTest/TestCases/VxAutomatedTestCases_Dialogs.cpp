#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Dialogs.h"

#include "Test/AutomatedTest/VxTestExecutionParameters.h"

namespace VX::Test::AutomatedTest
{
VxAutomatedTestCases_Dialogs::VxAutomatedTestCases_Dialogs() : VxAutomatedTestCasesBase(TestCasesId::Dialogs)
{
}

VxAutomatedTestCases_Dialogs::~VxAutomatedTestCases_Dialogs() = default;

// The group holds no test case yet.
void VxAutomatedTestCases_Dialogs::runTestCases(std::shared_ptr<VxTestExecutionParameters> /*parameters*/)
{
}
} // namespace VX::Test::AutomatedTest
