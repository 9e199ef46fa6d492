/*
 * Carries one automated test run from set-up to its end steps on the calling thread. run stores
 * the parameters, initialise switches the test manager and the CPU load and builds the schedule,
 * runPasses walks the scheduled groups, and deinitialise finishes. The parameters are the shared
 * state: the schedule is written into them, and the end steps read the same flags as the set-up. A
 * guard created before the set-up makes the end steps run once, whether the run returns or throws.
 */
#include "Test/AutomatedTest/VxAutomatedTestRunner.h"

#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"
#include "Test/AutomatedTest/VxAutomatedTestCasesRegistry.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/AutomatedTest/VxAutomatedTests.h"
#include "Test/AutomatedTest/VxIAutomatedTestFactory.h"
#include "Test/AutomatedTest/VxTestStatus.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"
#include "Test/Utilities/VxTestVerify.h"
#include "Test/Utilities/VxTestingCpuUtil.h"
#include "Test/VxITestManager.h"
#include "Util/RaiiBase.h"
#include "Utilities/VxAssertUtils.h"

#include <chrono>
#include <exception>
#include <string>
#include <thread>

namespace VX::Test::AutomatedTest
{
namespace
{
// A loop over nothing waits this long between its passes instead of taking a whole core.
constexpr auto emptyLoopPassPause = std::chrono::milliseconds(50);

void logRunnerLine(const std::string& text)
{
    StringConcatCustom line;
    line.append(text);
    logMessage(LogLevelTrace, VxLogCategory::Test, line);
}

// The integer division drops the fraction: 2,999,999 ns gives "2". The steady clock keeps the
// result free of changes to the system time.
std::string millisecondsSince(std::chrono::steady_clock::time_point start)
{
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 1000000);
}

// Hides the progress bar for the lifetime of a run without one.
class VxProgressBarControl : public Ostrel::Lib::Util::RaiiBase
{
public:
    explicit VxProgressBarControl(bool showProgressBar)
        : m_show_progress_bar(showProgressBar), m_test_manager(InterfaceManager::getTypedInterface<VxITestManager>())
    {
        if (!m_show_progress_bar && m_test_manager != nullptr)
            m_test_manager->setShowProgressBar(false);
    }

    // Tests the same conditions as the constructor, so only an object that hid the bar shows it
    // again, and a missing test manager is skipped at both ends.
    ~VxProgressBarControl() override
    {
        if (!m_show_progress_bar && m_test_manager != nullptr)
            m_test_manager->setShowProgressBar(true);
    }

    VxProgressBarControl(const VxProgressBarControl&) = delete;
    VxProgressBarControl& operator=(const VxProgressBarControl&) = delete;

private:
    bool m_show_progress_bar;
    VxITestManager* m_test_manager;
};

// Configuration item 24 holds the parameters' flag for part of the set-up only.
class VxDebugErrorTextsScope
{
public:
    explicit VxDebugErrorTextsScope(bool useDebugErrorTexts)
        : m_item(Config::getConfigItem<Config::VxConfigItemId::ShowDebugErrorText>())
    {
        if (m_item == nullptr)
            return;
        // Read before the new value is set, as the destructor puts this one back.
        m_previous = m_item->get();
        m_item->set(useDebugErrorTexts, Ostrel::Typewrapper::NotificationOptions::None,
                    Ostrel::Typewrapper::ChangeOrigin::Setter);
    }

    ~VxDebugErrorTextsScope()
    {
        if (m_item != nullptr)
            m_item->set(m_previous, Ostrel::Typewrapper::NotificationOptions::None,
                        Ostrel::Typewrapper::ChangeOrigin::Setter);
    }

    VxDebugErrorTextsScope(const VxDebugErrorTextsScope&) = delete;
    VxDebugErrorTextsScope& operator=(const VxDebugErrorTextsScope&) = delete;

private:
    Config::VxConfigItemType<Config::VxConfigItemId::ShowDebugErrorText>* m_item;
    bool m_previous = false;
};

bool errorsEndTheApplication()
{
    const auto* unattended = Config::getConfigItem<Config::VxConfigItemId::UnattendedMode>();
    return unattended != nullptr && unattended->get();
}
} // namespace

// Runs the end steps when a run is left by an exception; the normal end runs them itself, so that their
// failure becomes the run's outcome.
class VxAutomatedTestRunner::EndStepsGuard
{
public:
    explicit EndStepsGuard(VxAutomatedTestRunner& runner) : m_runner(runner) {}

    ~EndStepsGuard()
    {
        if (m_done)
            return;
        // Reached only while an exception unwinds run. A second exception leaving this destructor
        // would terminate the process, so a failure here is logged and the first exception goes on
        // to the caller.
        try
        {
            m_runner.deinitialise();
        }
        catch (...)
        {
            logRunnerLine("The end steps of the aborted test run failed.");
        }
    }

    EndStepsGuard(const EndStepsGuard&) = delete;
    EndStepsGuard& operator=(const EndStepsGuard&) = delete;

    void runNow()
    {
        // Set before the call: if deinitialise throws, the destructor must not run the end steps a
        // second time.
        m_done = true;
        m_runner.deinitialise();
    }

private:
    VxAutomatedTestRunner& m_runner;
    bool m_done = false;
};

VxAutomatedTestRunner::VxAutomatedTestRunner(VxAutomatedTestRunServices services)
    : m_test_manager(InterfaceManager::getTypedInterface<VxITestManager>()), m_services(std::move(services))
{
    if (auto* factory = InterfaceManager::getTypedInterface<VxIAutomatedTestFactory>())
    {
        m_executor = factory->getTestCaseExecutor();
        m_helper = factory->getAutomatedTestHelper();
    }
}

VxAutomatedTestRunner::~VxAutomatedTestRunner() = default;

void VxAutomatedTestRunner::run(std::shared_ptr<VxTestExecutionParameters> parameters)
{
    VX_PRECONDITION(parameters != nullptr && m_test_manager != nullptr);
    if (parameters == nullptr || m_test_manager == nullptr)
        return;
    m_parameters = std::move(parameters);
    m_passes_started = false;
    // The parameters and the flag are set first because deinitialise reads both. The guard
    // precedes initialise so that a set-up that throws halfway is still followed by the end steps.
    EndStepsGuard endSteps(*this);
    initialise();

    const auto testTypeName = getTestTypeName(m_parameters->m_test_type);
    logRunnerLine("Test suite started : " + testTypeName);
    const auto suiteStart = std::chrono::steady_clock::now();
    logRunnerLine("Automated test thread has started.");
    {
        // runNow is called inside this block, so the bar stays hidden during the end steps; when a
        // pass throws, the bar comes back before the guard runs them.
        VxProgressBarControl progressBarControl(m_parameters->m_show_progress_bar);
        runPasses();
        logRunnerLine("Test suite ended : " + testTypeName);
        logRunnerLine("Test suite execution time (ms): " + millisecondsSince(suiteStart));
        endSteps.runNow();
    }
    m_parameters.reset();
}

void VxAutomatedTestRunner::initialise()
{
    m_test_manager->setShowUserInteractionWindows(m_parameters->m_show_user_interaction_windows);
    m_test_manager->setAutomatedTestingActive(true);
    m_test_manager->setWatchdogEnabled(m_parameters->m_watchdog_enabled);
    VxAutomatedTestCasesBase::resetNestingCount();

    // Comes before anything is scheduled: an exception here leaves m_passes_started false, and the
    // end steps then skip the new project.
    m_services.m_check_test_data(*m_parameters);

    {
        VxAutomatedTestCasesRegistry registry(m_services.m_create_group);
        registry.createTestCases();
        registry.createTestSuites();
        m_parameters->m_scheduled_test_cases = registry.getScheduledTestCases(*m_parameters);
    }

    VxDebugErrorTextsScope debugErrorTexts(m_parameters->m_use_debug_error_texts);
    // A request left over from an earlier run would end a loop after its first pass. The helper
    // holds a request of its own, set by VxAutomatedTests::stopAndWait.
    VxAutomatedTests::setStopRequested(false);
    if (m_helper != nullptr)
        m_helper->clearStopRequest();
    // deinitialise tests the same two flags to undo these steps, so they must not change during
    // the run.
    auto& cpu = Util::VxTestingCpuUtil::getInstance();
    if (m_parameters->m_restrict_max_cores)
        cpu.restrictAvailableCpuCores(m_parameters->m_number_of_max_cores);
    if (m_parameters->m_use_busy_threads)
        cpu.startBusyThreads(m_parameters->m_number_of_busy_threads);
    // Gives 0 only when m_debug_break is set and the unattended mode is off. A command-line run
    // has m_debug_break false and so gets 1.
    Util::VxTestVerify::setVerificationMode((errorsEndTheApplication() || !m_parameters->m_debug_break) ? 1 : 0);
}

void VxAutomatedTestRunner::runPasses()
{
    // Set before the first group, so that a group that throws is still followed by the new
    // project.
    m_passes_started = true;
    // The first pass always starts, because the stop request is looked at after a pass. An
    // exception from a group leaves the loop at once and skips the groups after it.
    do
    {
        for (const auto& group : m_parameters->m_scheduled_test_cases)
        {
            const auto groupStart = std::chrono::steady_clock::now();
            logRunnerLine("Running test case : " + group->getName());
            group->runTestCases(m_parameters);
            logRunnerLine("Test case execution time (ms): " + millisecondsSince(groupStart));
        }
        // Nothing else in such a pass blocks: the pause holds the loop to about 20 passes a
        // second, and a stop is noticed after about 50 ms.
        if (m_parameters->m_loop_mode && m_parameters->m_scheduled_test_cases.empty())
            std::this_thread::sleep_for(emptyLoopPassPause);
    } while (m_parameters->m_loop_mode && !VxAutomatedTests::isStopRequested());
}

// Holds back an exception of the new project until the remaining steps are done, then throws it
// again: from runNow it decides the run's outcome, from the guard's destructor it is only logged.
void VxAutomatedTestRunner::deinitialise()
{
    // A run that ended before its first group leaves the user's project alone.
    std::exception_ptr failure;
    if (m_passes_started)
    {
        try
        {
            m_services.m_new_project();
        }
        catch (...)
        {
            failure = std::current_exception();
        }
    }
    auto& cpu = Util::VxTestingCpuUtil::getInstance();
    if (m_parameters->m_restrict_max_cores)
        cpu.setAllAvailableCpuCores();
    if (m_parameters->m_use_busy_threads)
        cpu.stopBusyThreads();
    clearTestStatus();
    // A run from the command line ends the application: until then the mock keeps answering, so no real
    // prompt or box comes up late.
    if (!m_parameters->m_started_from_command_line)
        m_test_manager->setAutomatedTestingActive(false);
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageResumeAllCommands>());
    if (failure)
        std::rethrow_exception(failure);
}
} // namespace VX::Test::AutomatedTest
