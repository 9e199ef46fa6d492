#pragma once

#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"

namespace VX::Test::AutomatedTest
{
// The group of the functionality scenario.
class VxAutomatedTestCases_FunctionalityTest : public VxAutomatedTestCasesBase
{
public:
    VxAutomatedTestCases_FunctionalityTest();
    ~VxAutomatedTestCases_FunctionalityTest() override;

    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;
};
} // namespace VX::Test::AutomatedTest
