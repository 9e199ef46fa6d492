/*
 * Starts automated test runs on a thread of their own and reports how they ended. runTest claims
 * the single run slot in RunState and launches the thread, whose body drives a
 * VxAutomatedTestRunner, turns an exception that leaves it into an outcome and posts the result.
 * stopAndWait sets the stop request and waits on the same RunState until the thread frees the
 * slot. The slot is guarded by a mutex, while the stop request is a separate atomic that the run
 * thread reads without it.
 */
#include "Test/AutomatedTest/VxAutomatedTests.h"

#include "Infrastructure/ErrorHandler/VxCrashReport.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/ErrorHandler/VxErrorData.h"
#include "Infrastructure/ErrorHandler/VxException.h"
#include "Infrastructure/Lifecycle/ApplicationExitCode.h"
#include "Infrastructure/Logging/VxLogBlockGuard.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageShowMessageBox.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/AutomatedTest/VxAutomatedTestRunner.h"
#include "Test/AutomatedTest/VxIAutomatedTestFactory.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <typeinfo>

namespace VX::Test::AutomatedTest
{
namespace
{
using Lifecycle::ApplicationExitCode;

std::atomic<bool> automatedTestsStopRequested{false};

constexpr const char* automatedTestsTitle = "Automated tests";

void logAutomatedTestsLine(const std::string& text)
{
    StringConcatCustom line;
    line.append(text);
    logMessage(LogLevelTrace, VxLogCategory::Test, line);
}

// How a run ended: exit code, error text and the title of its message box.
struct VxAutomatedTestOutcome
{
    ApplicationExitCode m_exit_code = ApplicationExitCode::Success;
    std::string m_error_text;
    std::string m_title = automatedTestsTitle;

    // A stop by the user is no failure: such a run gets the information icon instead of the
    // warning.
    bool isFailed() const
    {
        return m_exit_code != ApplicationExitCode::Success && m_exit_code != ApplicationExitCode::UserStopped;
    }
};

VxAutomatedTestOutcome outcomeOfError(const ErrorHandling::VxError& error)
{
    using Code = ErrorHandling::ErrorCode;
    const auto& record = error.getErrorData();
    const auto code = record != nullptr ? record->getErrorCode() : error.getErrorCode();
    VxAutomatedTestOutcome outcome;
    switch (code)
    {
    case Code::Test::FlowControl_TestsStopped:
        outcome.m_exit_code = ApplicationExitCode::UserStopped;
        outcome.m_error_text = "Automated tests stopped by user.";
        break;
    case Code::Test::AutomatedTestFailed:
        outcome.m_exit_code = ApplicationExitCode::AutomatedTestFailed;
        outcome.m_error_text = "Automated test verification failed.";
        // The failed check's own description, when it gave one.
        if (record != nullptr && !record->getAdditionalText().empty())
            outcome.m_error_text += " " + record->getAdditionalText();
        break;
    case Code::Exception::Assert:
        outcome.m_exit_code = ApplicationExitCode::AssertionFailed;
        outcome.m_error_text = "Assertion failed in automated test.";
        break;
    default:
        outcome.m_exit_code = ApplicationExitCode::VxError;
        outcome.m_error_text = "VxError exception thrown.";
        break;
    }
    // Added for every code, so the text is never empty here: without a record an assertion gives
    // "Assertion failed in automated test." and a bare line break.
    outcome.m_error_text += "\n" + (record != nullptr ? record->getPublicText() : std::string());
    return outcome;
}

// typeid on the reference names the thrown object's own class, so a std::runtime_error caught as
// std::exception can still be recognised. The description is passed in because the two exception
// classes deliver it through different functions.
std::string describeException(const std::exception& exception, const std::string& description)
{
    return std::string(typeid(exception).name()) + "\nDesc:" + description;
}

void reportOutcome(const VxTestExecutionParameters& parameters, const VxAutomatedTestOutcome& outcome)
{
    if (parameters.m_started_from_command_line)
    {
        if (!outcome.m_error_text.empty())
            logAutomatedTestsLine(outcome.m_error_text);
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageShutDownApplication>(
            outcome.m_exit_code, std::string("FunctionalityTestCommandLine"), true));
        return;
    }
    auto icon = juce::MessageBoxIconType::InfoIcon;
    // A loop that a stop ended returns normally with Success, so the stop request has to tell it
    // from a finished run.
    std::string text = VxAutomatedTests::isStopRequested() ? "Test stopped by user." : "All automated tests finished.";
    if (outcome.isFailed())
    {
        logAutomatedTestsLine(outcome.m_error_text);
        icon = juce::MessageBoxIconType::WarningIcon;
        text = outcome.m_error_text;
    }
    auto* box = VxMessageHandler::createMessage<VxMessageShowMessageBox>(
        juce::String(outcome.m_title), icon, UI::MessageBoxInvocationMode::Asynchronous, juce::String(text));
    box->getPayload().m_force_show = true;
    VxMessageHandler::postMessageAsync(box);
}

// The run thread: the whole run, whatever ends it, and its report.
void runAutomatedTestBody(const VxAutomatedTestRunServices& services,
                          const std::shared_ptr<VxTestExecutionParameters>& parameters)
{
    ErrorHandling::registerThreadExceptionHandler("VxAutomatedTests");
    VxAutomatedTestOutcome outcome;
    std::unique_ptr<VxAutomatedTestRunner> runner;
    try
    {
        // A command-line run takes the mode that throws, so that a failed assertion can reach the
        // handlers below and become an exit code. The object lives only within the try block and
        // is gone before a handler runs.
        const VX::Util::VxTemporaryAssertionModeChanger assertionMode(parameters->m_started_from_command_line
                                                                      ? VX::Util::VxAssertionMode::ThrowVxErrorViaEH
                                                                      : VX::Util::VxAssertionMode::DebugBreak);
        runner = std::make_unique<VxAutomatedTestRunner>(services);
        runner->run(parameters);
    }
    catch (const ErrorHandling::VxError& error)
    {
        // Handlers are tried in order; VxError comes first because its code selects the exit code,
        // while the later ones have one fixed exit code each.
        outcome = outcomeOfError(error);
    }
    catch (const ErrorHandling::VxException& exception)
    {
        outcome.m_exit_code = ApplicationExitCode::VxException;
        outcome.m_error_text = "A VxException occurred while running the test cases\n"
                               + describeException(exception, exception.getDescription());
        outcome.m_title = "Error in automated tests (VxException)";
    }
    catch (const std::exception& exception)
    {
        outcome.m_exit_code = ApplicationExitCode::StdException;
        outcome.m_error_text = "A std::exception occurred while running the test cases\n"
                               + describeException(exception, exception.what());
        outcome.m_title = "Error in automated tests (std::exception)";
    }
    catch (...)
    {
        outcome.m_exit_code = ApplicationExitCode::UnknownError;
        outcome.m_error_text = "An general error occurred while running the test cases.";
        outcome.m_title = "Error in automated tests (Unknown exception)";
    }
    // By now the runner's end steps are over, also after an exception, so neither the box nor the
    // shutdown request gets ahead of them.
    reportOutcome(*parameters, outcome);
    VxLogBlockGuard::release();
    runner.reset();
}
} // namespace

// Shared by the receiver and the run thread, so that the thread never touches a receiver that is gone.
struct VxAutomatedTests::RunState
{
    std::mutex m_mutex;
    std::condition_variable m_finished;
    // Read and written under m_mutex only; true from the claim in runTest until the run thread is
    // done or its launch has failed.
    bool m_running = false;
};

VxAutomatedTests::VxAutomatedTests() : VxAutomatedTests(VxAutomatedTestRunServices::makeDefault())
{
}

VxAutomatedTests::VxAutomatedTests(VxAutomatedTestRunServices services)
    : m_services(std::move(services)), m_run_state(std::make_shared<RunState>())
{
    VxMessageHandler::registerMessageCallback(this, &VxAutomatedTests::handleMessageRunTest);
    VxMessageHandler::registerMessageCallback(this, &VxAutomatedTests::handleMessageStopTest);
}

VxAutomatedTests::~VxAutomatedTests()
{
    // After the time-out the thread may go on: it holds its own share of RunState and a copy of
    // the services, and does not use this object.
    if (!stopAndWait(quitWaitTimeout))
        logAutomatedTestsLine("The automated test run did not end in time.");
}

bool VxAutomatedTests::isStopRequested()
{
    return automatedTestsStopRequested.load();
}

void VxAutomatedTests::setStopRequested(bool requested)
{
    automatedTestsStopRequested.store(requested);
}

bool VxAutomatedTests::isRunning() const
{
    const std::lock_guard<std::mutex> lock(m_run_state->m_mutex);
    return m_run_state->m_running;
}

bool VxAutomatedTests::runTest(std::shared_ptr<VxTestExecutionParameters> parameters)
{
    if (parameters == nullptr)
        return false;
    {
        const std::lock_guard<std::mutex> lock(m_run_state->m_mutex);
        // A second run would share the stop request, the test manager's switches and the executor.
        if (m_run_state->m_running)
        {
            logAutomatedTestsLine("An automated test run is in progress: the new run is refused.");
            return false;
        }
        // Claimed before the launch and under the lock that tested it: two callers cannot both
        // pass, and a very short run cannot clear the flag before it is set.
        m_run_state->m_running = true;
    }
    auto state = m_run_state;
    const bool launched = juce::Thread::launch([state, services = m_services, parameters]() mutable {
        runAutomatedTestBody(services, parameters);
        // Given up before the run counts as over, so that stopAndWait does not report the end
        // while this thread still holds the parameters.
        parameters.reset();
        const std::lock_guard<std::mutex> lock(state->m_mutex);
        state->m_running = false;
        state->m_finished.notify_all();
    });
    if (!launched)
    {
        // No thread will clear the flag, and without this step every later run would be refused.
        const std::lock_guard<std::mutex> lock(m_run_state->m_mutex);
        m_run_state->m_running = false;
    }
    return launched;
}

bool VxAutomatedTests::stopAndWait(std::chrono::milliseconds timeout)
{
    // The lock is held from the check to the wait, so the thread cannot report its end unnoticed
    // in between; wait_for frees the mutex while it sleeps. Called on the run thread itself, this
    // would wait out the whole time-out, as the flag falls only after the body has returned.
    std::unique_lock<std::mutex> lock(m_run_state->m_mutex);
    if (!m_run_state->m_running)
        return true;
    setStopRequested(true);
    // The waits of the test commands end too, also those without a time limit.
    if (auto* factory = InterfaceManager::getTypedInterface<VxIAutomatedTestFactory>())
        if (const auto helper = factory->getAutomatedTestHelper())
            helper->requestStop();
    // The predicate covers spurious wake-ups; the result is false when the run outlasts the
    // time-out.
    return m_run_state->m_finished.wait_for(lock, timeout, [this] { return !m_run_state->m_running; });
}

void VxAutomatedTests::handleMessageRunTest(const VxMessageRunTest& message)
{
    // The result is dropped: a refusal while another run is going shows only in the log, and null
    // parameters are ignored silently.
    runTest(message.getPayload().getParameter<0>());
}

void VxAutomatedTests::handleMessageStopTest(const VxMessageStopTest& /*message*/)
{
    // Leaves the request without waiting for the run; the runner looks at it between passes.
    setStopRequested(true);
}
} // namespace VX::Test::AutomatedTest
