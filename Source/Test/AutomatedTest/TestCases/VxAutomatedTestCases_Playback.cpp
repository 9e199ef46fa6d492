#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Playback.h"

#include "Test/AutomatedTest/VxTestExecutionParameters.h"

namespace VX::Test::AutomatedTest
{
VxAutomatedTestCases_Playback::VxAutomatedTestCases_Playback() : VxAutomatedTestCasesBase(TestCasesId::Playback)
{
}

VxAutomatedTestCases_Playback::~VxAutomatedTestCases_Playback() = default;

// The group holds no test case yet.
void VxAutomatedTestCases_Playback::runTestCases(std::shared_ptr<VxTestExecutionParameters> /*parameters*/)
{
}
} // namespace VX::Test::AutomatedTest
