#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_TrackProcessing.h"

#include "Test/AutomatedTest/VxTestExecutionParameters.h"

namespace VX::Test::AutomatedTest
{
VxAutomatedTestCases_TrackProcessing::VxAutomatedTestCases_TrackProcessing() : VxAutomatedTestCasesBase(TestCasesId::TrackProcessing)
{
}

VxAutomatedTestCases_TrackProcessing::~VxAutomatedTestCases_TrackProcessing() = default;

// The group holds no test case yet.
void VxAutomatedTestCases_TrackProcessing::runTestCases(std::shared_ptr<VxTestExecutionParameters> /*parameters*/)
{
}
} // namespace VX::Test::AutomatedTest
