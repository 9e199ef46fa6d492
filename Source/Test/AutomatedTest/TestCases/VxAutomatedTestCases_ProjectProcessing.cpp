#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_ProjectProcessing.h"

#include "Test/AutomatedTest/VxTestExecutionParameters.h"

namespace VX::Test::AutomatedTest
{
VxAutomatedTestCases_ProjectProcessing::VxAutomatedTestCases_ProjectProcessing() : VxAutomatedTestCasesBase(TestCasesId::ProjectProcessing)
{
}

VxAutomatedTestCases_ProjectProcessing::~VxAutomatedTestCases_ProjectProcessing() = default;

// The group holds no test case yet.
void VxAutomatedTestCases_ProjectProcessing::runTestCases(std::shared_ptr<VxTestExecutionParameters> /*parameters*/)
{
}
} // namespace VX::Test::AutomatedTest
