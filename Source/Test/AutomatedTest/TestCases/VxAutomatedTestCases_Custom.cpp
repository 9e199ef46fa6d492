/*
 * Runs one scenario per data set: add its files, start and cancel groove processing, then generate
 * the groove. The commands go through the inherited executor, and the inherited helper supplies
 * the track count that shows whether the files arrived. The steps build on each other, since the
 * groove commands need the tracks added first.
 */
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Custom.h"

#include "Test/AutomatedTest/TestCommands/VxTestCommandAddFiles.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandGenerateGroove.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandStartAndCancelGrooveProcessing.h"
#include "Test/AutomatedTest/TestPrePostSteps.h"
#include "Test/AutomatedTest/VxAutomatedTestCaseExecutor.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"
#include "Test/Utilities/VxTestVerify.h"
#include "Utilities/VxAssertUtils.h"

namespace VX::Test::AutomatedTest
{
VxAutomatedTestCases_Custom::VxAutomatedTestCases_Custom() : VxAutomatedTestCasesBase(TestCasesId::Custom)
{
}

VxAutomatedTestCases_Custom::~VxAutomatedTestCases_Custom() = default;

void VxAutomatedTestCases_Custom::runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters)
{
    VX_PRECONDITION(parameters != nullptr);
    if (parameters == nullptr)
        return;
    for (const auto& data : parameters->m_test_data_sets)
        triggerWaveformProblem(data);
    // Drops only this function's reference; the caller's copy of the pointer is unaffected.
    parameters.reset();
}

void VxAutomatedTestCases_Custom::triggerWaveformProblem(Util::VxTestingDataFiles data)
{
    TestPrePostSteps steps(*this, VxSourceLocationInfo(__FILE__, __LINE__,
                                                       "VX::Test::AutomatedTest::VxAutomatedTestCases_Custom::triggerWaveformProblem"));
    VX_PRECONDITION(m_executor != nullptr && m_helper != nullptr);
    if (m_executor == nullptr || m_helper == nullptr)
        return;
    // The count is compared with its earlier value because the project may already hold tracks: 3
    // before and 3 after is a failure, although tracks exist.
    const int tracksBefore = m_helper->getNumFilesOfAllSides();
    m_executor->runTest<VxTestCommandAddFiles>(data.getFiles());
    // Without a track the groove commands never become enabled and their waits would take the whole budget.
    Util::VxTestVerify::verify(m_helper->getNumFilesOfAllSides() > tracksBefore);
    // The cancelled run comes first, so the full generation also shows that a cancel leaves the
    // groove processing able to start again.
    m_executor->runTest<VxTestCommandStartAndCancelGrooveProcessing>();
    m_executor->runTest<VxTestCommandGenerateGroove>();
}
} // namespace VX::Test::AutomatedTest
