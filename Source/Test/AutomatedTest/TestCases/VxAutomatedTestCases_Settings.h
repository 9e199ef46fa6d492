#pragma once

#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"

namespace VX::Test::AutomatedTest
{
// The group of the settings test cases.
class VxAutomatedTestCases_Settings : public VxAutomatedTestCasesBase
{
public:
    VxAutomatedTestCases_Settings();
    ~VxAutomatedTestCases_Settings() override;

    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;
};
} // namespace VX::Test::AutomatedTest
