#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Custom.h"

#include "Test/AutomatedTest/VxTestExecutionParameters.h"

namespace VX::Test::AutomatedTest
{
VxAutomatedTestCases_Custom::VxAutomatedTestCases_Custom() : VxAutomatedTestCasesBase(TestCasesId::Custom)
{
}

VxAutomatedTestCases_Custom::~VxAutomatedTestCases_Custom() = default;

// The group holds no test case yet.
void VxAutomatedTestCases_Custom::runTestCases(std::shared_ptr<VxTestExecutionParameters> /*parameters*/)
{
}
} // namespace VX::Test::AutomatedTest
