#pragma once

#include "Components/ProjectData/Typewrapper/VxComponent_ProjectDataChangeNotificationDispatcher.h"
#include "Components/ProjectHandling/VxComponent_ProjectHandler.h"
#include "Components/ProjectHandling/VxComponent_ProjectState.h"
#include "Components/ProjectHandling/VxProjectHandler.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/Presets/VxIPresetHandler.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxComponent_StateMachine.h"
#include "Infrastructure/StateMachine/VxIStateMachine.h"
#include "Infrastructure/ThreadPool/VxComponent_ThreadPool.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Source/Components/ProjectData/Typewrapper/ScopedItemGroupHandler.h"
#include "Support/PumpMessages.h"
#include "Support/AnsweringPresetHandler.h"
#include "Support/ScopedEnvironmentValue.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/StyledComponentFixture.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Quorvin::Test
{
// A command service that answers whether a command is enabled from one set the test controls and records
// the buttons attached to commands.
class TracksCommandStandIn : public VX::UI::VxICommandHandler
{
public:
    void setRunLevel(RunLevel) override {}
    void initialiseCommands(VX::Main::MainComponent&) override {}
    juce::ApplicationCommandManager& getCommandManager() override { return m_manager; }
    std::shared_ptr<VX::UI::ICommand> getCommand(VX::UI::VxCommandIdentifier) override { return {}; }
    bool executeCommand(VX::UI::VxCommandIdentifier) override { return false; }
    void disableAllCommands() override {}
    void attachCommandToButton(juce::Button& button, VX::UI::VxCommandIdentifier id) override
    {
        // Appends without looking for duplicates, so attaching a button twice leaves two entries
        // in call order. The button pointer is borrowed and may be followed only while the button
        // lives.
        attached.emplace_back(&button, id);
    }
    bool isCommandEnabled(VX::UI::VxCommandIdentifier id) override
    {
        return std::find(enabled.begin(), enabled.end(), id) != enabled.end();
    }

    // Starts empty, so each command counts as disabled until a test adds its identifier.
    std::vector<VX::UI::VxCommandIdentifier> enabled;
    std::vector<std::pair<juce::Button*, VX::UI::VxCommandIdentifier>> attached;

private:
    juce::ApplicationCommandManager m_manager;
};

// The messages the tracks section and its rows send, in delivery order: "17", "18", "22", "39", "40",
// "37[12,13,14|]" and, for state-machine events, the event's name and text ("SwitchCurrentSide Index:1").
class TracksMessageRecorder : public VxMessageListener<TracksMessageRecorder>
{
public:
    TracksMessageRecorder()
    {
        // The message type in each callback's parameter selects what is registered, so recording a
        // further type takes both a handler and a line here.
        VxMessageHandler::registerMessageCallback(this, &TracksMessageRecorder::onSelection);
        VxMessageHandler::registerMessageCallback(this, &TracksMessageRecorder::onTitles);
        VxMessageHandler::registerMessageCallback(this, &TracksMessageRecorder::onEffects);
        VxMessageHandler::registerMessageCallback(this, &TracksMessageRecorder::onPause);
        VxMessageHandler::registerMessageCallback(this, &TracksMessageRecorder::onResume);
        VxMessageHandler::registerMessageCallback(this, &TracksMessageRecorder::onEnabled);
        VxMessageHandler::registerMessageCallback(this, &TracksMessageRecorder::onEvent);
    }

    void onSelection(const VxMessageTrackSelectionChanged&) { add("17"); }
    void onTitles(const VxMessageTrackTitlesChanged&) { add("18"); }
    void onEffects(const VxMessageEffectSettingsChanged&) { add("22"); }
    void onPause(const VxMessagePauseAllCommands&) { add("39"); }
    void onResume(const VxMessageResumeAllCommands&) { add("40"); }
    void onEnabled(const VxMessageChangeCommandsEnabled& message)
    {
        // Joins the numeric identifiers with commas and without a trailing one: for 12 and 13 the
        // text grows from empty to "12" and then "12,13". An empty list gives an empty string.
        const auto join = [](const std::vector<VX::UI::VxCommandIdentifier>& ids) {
            std::string text;
            for (auto id : ids)
                text += (text.empty() ? "" : ",") + std::to_string(static_cast<int>(id));
            return text;
        };
        // The bar is written even when a list is empty, which keeps switched-on and switched-off
        // identifiers apart: "37[12|]" switches 12 on, "37[|12]" switches it off.
        add("37[" + join(message.getPayload().m_switch_on) + "|" + join(message.getPayload().m_switch_off) + "]");
    }
    void onEvent(const VxMessageStateMachineEvent& message)
    {
        const auto& event = *message.getPayload().m_event;
        // The separating space is added even if the event has no text, so an expected string then
        // ends in a space.
        add(std::string(StateMachineClient::getEventNameText(event.getId())) +
            " " + event.toString());
    }

    std::vector<std::string> take()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Returns the record and leaves it empty in one locked step, so no message is lost or
        // reported twice between two calls. Use messages() to look without clearing.
        return std::exchange(m_messages, {});
    }
    std::vector<std::string> messages()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }

private:
    void add(std::string text)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(std::move(text));
    }

    std::mutex m_mutex;
    std::vector<std::string> m_messages;
};

// Holds the project-data write lock on a thread of its own until released, so that every try-lock of the
// message thread fails meanwhile.
class ProjectDataLockHolder
{
public:
    // Returns only once the thread has the write lock, so a test can rely on the data being locked
    // from the next statement on. Construction blocks for as long as another holder keeps that
    // lock from being granted.
    ProjectDataLockHolder()
        : m_thread([this] {
            VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
            // Taken after the project-data lock, so m_held can become true only when that lock is
            // really held. Locals are destroyed in reverse, so this guard is released before the
            // project-data lock.
            std::unique_lock<std::mutex> guard(m_mutex);
            m_held = true;
            m_changed.notify_all();
            // Waiting gives up m_mutex, which lets the constructor wake and see m_held. The
            // predicate covers spurious wake-ups and a release set before the wait begins.
            m_changed.wait(guard, [this] { return m_release; });
        })
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_changed.wait(guard, [this] { return m_held; });
    }
    ~ProjectDataLockHolder()
    {
        {
            const std::lock_guard<std::mutex> guard(m_mutex);
            m_release = true;
        }
        m_changed.notify_all();
        // Joining makes sure the project-data lock has been given back before the destructor
        // returns, and that the thread no longer uses the members about to be destroyed.
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_release = false;
    // Must stay the last member: members are initialised in declaration order, and the thread uses
    // the mutex, the condition variable and both flags as soon as it starts.
    std::thread m_thread;
};

// The style, a message loop, the real components the project handler needs, the state machine in DiscLayout
// and a command stand-in; the project starts with the sides the test makes.
class TracksSectionFixture : public StyledComponentFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    static VX::ProjectHandling::VxProjectHandler& handler();
    static VX::StateMachine::VxIStateMachine& machine();
    static VX::Data::VxProjectData& data();

    // Sides with that many tracks each ("t<side><track>", 10 samples each); the current side is 0.
    void makeSides(const std::vector<int>& trackCounts);
    // Runs the message loop until every message posted so far is delivered and the machine is idle in
    // DiscLayout.
    void settle();

    ScopedItemGroupHandler m_groups;
    juce::File m_root;
    // Optional so that SetUp can set the value once the folder exists and TearDown can end it
    // before the folder is deleted.
    std::optional<ScopedEnvironmentValue> m_runtime_folder;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    VX::Lifecycle::VxComponent_ProjectDataChangeNotificationDispatcher m_dispatcher;
    VX::Lifecycle::VxComponent_ConfigManager m_config;
    VX::Lifecycle::VxComponent_StateMachine m_state_machine;
    VX::ThreadPool::VxComponent_ThreadPool m_thread_pool;
    VX::Lifecycle::VxComponent_ProjectState m_project_state;
    AnsweringPresetHandler m_presets;
    VX::Lifecycle::VxComponent_ProjectHandler m_project_handler;
    TracksCommandStandIn m_commands;
    // Optional because its constructor registers message callbacks, which has to wait until SetUp
    // has created the message handler. It is empty before the end of SetUp and after TearDown.
    std::optional<TracksMessageRecorder> m_recorder;
};
} // namespace Quorvin::Test
