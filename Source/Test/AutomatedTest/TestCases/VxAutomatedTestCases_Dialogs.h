#pragma once

#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"

namespace VX::Test::AutomatedTest
{
// The group of the dialog test cases.
class VxAutomatedTestCases_Dialogs : public VxAutomatedTestCasesBase
{
public:
    VxAutomatedTestCases_Dialogs();
    ~VxAutomatedTestCases_Dialogs() override;

    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;
};
} // namespace VX::Test::AutomatedTest
