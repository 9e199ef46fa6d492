#pragma once

#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"

namespace VX::Test::AutomatedTest
{
// The group of the playback test cases.
class VxAutomatedTestCases_Playback : public VxAutomatedTestCasesBase
{
public:
    VxAutomatedTestCases_Playback();
    ~VxAutomatedTestCases_Playback() override;

    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;
};
} // namespace VX::Test::AutomatedTest
