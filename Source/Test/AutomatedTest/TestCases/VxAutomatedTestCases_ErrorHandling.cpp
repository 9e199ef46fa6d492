#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_ErrorHandling.h"

#include "Test/AutomatedTest/VxTestExecutionParameters.h"

namespace VX::Test::AutomatedTest
{
VxAutomatedTestCases_ErrorHandling::VxAutomatedTestCases_ErrorHandling() : VxAutomatedTestCasesBase(TestCasesId::ErrorHandling)
{
}

VxAutomatedTestCases_ErrorHandling::~VxAutomatedTestCases_ErrorHandling() = default;

// The group holds no test case yet.
void VxAutomatedTestCases_ErrorHandling::runTestCases(std::shared_ptr<VxTestExecutionParameters> /*parameters*/)
{
}
} // namespace VX::Test::AutomatedTest
