#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_FunctionalityTest.h"

#include "Test/AutomatedTest/VxTestExecutionParameters.h"

namespace VX::Test::AutomatedTest
{
VxAutomatedTestCases_FunctionalityTest::VxAutomatedTestCases_FunctionalityTest() : VxAutomatedTestCasesBase(TestCasesId::FunctionalityTest)
{
}

VxAutomatedTestCases_FunctionalityTest::~VxAutomatedTestCases_FunctionalityTest() = default;

// The group holds no test case yet.
void VxAutomatedTestCases_FunctionalityTest::runTestCases(std::shared_ptr<VxTestExecutionParameters> /*parameters*/)
{
}
} // namespace VX::Test::AutomatedTest
