/*
 * Builds a working project environment before each test and dismantles it afterwards. SetUp
 * creates the components one after another, starts the state machine and pumps messages until
 * startup is over; TearDown settles once more and removes them in reverse. Both ends rely on
 * settle() as the waiting point, and makeSides fills the project data reached through handler().
 */
#include "TracksSectionFixture.h"

#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Tracks/VxTrack.h"

#include <chrono>

namespace Quorvin::Test
{
void TracksSectionFixture::SetUp()
{
    // createTempFile only picks an unused name; creating the runtime folder beneath it makes the
    // root directory as well.
    m_root = juce::File::createTempFile("tracks-section");
    ASSERT_TRUE(m_root.getChildFile("runtime").createDirectory());
    m_runtime_folder.emplace("XDG_RUNTIME_DIR", m_root.getChildFile("runtime").getFullPathName().toRawUTF8());
    m_translation.create();
    m_message_handler.create();
    m_error_handler.create();
    m_dispatcher.create();
    m_config.create();
    m_state_machine.create();
    m_thread_pool.create();
    m_project_state.create();
    InterfaceManager::setInterface<VX::Preset::VxIPresetHandler>(&m_presets);
    m_project_handler.create();
    InterfaceManager::setInterface<VX::UI::VxICommandHandler>(&m_commands);
    handler().getProjectFileHandler().createWorkingDirectory();
    machine().setInitialState();
    ASSERT_TRUE(pumpMessagesUntil([] {
        return !InterfaceManager::getTypedInterface<VX::ThreadPool::VxIThreadPool>()->hasJobGroup(
            VX::ThreadPool::StandAlone);
    }));
    settle();
    // Created after settling, so messages delivered during startup do not appear in a test's
    // record.
    m_recorder.emplace();
}

void TracksSectionFixture::TearDown()
{
    settle();
    m_recorder.reset();
    InterfaceManager::removeInterface<VX::UI::VxICommandHandler>();
    m_project_handler.destroy();
    InterfaceManager::removeInterface<VX::Preset::VxIPresetHandler>();
    m_project_state.destroy();
    m_thread_pool.destroy();
    m_state_machine.destroy();
    m_config.destroy();
    m_dispatcher.destroy();
    m_error_handler.destroy();
    m_message_handler.destroy();
    m_translation.destroy();
    VX::Lifecycle::clearProjectSampleRate();
    m_runtime_folder.reset();
    m_root.deleteRecursively();
}

VX::ProjectHandling::VxProjectHandler& TracksSectionFixture::handler()
{
    // The reference cast throws std::bad_cast if another implementation is registered. Call this
    // only between creation and destruction of m_project_handler.
    return dynamic_cast<VX::ProjectHandling::VxProjectHandler&>(
        *InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectHandler>());
}

VX::StateMachine::VxIStateMachine& TracksSectionFixture::machine()
{
    return *InterfaceManager::getTypedInterface<VX::StateMachine::VxIStateMachine>();
}

VX::Data::VxProjectData& TracksSectionFixture::data()
{
    return handler().getProjectData();
}

void TracksSectionFixture::makeSides(const std::vector<int>& trackCounts)
{
    data().clear();
    // Counting starts at 1 because the cleared data is taken to hold its first side already: {2,
    // 1} adds one side and then yields the tracks t00, t01 and t10.
    for (std::size_t side = 1; side < trackCounts.size(); ++side)
        data().addSide();
    for (std::size_t side = 0; side < trackCounts.size(); ++side)
        for (int track = 0; track < trackCounts[side]; ++track)
        {
            const auto name = "t" + juce::String(static_cast<int>(side)) + juce::String(track);
            handler().getProjectFileHandler().getWorkingDirectory().getChildFile(name).replaceWithText("audio");
            data().getSideRef(static_cast<int>(side)).addTrack(VX::Data::VxTrack(name, name, 0, 10));
        }
    handler().setCurrentSideIndex(0);
}

void TracksSectionFixture::settle()
{
    bool reached = false;
    juce::MessageManager::callAsync([&reached] { reached = true; });
    // The bound only ends a wait that never ends: in whole runs a move between sides has now and then taken
    // longer than ten seconds to come back to DiscLayout.
    EXPECT_TRUE(pumpMessagesUntil([&] {
        return reached && VxMessageHandler::areAllMessagesDelivered() && !machine().compareEventCounter(true) &&
               machine().getCurrentState() == StateMachineClient::StateId::DiscLayout;
    }, std::chrono::seconds(60)));
}
} // namespace Quorvin::Test
