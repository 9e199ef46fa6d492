/*
 * Common ground for the command line tests: start-up state guard, recording configuration manager,
 * message recorder and the fixture that joins them. A test calls runPhase, which sets the state,
 * stores the parameters and lets a fresh handler act; deliverPostedMessages then pumps the queue,
 * after which the test reads m_recorder, m_config and the log. The assertion mode, the log filters
 * and the stored command line belong to the process and not to a test, so SetUp saves the first
 * two and TearDown puts them back and empties the third.
 */
#pragma once

#include "Components/CommandLineHandler/VxCommandLineHandler.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxIConfigManager.h"
#include "Infrastructure/Lifecycle/VxStartupHandler.h"
#include "Infrastructure/Logging/VxLogFilter.h"
#include "Infrastructure/Messaging/VxMessageShowMessageBox.h"
#include "Infrastructure/StateMachine/VxEventProjectProcessing.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Source/Infrastructure/Messaging/MessageHandlerFixture.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

// Puts the process-wide start-up state where a test needs it and back afterwards. In a running program the
// state only grows; lowering it fails its precondition, which is reported with assertions disabled.
class ScopedCommandLineStartupState
{
public:
    // The old state is read in the initialiser list, before set overwrites it, so nested guards
    // unwind to the outermost value.
    explicit ScopedCommandLineStartupState(VX::Lifecycle::VxStartupState state)
        : m_previous(VX::Lifecycle::VxStartupHandler::getInstance().getStartupState())
    {
        set(state);
    }
    ~ScopedCommandLineStartupState() { set(m_previous); }

    // A copy would restore the same old state a second time, possibly over a state that another
    // guard has set since.
    ScopedCommandLineStartupState(const ScopedCommandLineStartupState&) = delete;
    ScopedCommandLineStartupState& operator=(const ScopedCommandLineStartupState&) = delete;

private:
    static void set(VX::Lifecycle::VxStartupState state)
    {
        // Lives until the end of this function, so assertions are off around the one setter call
        // and the code under test still runs in the mode the test chose.
        VX::Util::VxTemporaryAssertionModeChanger quiet(VX::Util::VxAssertionMode::AssertionsDisabled);
        VX::Lifecycle::VxStartupHandler::getInstance().setStartupState(state);
    }

    VX::Lifecycle::VxStartupState m_previous;
};

// Keeps the configuration file names it is given.
class CommandLineRecordingConfigManager : public VX::Config::VxIConfigManager
{
public:
    void setRunLevel(RunLevel) override {}
    void setConfigFilename(const juce::String& filename) override { m_filenames.push_back(filename); }
    // The lookups answer false or the caller's own default, so code that asks for a value behaves
    // as if nothing were configured.
    bool retrieveConfigValue(const char*, std::string&) override { return false; }
    std::string retrieveConfigString(std::string_view, const std::string& defaultValue) override { return defaultValue; }
    int retrieveConfigInt(std::string_view, int defaultValue) override { return defaultValue; }
    bool retrieveConfigBool(std::string_view, bool defaultValue) override { return defaultValue; }

    std::vector<juce::String> m_filenames;
};

// Keeps the files of the LoadProject events and the message boxes that are posted.
class CommandLineMessageRecorder : public VxMessageListener<CommandLineMessageRecorder>
{
public:
    struct MessageBox
    {
        juce::String title;
        juce::MessageBoxIconType icon;
        VX::UI::MessageBoxInvocationMode mode;
        juce::String text;
    };

    CommandLineMessageRecorder()
    {
        VxMessageHandler::registerMessageCallback(this, &CommandLineMessageRecorder::onStateMachineEvent);
        VxMessageHandler::registerMessageCallback(this, &CommandLineMessageRecorder::onShowMessageBox);
    }

    void onStateMachineEvent(VxMessageStateMachineEvent& message)
    {
        const auto load = std::dynamic_pointer_cast<VxEventLoadProject>(message.getPayload().m_event);
        // An event of another type leaves a marker instead of being dropped, so a comparison with
        // the expected paths fails when something else is posted. m_load_ids gets no entry in that
        // case, so the two vectors can differ in length.
        m_loaded.push_back(load ? load->getProjectFile().getFullPathName() : juce::String("<other event>"));
        if (load)
            m_load_ids.push_back(load->getPromiseEvent().getId());
    }

    void onShowMessageBox(VxMessageShowMessageBox& message)
    {
        const auto& payload = message.getPayload();
        // Read by position: the payload order must stay title, icon, mode, text, as in MessageBox.
        m_boxes.push_back({payload.getParameter<0>(), payload.getParameter<1>(), payload.getParameter<2>(),
                           payload.getParameter<3>()});
    }

    std::vector<juce::String> m_loaded;
    std::vector<VX::Threading::SynchronizationId> m_load_ids;
    std::vector<MessageBox> m_boxes;
};

// The message handler, the text translation and a recording configuration manager switched on; the command
// line, the assertion mode and the log filters are put back after each test.
class CommandLineFixture : public MessageHandlerFixture
{
protected:
    void SetUp() override
    {
        MessageHandlerFixture::SetUp();
        m_assertion_mode = VX::Util::VxAssertionControl::getAssertionMode();
        // Saves the filters by probing the values 0 to 63 one at a time. TearDown clears the
        // filter and adds back what was found here, so the range has to cover the levels and
        // categories in use.
        for (int value = 0; value < 64; ++value)
        {
            if (VxLogFilter::containsLevel(static_cast<LogLevel>(value)))
                m_filtered_levels.push_back(value);
            if (VxLogFilter::containsCategory(static_cast<VxLogCategory>(value)))
                m_filtered_categories.push_back(value);
        }
        m_translation.create();
        // Registers a plain pointer to a member of this fixture, so TearDown has to remove it
        // before the fixture is destroyed.
        InterfaceManager::setInterface<VX::Config::VxIConfigManager>(&m_config);
        m_recorder = std::make_unique<CommandLineMessageRecorder>();
        // createTempFile only picks an unused name in the temporary directory; the folder comes
        // into being on the next line.
        m_folder = juce::File::createTempFile("commandline");
        ASSERT_TRUE(m_folder.createDirectory().wasOk());
    }

    void TearDown() override
    {
        // Goes first so that the rest of the clean-up does not run in a mode the test chose, such
        // as one that throws.
        VX::Util::VxAssertionControl::setAssertionMode(m_assertion_mode);
        m_folder.deleteRecursively();
        m_recorder.reset();
        InterfaceManager::removeInterface<VX::Config::VxIConfigManager>();
        m_translation.destroy();
        VX::Lifecycle::VxCommandLineHandler::setCommandLine({});
        // Also drops filters the test added itself, such as VxLogCategory::Test, before the saved
        // ones return.
        VxLogFilter::clear();
        for (const int level : m_filtered_levels)
            VxLogFilter::addLevel(static_cast<LogLevel>(level));
        for (const int category : m_filtered_categories)
            VxLogFilter::addCategory(static_cast<VxLogCategory>(category));
        MessageHandlerFixture::TearDown();
    }

    // One start-up phase: the parameters stored, a handler built and its actions run in the given state.
    static void runPhase(VX::Lifecycle::VxStartupState state, const juce::StringArray& parameters)
    {
        // Covers both the parse and the actions, and restores the state even when an action
        // throws.
        ScopedCommandLineStartupState phase(state);
        VX::Lifecycle::VxCommandLineHandler::setCommandLine(parameters);
        VX::Lifecycle::VxCommandLineHandler().runActions();
    }

    // Lets the posted messages arrive.
    static void deliverPostedMessages()
    {
        bool delivered = false;
        // Queued last, so once it has run, whatever was posted earlier on the same queue has been
        // delivered.
        juce::MessageManager::callAsync([&delivered] { delivered = true; });
        ASSERT_TRUE(pumpUntil([&delivered] { return delivered; }));
    }

    juce::File makeFile(const juce::String& name) const
    {
        // The check below is EXPECT_TRUE because a fatal ASSERT_TRUE cannot be used in a function
        // that returns a value.
        const auto file = m_folder.getChildFile(name);
        EXPECT_TRUE(file.replaceWithText("x"));
        return file;
    }

    // Whether the log holds the report of a failed check with this expression.
    bool reported(const std::string& expression) const
    {
        // The spaces before the colon are part of the logged text, and the expression must match
        // the source text of the check, for example parts.size() == 2.
        return m_log.contains("Expression failed     : " + expression);
    }

    static constexpr const char* ParseErrorExpression = "!\"Error parsing command line.\"";

    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    CommandLineRecordingConfigManager m_config;
    std::unique_ptr<CommandLineMessageRecorder> m_recorder;
    juce::File m_folder;

private:
    VX::Util::VxAssertionMode m_assertion_mode = VX::Util::VxAssertionMode::AssertionsEnabled;
    std::vector<int> m_filtered_levels;
    std::vector<int> m_filtered_categories;
};
