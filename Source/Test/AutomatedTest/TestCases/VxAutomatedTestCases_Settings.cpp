#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Settings.h"

#include "Test/AutomatedTest/VxTestExecutionParameters.h"

namespace VX::Test::AutomatedTest
{
VxAutomatedTestCases_Settings::VxAutomatedTestCases_Settings() : VxAutomatedTestCasesBase(TestCasesId::Settings)
{
}

VxAutomatedTestCases_Settings::~VxAutomatedTestCases_Settings() = default;

// The group has no test case: it only lets go of the run's parameters.
void VxAutomatedTestCases_Settings::runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters)
{
    parameters.reset();
}
} // namespace VX::Test::AutomatedTest
