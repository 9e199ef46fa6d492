#pragma once

#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"

namespace VX::Test::AutomatedTest
{
// The group of the error-handling test cases.
class VxAutomatedTestCases_ErrorHandling : public VxAutomatedTestCasesBase
{
public:
    VxAutomatedTestCases_ErrorHandling();
    ~VxAutomatedTestCases_ErrorHandling() override;

    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;
};
} // namespace VX::Test::AutomatedTest
