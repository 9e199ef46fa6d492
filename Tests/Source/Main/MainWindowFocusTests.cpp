// The main window's keyboard focus, over the application's real components and window: the transport keys reach
// the transport after the preset box was used and after a window over the main window closed.

#include "Components/AudioController/VxIAudioController.h"
#include "Components/Lifecycle/VxComponentsFactory.h"
#include "Components/ProjectData/Metadata/VxProjectMetadata.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"
#include "Infrastructure/StateMachine/VxEventAddTracks.h"
#include "Infrastructure/StateMachine/VxStateMachineEventSending.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Main/MainComponent.h"
#include "Main/MainWindow.h"
#include "Support/LogCapture.h"
#include "Support/PumpMessages.h"
#include "Support/ScopedEnvironmentValue.h"
#include "Support/UserInteractionStandIn.h"
#include "UserInterface/Common/UserInterfaceTestSupport.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"
#include "UserInterface/Windows/ProgressWindow/VxProgressBar.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxUuid.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace
{
using VX::Main::MainComponent;
namespace Flag = VX::ProjectHandling::VxProjectStateFlag;

constexpr int focusToneRate = 44100;

// Says no to the groove question a preset switch would ask, and keeps the errors it is shown.
class FocusScriptedUser : public Quorvin::Test::UserInteractionStandIn
{
public:
    bool showAlertGrooveShouldUpdate(juce::Component*) override { return false; }
    bool showAlertGrooveMustUpdate(juce::Component*) override { return false; }
    void showError(juce::Component*, std::shared_ptr<VX::ErrorHandling::VxErrorData_Base> error) override
    {
        errors.push_back(std::move(error));
    }
    std::vector<std::shared_ptr<VX::ErrorHandling::VxErrorData_Base>> errors;
};

juce::File writeFocusTone(const juce::File& file, int seconds)
{
    juce::AudioBuffer<float> buffer(2, focusToneRate * seconds);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int sample = 0; sample < buffer.getNumSamples(); ++sample)
            buffer.setSample(channel, sample,
                             0.25f * static_cast<float>(std::sin(juce::MathConstants<double>::twoPi * 440.0 * sample
                                                                 / focusToneRate)));
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    std::unique_ptr<juce::AudioFormatWriter> writer(
        juce::WavAudioFormat().createWriterFor(stream.get(), focusToneRate, 2, 16, {}, 0));
    if (writer != nullptr)
    {
        stream.release();
        writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
    }
    return file;
}

class MainWindowFocusTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("MainFocus", "");
        ASSERT_TRUE(m_folder.createDirectory());
        m_config_home.emplace("XDG_CONFIG_HOME", m_folder.getChildFile("config").getFullPathName().toRawUTF8());
        m_audio_device.emplace("QUORVIN_AUDIO_DEVICE", "null");
        m_assertion_mode = VX::Util::VxAssertionControl::getAssertionMode();
        VX::Util::VxAssertionControl::setAssertionMode(VX::Util::VxAssertionMode::AssertionsEnabled);
        m_user = std::make_shared<FocusScriptedUser>();
        m_previous_user = VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_user);

        VX::Lifecycle::createComponents();
        m_state = InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectState>();
        m_pool = InterfaceManager::getTypedInterface<VX::ThreadPool::VxIThreadPool>();
        m_audio = InterfaceManager::getTypedInterface<VxIAudioController>();
        m_window = std::make_unique<VX::Main::MainWindow>("Quorvin");
        m_main = dynamic_cast<MainComponent*>(m_window->getContentComponent());
        ASSERT_NE(m_main, nullptr);
        m_window->setTopLeftPosition(20, 20);
        m_window->setVisible(true);
        m_window->toFront(true);
        ASSERT_TRUE(settle());
        m_main->handleCommandProjectNew();
        ASSERT_TRUE(settle());
        VX::StateMachine::sendStateMachineEvent<VxEventAddTracks>(
            juce::Array<juce::File>{writeFocusTone(m_folder.getChildFile("tone.wav"), 3)}, 0, 0);
        ASSERT_TRUE(settle());
        ASSERT_TRUE(m_state->isFlagSet(Flag::HasTrackData));
        ASSERT_TRUE(pumpUntil([this] {
            if (!peer().isFocused())
                m_window->toFront(true);
            return peer().isFocused();
        })) << "the window has the system's focus";
    }

    void TearDown() override
    {
        if (m_main != nullptr)
            settle();
        m_window.reset();
        InterfaceManager::getTypedInterface<VX::Lifecycle::VxIShutdownSynchronizer>()->waitForAsynchronousTasks();
        VX::Lifecycle::shutdownComponents();
        VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_previous_user);
        VX::Util::VxAssertionControl::setAssertionMode(m_assertion_mode);
        m_audio_device.reset();
        m_config_home.reset();
        m_folder.deleteRecursively();
    }

    static bool pumpUntil(const std::function<bool()>& condition)
    {
        return Quorvin::Test::pumpMessagesUntil(condition, std::chrono::seconds(60));
    }

    bool settle()
    {
        return pumpUntil([this] {
            for (int group = VX::ThreadPool::StandAlone; group <= VX::ThreadPool::LoadProject; ++group)
                if (m_pool->hasJobGroup(static_cast<VX::ThreadPool::VxJobGroupId>(group)))
                    return false;
            return m_main->isApplicationIdle();
        });
    }

    juce::ComponentPeer& peer() { return *m_window->getPeer(); }
    juce::ComboBox& presetBox() { return m_main->getPresetControlSection().getPresetCombo(); }

    static VX::Util::VxUuid projectPresetId()
    {
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        EXPECT_TRUE(lock.tryLock(VX::ProjectHandling::AccessType::Read));
        return lock.getAccess().getProjectData().getMetadata().m_project_preset_id.get();
    }

    // Shows the progress window over the main window as a job of the project does, until the job ends.
    void runAJobWithTheProgressWindow()
    {
        std::promise<void> release;
        auto released = release.get_future().share();
        m_pool->launchJob("focus job", [released] { released.wait(); }, VX::ThreadPool::SaveProjectBundle, nullptr);
        auto& bar = m_main->getProgressBar();
        ASSERT_TRUE(pumpUntil([&] { return bar.getWindow() != nullptr && bar.getWindow()->isCurrentlyModal(); }));
        release.set_value();
        ASSERT_TRUE(settle());
        ASSERT_TRUE(pumpUntil([&] { return bar.getWindow() == nullptr; }));
    }

    // A left click at the centre of the component, as the window's peer receives it.
    void clickOn(juce::Component& component)
    {
        const auto centre = m_window->getLocalPoint(&component, component.getLocalBounds().getCentre()).toFloat();
        const auto time = juce::Time::currentTimeMillis();
        peer().handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, centre,
                                juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                time);
        peer().handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, centre, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                time + 50);
    }

    Quorvin::Test::StandaloneApplicationScope m_standalone;
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    juce::File m_folder;
    std::optional<Quorvin::Test::ScopedEnvironmentValue> m_config_home;
    std::optional<Quorvin::Test::ScopedEnvironmentValue> m_audio_device;
    VX::Util::VxAssertionMode m_assertion_mode{};
    std::shared_ptr<FocusScriptedUser> m_user;
    std::shared_ptr<VX::UI::VxIUserInteraction> m_previous_user;
    VX::ProjectHandling::VxIProjectState* m_state = nullptr;
    VX::ThreadPool::VxIThreadPool* m_pool = nullptr;
    VxIAudioController* m_audio = nullptr;
    std::unique_ptr<VX::Main::MainWindow> m_window;
    MainComponent* m_main = nullptr;
};
} // namespace

// Right moves the playhead on by a second and leaves the project's preset as it was: after a preset chosen in the
// box with the mouse, and after the progress window closed while the box had the focus when the window lost the
// system's focus (JUCE then hands the focus back to the box as the window gets the system's focus again).
TEST_F(MainWindowFocusTest, TheTransportKeysReachTheTransportAfterThePresetBoxWasUsed)
{
    auto& box = presetBox();
    ASSERT_GE(box.getNumItems(), 2) << "a preset after the chosen one, which Right would switch to";
    struct FocusCase
    {
        const char* name;
        std::function<void()> use;
    };
    const FocusCase cases[] = {
        {"a preset chosen with the mouse",
         [&] {
             clickOn(box);
             // The list opens a moment after the click, as the modal window of its own.
             ASSERT_TRUE(pumpUntil([&] {
                 return box.isPopupActive() && juce::Component::getCurrentlyModalComponent() != nullptr;
             }));
             box.setSelectedItemIndex(0, juce::sendNotificationSync);
             juce::PopupMenu::dismissAllActiveMenus();
             ASSERT_TRUE(pumpUntil([&] { return !box.isPopupActive(); }));
             ASSERT_TRUE(settle());
         }},
        {"the progress window over the window that the box had the focus of",
         [&] {
             box.setSelectedItemIndex(0, juce::sendNotificationSync);
             ASSERT_TRUE(settle());
             ASSERT_TRUE(pumpUntil([&] {
                 box.grabKeyboardFocus();
                 return box.hasKeyboardFocus(false);
             }));
             // The order the system may take: the window loses its focus while the box has it, then the progress
             // window opens and closes, and the window gets the system's focus back.
             peer().handleFocusLoss();
             ASSERT_NO_FATAL_FAILURE(runAJobWithTheProgressWindow());
             peer().grabFocus();
             peer().handleFocusGain();
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.use());
        ASSERT_EQ(box.getSelectedItemIndex(), 0);
        const auto preset = projectPresetId();
        EXPECT_FALSE(box.hasKeyboardFocus(true));
        m_audio->setPlayheadPosition(0);
        ASSERT_TRUE(settle());

        EXPECT_TRUE(peer().handleKeyPress(juce::KeyPress(juce::KeyPress::rightKey)));
        EXPECT_TRUE(pumpUntil([&] { return m_audio->getPlayheadPosition() == focusToneRate; }))
            << "playhead at " << m_audio->getPlayheadPosition();
        ASSERT_TRUE(settle());
        EXPECT_EQ(box.getSelectedItemIndex(), 0);
        EXPECT_EQ(projectPresetId(), preset);
        EXPECT_TRUE(m_user->errors.empty());
        m_window->grabKeyboardFocus();
    }
}
