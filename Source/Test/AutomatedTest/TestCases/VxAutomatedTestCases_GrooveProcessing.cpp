#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_GrooveProcessing.h"

#include "Test/AutomatedTest/VxTestExecutionParameters.h"

namespace VX::Test::AutomatedTest
{
VxAutomatedTestCases_GrooveProcessing::VxAutomatedTestCases_GrooveProcessing() : VxAutomatedTestCasesBase(TestCasesId::GrooveProcessing)
{
}

VxAutomatedTestCases_GrooveProcessing::~VxAutomatedTestCases_GrooveProcessing() = default;

// The group holds no test case yet.
void VxAutomatedTestCases_GrooveProcessing::runTestCases(std::shared_ptr<VxTestExecutionParameters> /*parameters*/)
{
}
} // namespace VX::Test::AutomatedTest
