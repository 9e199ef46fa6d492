#pragma once

// The test commands against the application's real components (state machine, project handling, null audio
// device) with a main component for the application commands, testing switched on so that the
// user-interaction mock answers every prompt. Commands run on a thread of their own, as in a test run,
// while the test thread works the message loop.

#include "ExecutorTestSupport.h"

#include "Components/Lifecycle/VxComponentsFactory.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Main/MainComponent.h"
#include "Source/Components/FileHandlers/AudioTestFiles.h"
#include "Support/LogCapture.h"
#include "Support/PumpMessages.h"
#include "Test/AutomatedTest/VxAutomatedTestCaseExecutor.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/AutomatedTest/VxTestStatus.h"
#include "Test/AutomatedTest/VxIAutomatedTestFactory.h"
#include "UserInterface/QuietX11Errors.h"
#include "Utilities/VxAssertUtils.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Quorvin::Test
{
class TestCommandsFixture : public testing::Test
{
protected:
    using Executor = VX::Test::AutomatedTest::VxAutomatedTestCaseExecutor;

    void SetUp() override
    {
        if (const char* previous = std::getenv("QUORVIN_AUDIO_DEVICE"))
            m_previous_audio_device = previous;
        ::setenv("QUORVIN_AUDIO_DEVICE", "null", 1);
        m_assertion_mode = VX::Util::VxAssertionControl::getAssertionMode();
        VX::Util::VxAssertionControl::setAssertionMode(VX::Util::VxAssertionMode::AssertionsEnabled);
        m_previous_working_folder = juce::File::getCurrentWorkingDirectory();
        m_folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("Commands", "");
        ASSERT_TRUE(m_folder.createDirectory());
        VX::Test::Util::VxTestVerify::setVerificationMode(1);
        VX::Test::AutomatedTest::VxAutomatedTests::setStopRequested(false);

        VX::Lifecycle::createComponents();
        m_pool = InterfaceManager::getTypedInterface<VX::ThreadPool::VxIThreadPool>();
        m_test_manager = InterfaceManager::getTypedInterface<VX::Test::VxITestManager>();
        m_helper = InterfaceManager::getTypedInterface<VX::Test::AutomatedTest::VxIAutomatedTestFactory>()
                       ->getAutomatedTestHelper();
        m_main = std::make_unique<VX::Main::MainComponent>();
        ASSERT_TRUE(settle());
        // The application starts with a new project, which gives the project its working folder.
        m_main->handleCommandProjectNew();
        ASSERT_TRUE(settle());
        m_helper->setWaitBudget(20000);
        m_test_manager->setAutomatedTestingActive(true);
        m_mock = m_test_manager->getUserInteractionMock();
        m_mock->setSaveProjectAnswer(2);
    }

    void TearDown() override
    {
        if (HasFailure() && std::getenv("QUORVIN_DUMP_LOG") != nullptr)
            for (const auto& line : m_log.texts())
                std::cout << line << '\n';
        if (m_test_manager != nullptr)
            m_test_manager->setAutomatedTestingActive(false);
        if (m_main != nullptr)
            settle();
        m_helper.reset();
        m_main.reset();
        if (InterfaceManager::isInterfaceRegistered<VX::Lifecycle::VxIShutdownSynchronizer>())
            InterfaceManager::getTypedInterface<VX::Lifecycle::VxIShutdownSynchronizer>()->waitForAsynchronousTasks();
        VX::Lifecycle::shutdownComponents();
        // A test case's pre-step names the status line's test; left set, a later test's status report would
        // post to a message handler that no longer runs.
        VX::Test::AutomatedTest::setTestStatusTestName("");
        m_previous_working_folder.setAsCurrentWorkingDirectory();
        m_folder.deleteRecursively();
        VX::Util::VxAssertionControl::setAssertionMode(m_assertion_mode);
        if (m_previous_audio_device)
            ::setenv("QUORVIN_AUDIO_DEVICE", m_previous_audio_device->c_str(), 1);
        else
            ::unsetenv("QUORVIN_AUDIO_DEVICE");
    }

    static bool pumpUntil(const std::function<bool()>& condition,
                          std::chrono::seconds limit = std::chrono::seconds(60))
    {
        return Quorvin::Test::pumpMessagesUntil(condition, limit);
    }

    // No job left, every posted message delivered and no event waiting.
    bool settle()
    {
        return pumpUntil([this] {
            for (int group = VX::ThreadPool::StandAlone; group <= VX::ThreadPool::LoadProject; ++group)
                if (m_pool->hasJobGroup(static_cast<VX::ThreadPool::VxJobGroupId>(group)))
                    return false;
            return m_main->isApplicationIdle();
        });
    }

    // Runs the steps on a test-run thread while this thread works the message loop; answers the error code
    // of the VxError the steps threw (NotSet for none). Other exceptions fail the test.
    VX::ErrorHandling::ErrorCode::Value runOnTestThread(const std::function<void()>& steps)
    {
        std::atomic<bool> done{false};
        VX::ErrorHandling::ErrorCode::Value code = VX::ErrorHandling::ErrorCode::NotSet;
        std::string otherFailure;
        std::thread runner([&] {
            try
            {
                code = errorCodeThrownBy(steps);
            }
            catch (const std::exception& error)
            {
                otherFailure = error.what();
            }
            catch (...)
            {
                otherFailure = "unknown exception";
            }
            done = true;
        });
        const bool finished = pumpUntil([&] { return done.load(); }, std::chrono::seconds(120));
        if (!finished)
            ADD_FAILURE() << "the test commands did not end";
        runner.join();
        EXPECT_TRUE(otherFailure.empty()) << otherFailure;
        settle();
        return code;
    }

    // A short sox noise WAV in the test's folder.
    juce::File makeWav(const juce::String& name) const
    {
        auto file = m_folder.getChildFile(name + ".wav");
        AudioTestFiles::makeNoise(file, 44100, 2, 16, 4410);
        return file;
    }

    // The titles of the tracks, side by side.
    static std::vector<std::vector<std::string>> trackTitles()
    {
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::AccessRead, VX_SOURCE_LOCATION());
        std::vector<std::vector<std::string>> sides;
        for (const auto& side : lock.getAccess().getProjectData().getSides())
        {
            sides.emplace_back();
            for (int index = 0; index < side.getTrackCount(); ++index)
                sides.back().push_back(side.getTrackRefConst(index).getTitle().toStdString());
        }
        return sides;
    }

    // How many captured lines contain the text.
    std::size_t linesContaining(const std::string& text) const
    {
        std::size_t count = 0;
        for (const auto& line : m_log.texts())
            if (line.find(text) != std::string::npos)
                ++count;
        return count;
    }

    // The index of the first captured line that contains the text, or -1.
    int firstLineContaining(const std::string& text) const
    {
        const auto lines = m_log.texts();
        for (std::size_t index = 0; index < lines.size(); ++index)
            if (lines[index].find(text) != std::string::npos)
                return static_cast<int>(index);
        return -1;
    }

    QuietX11Errors m_quiet_x11;
    juce::ScopedJuceInitialiser_GUI m_juce;
    LogCapture m_log;
    ScopedTestRunSwitches m_switches;
    std::optional<std::string> m_previous_audio_device;
    VX::Util::VxAssertionMode m_assertion_mode{};
    juce::File m_previous_working_folder;
    juce::File m_folder;
    VX::ThreadPool::VxIThreadPool* m_pool = nullptr;
    VX::Test::VxITestManager* m_test_manager = nullptr;
    VX::Test::Mockups::VxUserInteractionMock* m_mock = nullptr;
    std::shared_ptr<VX::Test::AutomatedTest::VxAutomatedTestHelper> m_helper;
    std::unique_ptr<VX::Main::MainComponent> m_main;
};
} // namespace Quorvin::Test
