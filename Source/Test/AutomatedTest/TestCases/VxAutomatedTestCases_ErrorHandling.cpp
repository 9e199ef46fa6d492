/*
 * Runs operations of the application under VxAutomatedErrorTester, with two guards in runTestCases
 * keeping the forced errors from stopping the run. A step opens its TestPrePostSteps, prepares the
 * project outside the tester, hands the operation over as a lambda and then waits for the disc
 * layout. The steps share the helper and the executor of the base class, and the tester gets the
 * same helper through a static setter before the first step. The data sets of the run only decide
 * how often the sequence repeats.
 */
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_ErrorHandling.h"

#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandAddFiles.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandAddSide.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandGenerateGroove.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandLoadProject.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandNewProject.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandSaveProject.h"
#include "Test/AutomatedTest/TestPrePostSteps.h"
#include "Test/AutomatedTest/VxAutomatedErrorTester.h"
#include "Test/AutomatedTest/VxAutomatedTestCaseExecutor.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"
#include "Test/Mockups/VxUserInteractionMock.h"
#include "Test/Utilities/VxTestVerify.h"
#include "Test/Utilities/VxTestingDataSets.h"
#include "Test/VxITestManager.h"

#include <functional>
#include <optional>
#include <utility>

namespace VX::Test::AutomatedTest
{
namespace
{
// Every step works on this set, whichever sets the run names.
const Util::VxTestingDataFiles& errorHandlingDataSet()
{
    return Util::TestData::music1234;
}

// The forced errors must not end the application: configuration item 23 is off while the group runs and gets
// its value back afterwards.
class ErrorHandlingUnattendedModeOff
{
public:
    // The item is looked up once and kept for the destructor. Without such an item the guard does
    // nothing at either end.
    ErrorHandlingUnattendedModeOff() : m_item(Config::getConfigItem<Config::VxConfigItemId::UnattendedMode>())
    {
        if (m_item == nullptr)
            return;
        // Read before the item is switched off; in the other order the destructor would restore
        // false whatever had been configured.
        m_previous = m_item->get();
        setItem(false);
    }

    // Runs on every way out of the guarded block, also when an exception unwinds it, so a failing
    // step does not leave the item switched off.
    ~ErrorHandlingUnattendedModeOff()
    {
        if (m_item != nullptr)
            setItem(m_previous);
    }

    // A copy would write the old value back at the end of its own life, while the first guard
    // still needs the item off.
    ErrorHandlingUnattendedModeOff(const ErrorHandlingUnattendedModeOff&) = delete;
    ErrorHandlingUnattendedModeOff& operator=(const ErrorHandlingUnattendedModeOff&) = delete;

private:
    void setItem(bool value)
    {
        m_item->set(value, Ostrel::Typewrapper::NotificationOptions::None, Ostrel::Typewrapper::ChangeOrigin::Setter);
    }

    Config::VxConfigItemType<Config::VxConfigItemId::UnattendedMode>* m_item;
    bool m_previous = false;
};
} // namespace

VxAutomatedTestCases_ErrorHandling::VxAutomatedTestCases_ErrorHandling() : VxAutomatedTestCasesBase(TestCasesId::ErrorHandling)
{
}

VxAutomatedTestCases_ErrorHandling::~VxAutomatedTestCases_ErrorHandling() = default;

void VxAutomatedTestCases_ErrorHandling::runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters)
{
    // A missing test manager yields a null mock, so both cases end in the one verification below,
    // ahead of the guard that takes the mock.
    auto* mock = m_test_manager != nullptr ? m_test_manager->getUserInteractionMock() : nullptr;
    Util::VxTestVerify::verify(mock != nullptr && parameters != nullptr);
    {
        // Declared before the configuration guard and therefore destroyed after it: the item has
        // its old value back before this scope ends.
        const Mockups::VxUserInteractionMock::ScopedDisableStopOnError stopOnErrorOff(mock);
        const ErrorHandlingUnattendedModeOff unattendedModeOff;
        VxAutomatedErrorTester::setTestHelper(m_helper);
        // Two data sets mean the same seven steps twice on the same files; an empty list runs no
        // step at all.
        for (const auto& dataSet : parameters->m_test_data_sets)
        {
            // The steps use both pointers without a check of their own, so they are verified here
            // ahead of each round.
            Util::VxTestVerify::verify(m_helper != nullptr && m_executor != nullptr);
            testNewProject(dataSet);
            testLoadProject(dataSet);
            testSaveProject(dataSet);
            testAddFiles(dataSet);
            testAddSide(dataSet);
            testGenerateGroove(dataSet);
            testPresets(dataSet);
        }
    }
    parameters.reset();
}

void VxAutomatedTestCases_ErrorHandling::testNewProject(Util::VxTestingDataFiles /*dataSet*/)
{
    // The object needs a name to live until the function ends. As an unnamed temporary it would
    // run its post-step on this line, ahead of the operation.
    const TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
    runErrorTester([this] { m_executor->runTest<VxTestCommandNewProject>(); });
    waitForStableState();
}

void VxAutomatedTestCases_ErrorHandling::testLoadProject(Util::VxTestingDataFiles /*dataSet*/)
{
    const TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
    // The project file is created ahead of the tester, so the forced errors fall on the loading
    // and not on the making of its input. It also outlives the tester, which is local to
    // runErrorTester; the lambda can therefore hold it by reference.
    const juce::File project = m_helper->createProjectFileWithGroove(errorHandlingDataSet().getFirstFile());
    runErrorTester([this, &project] { m_executor->runTest<VxTestCommandLoadProject>(project); });
    waitForStableState();
    m_executor->runTest<VxTestCommandNewProject>();
}

void VxAutomatedTestCases_ErrorHandling::testSaveProject(Util::VxTestingDataFiles /*dataSet*/)
{
    const TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
    // Added once outside the lambda, so what the tester repeats is the saving alone.
    m_executor->runTest<VxTestCommandAddFiles>(errorHandlingDataSet().getFiles());
    runErrorTester([this] { m_executor->runTest<VxTestCommandSaveProject>(); });
    waitForStableState();
    m_executor->runTest<VxTestCommandNewProject>();
}

void VxAutomatedTestCases_ErrorHandling::testAddFiles(Util::VxTestingDataFiles /*dataSet*/)
{
    const TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
    // Fetched once for all repetitions. The lambda does not clear the project between them, so
    // tracks of earlier additions may still be there when the next one starts.
    const juce::Array<juce::File> files = errorHandlingDataSet().getFiles();
    runErrorTester([this, &files] { m_executor->runTest<VxTestCommandAddFiles>(files); });
    waitForStableState();
}

void VxAutomatedTestCases_ErrorHandling::testAddSide(Util::VxTestingDataFiles /*dataSet*/)
{
    const TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
    runErrorTester([this] { m_executor->runTest<VxTestCommandAddSide>(); });
    waitForStableState();
}

void VxAutomatedTestCases_ErrorHandling::testGenerateGroove(Util::VxTestingDataFiles /*dataSet*/)
{
    const TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
    // The groove needs tracks to work on; adding them here keeps the forced errors on the
    // generation.
    m_executor->runTest<VxTestCommandAddFiles>(errorHandlingDataSet().getFiles());
    runErrorTester([this] { m_executor->runTest<VxTestCommandGenerateGroove>(); });
    waitForStableState();
    m_executor->runTest<VxTestCommandNewProject>();
}

// Only the new projects of its pre- and post-step.
void VxAutomatedTestCases_ErrorHandling::testPresets(Util::VxTestingDataFiles /*dataSet*/)
{
    const TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
}

// The operation is called repeatedly, also after an attempt that failed halfway, so it must cope
// with whatever project such an attempt leaves. Each call builds a new tester from the operation
// alone.
void VxAutomatedTestCases_ErrorHandling::runErrorTester(const std::function<void()>& operation)
{
    VxAutomatedErrorTester tester(operation);
    tester.run();
}

// The step goes on whatever the state after the wait.
void VxAutomatedTestCases_ErrorHandling::waitForStableState()
{
    m_helper->waitForDiscLayout();
}
} // namespace VX::Test::AutomatedTest
