#pragma once

#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"
#include "Test/Utilities/VxTestingDataFiles.h"

namespace VX::Test::AutomatedTest
{
// The group of the error-handling test cases: each step repeats one operation of the application while every
// condition check it reaches is made to fail once, and shows that the application survives each of these
// errors. The steps always work on the six files of the set "1234 48/24 (wav)".
class VxAutomatedTestCases_ErrorHandling : public VxAutomatedTestCasesBase
{
public:
    VxAutomatedTestCases_ErrorHandling();
    ~VxAutomatedTestCases_ErrorHandling() override;

    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;

    void testNewProject(Util::VxTestingDataFiles dataSet);
    void testLoadProject(Util::VxTestingDataFiles dataSet);
    void testSaveProject(Util::VxTestingDataFiles dataSet);
    void testAddFiles(Util::VxTestingDataFiles dataSet);
    void testAddSide(Util::VxTestingDataFiles dataSet);
    void testGenerateGroove(Util::VxTestingDataFiles dataSet);
    void testPresets(Util::VxTestingDataFiles dataSet);

private:
    // The operation repeated under an error tester until it meets no new check location.
    static void runErrorTester(const std::function<void()>& operation);
    void waitForStableState();
};
} // namespace VX::Test::AutomatedTest
