#pragma once

#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"

namespace VX::Test::AutomatedTest
{
// The group of the project-processing test cases.
class VxAutomatedTestCases_ProjectProcessing : public VxAutomatedTestCasesBase
{
public:
    VxAutomatedTestCases_ProjectProcessing();
    ~VxAutomatedTestCases_ProjectProcessing() override;

    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;
};
} // namespace VX::Test::AutomatedTest
