/*
 * Lets a test start a run of automated test cases inside its own process and see what the run
 * reports, with the groups of cases replaced by callbacks. The fixture puts its own test manager
 * and factory behind the interfaces the run looks up, and hands the run a set of services that
 * build the fake groups. What the run reports comes back as messages, which the recorder turns
 * into plain records while the test pumps the message loop. The usual order in a test is to build
 * the services and parameters, start the run, wait for its report, then read the recorder and the
 * counter.
 */
#pragma once

// An automated test run in this process with fake groups: the message handler, the error handler, a test
// manager and an automated-test factory of the test's own, and a recorder of what the run reports.

#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/Lifecycle/ApplicationExitCode.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageShowMessageBox.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Support/LogCapture.h"
#include "Support/PumpMessages.h"
#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"
#include "Test/AutomatedTest/VxAutomatedTestCaseExecutor.h"
#include "Test/AutomatedTest/VxIAutomatedTestFactory.h"
#include "Test/AutomatedTest/VxAutomatedTestRunServices.h"
#include "Test/AutomatedTest/VxAutomatedTests.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"
#include "Test/AutomatedTest/VxTestStatus.h"
#include "Test/Utilities/VxTestVerify.h"
#include "Test/VxTestManager.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Quorvin::Test::AutomatedRun
{
using VX::Test::AutomatedTest::TestCasesId;
using VX::Test::AutomatedTest::TestType;
using VX::Test::AutomatedTest::VxTestExecutionParameters;

// A group whose test cases are whatever the test gives it.
class FakeTestCases : public VX::Test::AutomatedTest::VxAutomatedTestCasesBase
{
public:
    using Action = std::function<void(TestCasesId)>;

    FakeTestCases(TestCasesId id, Action action) : VxAutomatedTestCasesBase(id), m_action(std::move(action)) {}

    // The action receives the id the group was built with, so one action shared by several groups
    // can tell which of them is running. An exception thrown by the action passes straight on to
    // whoever runs the group.
    void runTestCases(std::shared_ptr<VxTestExecutionParameters> /*parameters*/) override { m_action(m_test_case_id); }

private:
    Action m_action;
};

// Hands out a real executor; the helper, which needs the whole application, stays out.
class ExecutorOnlyFactory : public VX::Test::AutomatedTest::VxIAutomatedTestFactory
{
public:
    void setRunLevel(RunLevel /*runLevel*/) override {}
    std::shared_ptr<VX::Test::AutomatedTest::VxAutomatedTestHelper> getAutomatedTestHelper() const override
    {
        return nullptr;
    }
    std::shared_ptr<VX::Test::AutomatedTest::VxAutomatedTestCaseExecutor> getTestCaseExecutor() const override
    {
        return m_executor;
    }

private:
    // One executor lives as long as its factory and is shared by each caller, so state it keeps
    // carries over between runs until makeFactory() replaces the factory.
    std::shared_ptr<VX::Test::AutomatedTest::VxAutomatedTestCaseExecutor> m_executor =
        std::make_shared<VX::Test::AutomatedTest::VxAutomatedTestCaseExecutor>();
};

// What a run hands to the message thread.
class RunReportRecorder : public VxMessageListener<RunReportRecorder>
{
public:
    struct Box
    {
        std::string title;
        std::string text;
        juce::MessageBoxIconType icon;
        bool forced;
    };
    struct ShutDown
    {
        VX::Lifecycle::ApplicationExitCode exitCode;
        std::string reason;
        bool forced;
    };

    // The message handler must exist before a recorder is built, which is why SetUp creates the
    // recorder late and TearDown drops it first.
    RunReportRecorder()
    {
        VxMessageHandler::registerMessageCallback(this, &RunReportRecorder::handleBox);
        VxMessageHandler::registerMessageCallback(this, &RunReportRecorder::handleShutDown);
        VxMessageHandler::registerMessageCallback(this, &RunReportRecorder::handleResume);
    }

    // Resumes are left out, so a resume message alone cannot satisfy a wait for a report.
    std::size_t reports() const { return boxes.size() + shutDowns.size(); }

    // These records have no lock: read them on the thread that pumps the messages, once
    // waitForReport() has returned.
    std::vector<Box> boxes;
    std::vector<ShutDown> shutDowns;
    int resumes = 0;

private:
    void handleBox(const VxMessageShowMessageBox& message)
    {
        const auto& payload = message.getPayload();
        // The payload's order differs from that of Box: the text is parameter 3 and the icon
        // parameter 1. The braces fill Box by position, so a change to its fields must be matched
        // here.
        boxes.push_back({payload.getParameter<0>().toStdString(), payload.getParameter<3>().toStdString(),
                         payload.getParameter<1>(), payload.m_force_show});
    }
    void handleShutDown(const VxMessageShutDownApplication& message)
    {
        const auto& payload = message.getPayload();
        shutDowns.push_back({payload.getParameter<0>(), payload.getParameter<1>(), payload.getParameter<2>()});
    }
    void handleResume(const VxMessageResumeAllCommands& /*message*/) { ++resumes; }
};

class AutomatedTestRunTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_message_handler.create();
        m_translation.create();
        // Remembered so that TearDown shuts the error handler down only if this fixture started
        // it.
        m_error_handler_was_on = VX::ErrorHandling::VxErrorHandler::isInitialized();
        if (!m_error_handler_was_on)
            VX::ErrorHandling::VxErrorHandler::initialize();
        m_verification_mode = VX::Test::Util::VxTestVerify::getVerificationMode();
        m_test_manager = std::make_unique<VX::Test::VxTestManager>();
        // The interface gets a raw pointer and the fixture keeps ownership, so TearDown removes
        // the interface before it destroys the manager.
        InterfaceManager::setInterface<VX::Test::VxITestManager>(m_test_manager.get());
        makeFactory();
        m_recorder = std::make_unique<RunReportRecorder>();
        // Cleared last, so that a test sees no log lines from the set-up itself.
        m_log.clear();
    }

    void TearDown() override
    {
        m_recorder.reset();
        InterfaceManager::removeInterface<VX::Test::AutomatedTest::VxIAutomatedTestFactory>();
        m_factory.reset();
        InterfaceManager::removeInterface<VX::Test::VxITestManager>();
        m_test_manager.reset();
        // The stop request, nesting count, test name and verification mode are not members of the
        // fixture and outlive it; without these resets the next test in the process would inherit
        // them.
        VX::Test::AutomatedTest::VxAutomatedTests::setStopRequested(false);
        VX::Test::AutomatedTest::VxAutomatedTestCasesBase::resetNestingCount();
        // A test case's pre-step names the status line's test; a process starts without one.
        VX::Test::AutomatedTest::setTestStatusTestName("");
        VX::Test::Util::VxTestVerify::setVerificationMode(m_verification_mode);
        if (!m_error_handler_was_on)
            VX::ErrorHandling::VxErrorHandler::shutdown();
        m_translation.destroy();
        m_message_handler.destroy();
    }

    // A new factory, and with it a new executor and helper.
    void makeFactory()
    {
        // The old factory is unregistered before the assignment below destroys it, so the
        // interface never points to a dead object.
        InterfaceManager::removeInterface<VX::Test::AutomatedTest::VxIAutomatedTestFactory>();
        m_factory = std::make_unique<ExecutorOnlyFactory>();
        InterfaceManager::setInterface<VX::Test::AutomatedTest::VxIAutomatedTestFactory>(m_factory.get());
    }

    // Fake groups for every id, each running the action; no test data check; the end's new project counted.
    VX::Test::AutomatedTest::VxAutomatedTestRunServices fakeServices(FakeTestCases::Action action)
    {
        // Each lookup builds a new group with its own copy of the action; state meant to span
        // groups must be captured by reference or pointer. The last service captures the fixture,
        // so the services must not be called after it is gone.
        return {[action](TestCasesId id) -> std::shared_ptr<VX::Test::AutomatedTest::VxAutomatedTestCasesBase> {
                    if (id == TestCasesId::Unknown)
                        return nullptr;
                    return std::make_shared<FakeTestCases>(id, action);
                },
                [](const VxTestExecutionParameters&) {}, [this] { ++m_new_projects; }};
    }

    static std::shared_ptr<VxTestExecutionParameters> customRun(std::vector<TestCasesId> ids,
                                                                 bool fromCommandLine = false)
    {
        auto parameters = std::make_shared<VxTestExecutionParameters>(TestType::CustomTest);
        parameters->m_test_cases = std::move(ids);
        parameters->m_started_from_command_line = fromCommandLine;
        parameters->m_debug_break = false;
        return parameters;
    }

    // Pumps the message loop until the condition holds, for at most ten seconds.
    static bool pumpUntil(const std::function<bool()>& condition)
    {
        return Quorvin::Test::pumpMessagesUntil(condition, std::chrono::seconds(10));
    }

    // Pumps until the run has ended and its report and the resumed commands have arrived.
    bool waitForReport(const VX::Test::AutomatedTest::VxAutomatedTests& tests, std::size_t reports = 1)
    {
        // Reports are counted since the recorder was built, not per call: after a first run with
        // one report, waiting for a second run's needs reports = 2. The second pump starts only if
        // the first succeeded and has its own ten seconds, so the call can take about twenty.
        return pumpUntil([&] { return !tests.isRunning() && m_recorder->reports() >= reports; })
               && pumpUntil([&] { return VxMessageHandler::areAllMessagesDelivered(); });
    }

    // Declared first, so JUCE is up before the other members are built and goes down after they
    // are destroyed.
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    bool m_error_handler_was_on = false;
    int m_verification_mode = 1;
    std::unique_ptr<VX::Test::VxTestManager> m_test_manager;
    std::unique_ptr<ExecutorOnlyFactory> m_factory;
    std::unique_ptr<RunReportRecorder> m_recorder;
    // Atomic, so the service may count from a thread other than the one that reads it.
    std::atomic<int> m_new_projects{0};
};
} // namespace Quorvin::Test::AutomatedRun
