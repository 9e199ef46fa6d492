#pragma once

#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"

namespace VX::Test::AutomatedTest
{
// The group of the groove-processing test cases.
class VxAutomatedTestCases_GrooveProcessing : public VxAutomatedTestCasesBase
{
public:
    VxAutomatedTestCases_GrooveProcessing();
    ~VxAutomatedTestCases_GrooveProcessing() override;

    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;
};
} // namespace VX::Test::AutomatedTest
