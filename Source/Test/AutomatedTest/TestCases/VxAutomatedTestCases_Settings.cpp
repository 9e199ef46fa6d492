#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Settings.h"

#include "Test/AutomatedTest/VxTestExecutionParameters.h"

namespace VX::Test::AutomatedTest
{
VxAutomatedTestCases_Settings::VxAutomatedTestCases_Settings() : VxAutomatedTestCasesBase(TestCasesId::Settings)
{
}

VxAutomatedTestCases_Settings::~VxAutomatedTestCases_Settings() = default;

// The group holds no test case yet.
void VxAutomatedTestCases_Settings::runTestCases(std::shared_ptr<VxTestExecutionParameters> /*parameters*/)
{
}
} // namespace VX::Test::AutomatedTest
