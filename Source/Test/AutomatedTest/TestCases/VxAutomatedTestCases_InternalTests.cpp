#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_InternalTests.h"

#include "Test/AutomatedTest/VxTestExecutionParameters.h"

namespace VX::Test::AutomatedTest
{
VxAutomatedTestCases_InternalTests::VxAutomatedTestCases_InternalTests() : VxAutomatedTestCasesBase(TestCasesId::Internal)
{
}

VxAutomatedTestCases_InternalTests::~VxAutomatedTestCases_InternalTests() = default;

// The group holds no test case yet.
void VxAutomatedTestCases_InternalTests::runTestCases(std::shared_ptr<VxTestExecutionParameters> /*parameters*/)
{
}
} // namespace VX::Test::AutomatedTest
