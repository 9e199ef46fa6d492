#pragma once

#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"

namespace VX::Test::AutomatedTest
{
// The group of the track-processing test cases.
class VxAutomatedTestCases_TrackProcessing : public VxAutomatedTestCasesBase
{
public:
    VxAutomatedTestCases_TrackProcessing();
    ~VxAutomatedTestCases_TrackProcessing() override;

    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;
};
} // namespace VX::Test::AutomatedTest
