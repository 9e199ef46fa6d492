#pragma once

#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"

namespace VX::Test::AutomatedTest
{
// The group of the custom test cases.
class VxAutomatedTestCases_Custom : public VxAutomatedTestCasesBase
{
public:
    VxAutomatedTestCases_Custom();
    ~VxAutomatedTestCases_Custom() override;

    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;
};
} // namespace VX::Test::AutomatedTest
