#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Presets.h"

#include "Test/AutomatedTest/VxTestExecutionParameters.h"

namespace VX::Test::AutomatedTest
{
VxAutomatedTestCases_Presets::VxAutomatedTestCases_Presets() : VxAutomatedTestCasesBase(TestCasesId::Presets)
{
}

VxAutomatedTestCases_Presets::~VxAutomatedTestCases_Presets() = default;

// The group holds no test case yet.
void VxAutomatedTestCases_Presets::runTestCases(std::shared_ptr<VxTestExecutionParameters> /*parameters*/)
{
}
} // namespace VX::Test::AutomatedTest
