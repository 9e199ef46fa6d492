#pragma once

#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"

namespace VX::Test::AutomatedTest
{
// The group of the internal test cases.
class VxAutomatedTestCases_InternalTests : public VxAutomatedTestCasesBase
{
public:
    VxAutomatedTestCases_InternalTests();
    ~VxAutomatedTestCases_InternalTests() override;

    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;
};
} // namespace VX::Test::AutomatedTest
