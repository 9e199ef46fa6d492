#pragma once

#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"

namespace VX::Test::AutomatedTest
{
// The group of the preset test cases.
class VxAutomatedTestCases_Presets : public VxAutomatedTestCasesBase
{
public:
    VxAutomatedTestCases_Presets();
    ~VxAutomatedTestCases_Presets() override;

    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;
};
} // namespace VX::Test::AutomatedTest
