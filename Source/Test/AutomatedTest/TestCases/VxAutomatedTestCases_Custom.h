#pragma once

#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"
#include "Test/Utilities/VxTestingDataFiles.h"

namespace VX::Test::AutomatedTest
{
// The group of the custom test cases: a short scenario to look at by hand or run from the command line.
class VxAutomatedTestCases_Custom : public VxAutomatedTestCasesBase
{
public:
    VxAutomatedTestCases_Custom();
    ~VxAutomatedTestCases_Custom() override;

    // triggerWaveformProblem for each data set of the run, in order.
    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;

    // Adds the files of the data set, then starts the groove generation twice: cancelled, then to the end. Files
    // that add no track fail the test case at once.
    void triggerWaveformProblem(Util::VxTestingDataFiles data);
};
} // namespace VX::Test::AutomatedTest
