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
#include "Main/VxDispatchLoopWake.h"
#include "StateMachine/VxEvent.h"
#include "Support/LogCapture.h"
#include "Support/PumpMessages.h"
#include "Support/ScopedEnvironmentValue.h"
#include "Support/XWindowTool.h"
#include "Support/UserInteractionStandIn.h"
#include "UserInterface/Common/UserInterfaceTestSupport.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"
#include "UserInterface/Command/VxCommandIdentifier.h"
#include "UserInterface/Sections/Status/VxStatusSection.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeView.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentTrack.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemBase.h"
#include "UserInterface/Windows/ProgressWindow/VxProgressBar.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxUuid.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <typeinfo>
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

    // For what a key does at once: a key that went elsewhere fails in bounded time.
    static bool pumpShortlyUntil(const std::function<bool()>& condition)
    {
        return Quorvin::Test::pumpMessagesUntil(condition, std::chrono::seconds(10));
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

namespace
{
// The same window driven as a user drives it: clicks and keys through the X server, the application in its
// running state (the tracks section's buttons then stand in the focus order) with two sides of tracks.
class MainWindowKeysTest : public MainWindowFocusTest
{
protected:
    void SetUp() override
    {
        MainWindowFocusTest::SetUp();
        if (HasFatalFailure())
            return;
        m_wake = std::make_unique<VX::Main::VxDispatchLoopWake>();
        VX::Lifecycle::broadcastRunLevel(Interfaceable::Running);
        VX::StateMachine::sendStateMachineEvent<VxEventAddTracks>(
            juce::Array<juce::File>{writeFocusTone(m_folder.getChildFile("two.wav"), 2),
                                    writeFocusTone(m_folder.getChildFile("three.wav"), 1)},
            0, 1);
        ASSERT_TRUE(settle());
        VX::StateMachine::sendStateMachineEvent<Ostrel::Lib::StateMachine::VxEvent<3>>();
        ASSERT_TRUE(settle());
        VX::StateMachine::sendStateMachineEvent<VxEventAddTracks>(
            juce::Array<juce::File>{writeFocusTone(m_folder.getChildFile("four.wav"), 2),
                                    writeFocusTone(m_folder.getChildFile("five.wav"), 1)},
            1, 0);
        ASSERT_TRUE(settle());
        ASSERT_EQ(trackRows().size(), 5u);
        ASSERT_TRUE(m_main->getTracksSection().getDeleteButton().isShowing());
        ASSERT_TRUE(waveform().isEnabled());
    }

    void TearDown() override
    {
        m_wake.reset();
        MainWindowFocusTest::TearDown();
    }

    std::string windowId() { return std::to_string(reinterpret_cast<std::uintptr_t>(peer().getNativeHandle())); }

    // Keys typed on the server's keyboard into the main window, after a tap of Ctrl that puts right a Ctrl JUCE
    // may count as held; the key's handling has begun when this returns.
    void typeKeys(const std::vector<std::string>& keys)
    {
        std::vector<std::string> arguments{"xdotool", "windowfocus", windowId(), "key", "ctrl"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        Quorvin::Test::runTool(std::move(arguments));
        ASSERT_TRUE(Quorvin::Test::pumpUntilQueuedCallsHaveRun());
    }

    // A left click through the X server at a point of the component, once JUCE has handled it.
    void clickAt(juce::Component& component, juce::Point<int> local)
    {
        const auto point = component.localPointToGlobal(local);
        auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        const auto before = mouse.getLastMouseDownTime();
        Quorvin::Test::runTool(Quorvin::Test::xdotoolAt(point.x, point.y, {"click", "1"}));
        ASSERT_TRUE(pumpUntil([&] {
            return mouse.getLastMouseDownTime() != before && !juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
        }));
        ASSERT_TRUE(Quorvin::Test::pumpUntilQueuedCallsHaveRun());
    }
    void click(juce::Component& component) { clickAt(component, component.getLocalBounds().getCentre()); }

    template <typename Part>
    static Part* findPart(juce::Component& parent, const std::function<bool(Part&)>& matches = {})
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* part = dynamic_cast<Part*>(child); part != nullptr && (!matches || matches(*part)))
                return part;
            if (auto* found = findPart<Part>(*child, matches))
                return found;
        }
        return nullptr;
    }

    juce::Component& statusLine() { return *findPart<VX::UI::VxStatusSection>(*m_main); }
    juce::Component& waveform() { return m_main->getWaveformSection(); }
    VX::UI::VxTracksTreeView& tree() { return m_main->getTracksSection().getTreeView(); }
    juce::Button& commandButton(VX::UI::VxCommandIdentifier command)
    {
        auto* button = findPart<juce::Button>(*m_main, [command](juce::Button& b) { return b.getCommandID() == command; });
        EXPECT_NE(button, nullptr);
        return *button;
    }

    std::vector<VX::UI::VxTracksTreeViewItemBase*> trackRows()
    {
        std::vector<VX::UI::VxTracksTreeViewItemBase*> rows;
        for (int row = 0; row < tree().getNumRowsInTree(); ++row)
            if (auto* item = dynamic_cast<VX::UI::VxTracksTreeViewItemBase*>(tree().getItemOnRow(row));
                item != nullptr && item->getItemType() == VX::UI::TrackSectionItemType::Track)
                rows.push_back(item);
        return rows;
    }
    int selectedRow()
    {
        auto* item = tree().getSelectedItem(0);
        return item != nullptr ? item->getRowNumberInTree() : -1;
    }

    std::size_t countExecuted(const std::string& command = {})
    {
        std::size_t count = 0;
        for (const auto& text : m_log.messages())
            count += text.find("Executing command " + command) != std::string::npos ? 1 : 0;
        return count;
    }

    // Types the keys and waits until a command has run; answers the commands run, in order.
    std::vector<std::string> commandsRunBy(const std::vector<std::string>& keys)
    {
        const auto before = m_log.messages().size();
        typeKeys(keys);
        std::vector<std::string> run;
        pumpUntil([&] {
            run.clear();
            const auto messages = m_log.messages();
            for (auto index = before; index < messages.size(); ++index)
                if (const auto at = messages[index].find("Executing command "); at != std::string::npos)
                    run.push_back(messages[index].substr(at + 18));
            return !run.empty();
        });
        EXPECT_TRUE(settle());
        return run;
    }

    // Opens the dialog with its command key and closes it with Escape, as a user does.
    void openAndCloseDialog(const std::string& key, const std::string& title)
    {
        SCOPED_TRACE(title);
        typeKeys({key});
        std::string dialog;
        ASSERT_TRUE(pumpUntil([&] { return !(dialog = Quorvin::Test::findWindow(::getpid(), "^" + title + "$")).empty(); }));
        ASSERT_TRUE(pumpUntil([&] {
            Quorvin::Test::runTool({"xdotool", "windowfocus", dialog, "key", "ctrl", "Escape"});
            return Quorvin::Test::pumpUntilQueuedCallsHaveRun()
                   && Quorvin::Test::findWindow(::getpid(), "^" + title + "$").empty();
        }));
        ASSERT_TRUE(settle());
    }

    // The Add Tracks chooser runs its own loop inside the command: a thread of the test answers it.
    void openAndCloseTheAddTracksChooser()
    {
        Quorvin::Test::WindowAnswerer answerer("^Select One or More Audio Files to Add$", "Escape");
        const auto before = countExecuted("TracklistAddTracks");
        typeKeys({"ctrl+t"});
        ASSERT_TRUE(pumpUntil([&] { return countExecuted("TracklistAddTracks") > before; }));
        EXPECT_TRUE(answerer.answered()) << answerer.failure();
        ASSERT_TRUE(settle());
    }

    void generate()
    {
        const auto before = countExecuted("ProjectGenerate");
        typeKeys({"ctrl+g"});
        ASSERT_TRUE(pumpUntil([&] { return countExecuted("ProjectGenerate") > before; }));
        ASSERT_TRUE(pumpUntil([&] { return m_state->isFlagSet(Flag::HasAnalysisData); }));
        ASSERT_TRUE(settle());
        ASSERT_TRUE(pumpUntil([&] { return m_main->getProgressBar().getWindow() == nullptr; }));
    }

    VX::UI::VxTracksTreeViewComponentTrack& rowOf(VX::UI::VxTracksTreeViewItemBase& item)
    {
        tree().scrollToKeepItemVisible(&item);
        EXPECT_TRUE(pumpUntil([&] { return item.getRowComponent() != nullptr && item.getRowComponent()->isShowing(); }));
        return dynamic_cast<VX::UI::VxTracksTreeViewComponentTrack&>(*item.getRowComponent());
    }

    // A click on the start time of the track's row, as a user picks a track.
    void clickTrackRow(std::size_t track)
    {
        auto* item = trackRows().at(track);
        ASSERT_NO_FATAL_FAILURE(click(rowOf(*item).getStartLabel()));
        ASSERT_TRUE(settle());
        ASSERT_EQ(selectedRow(), item->getRowNumberInTree());
    }

    // Types the key and waits until the selection has moved to the row.
    bool keyMovesSelectionTo(const std::string& key, int row)
    {
        typeKeys({key});
        return pumpShortlyUntil([&] { return selectedRow() == row; }) && settle();
    }

    static std::string describeFocus()
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused == nullptr)
            return "nothing";
        return typeid(*focused).name() + std::string(" '") + focused->getName().toStdString() + "'";
    }

    // Return on the focused button runs the button's command, and only that.
    void expectReturnRunsTheCommandOfTheFocusedButton()
    {
        auto* button = dynamic_cast<juce::Button*>(juce::Component::getCurrentlyFocusedComponent());
        ASSERT_NE(button, nullptr) << describeFocus();
        const auto command = static_cast<VX::UI::VxCommandIdentifier>(button->getCommandID());
        EXPECT_EQ(commandsRunBy({"Return"}), std::vector<std::string>{std::string(VX::UI::getEnumValueName(command))});
    }

    std::unique_ptr<VX::Main::VxDispatchLoopWake> m_wake;
};
} // namespace

// A click on a part of the window that takes no keys (the record, the status line) leaves Return with the
// transport, wherever the keys were before: with every track selected Return runs Return Playhead and deletes
// nothing, right after the start, after a button was clicked, after a dialog and after the groove was generated.
TEST_F(MainWindowKeysTest, AClickWhereNoKeysGoLeavesReturnWithReturnPlayhead)
{
    struct Before
    {
        const char* name;
        std::function<void()> run;
    };
    const Before befores[] = {
        {"right after the start", [] {}},
        {"after a click on Forward", [&] { click(commandButton(VX::UI::TransportForward)); }},
        {"after Project Info", [&] { openAndCloseDialog("ctrl+i", "Project Info"); }},
        {"after Generate", [&] { generate(); }},
    };
    for (const auto& before : befores)
    {
        SCOPED_TRACE(before.name);
        ASSERT_NO_FATAL_FAILURE(before.run());
        for (auto* place : {static_cast<juce::Component*>(&m_main->getRecordSection()), &statusLine()})
        {
            SCOPED_TRACE(place->getName().toStdString());
            EXPECT_EQ(commandsRunBy({"ctrl+a"}), std::vector<std::string>{"TracklistSelectAllTracks"});
            ASSERT_EQ(tree().getNumSelectedItems(), 5);
            ASSERT_NO_FATAL_FAILURE(click(*place));
            EXPECT_EQ(commandsRunBy({"Return"}), std::vector<std::string>{"TransportReturnToLastPlayPosition"});
            EXPECT_EQ(trackRows().size(), 5u);
            EXPECT_TRUE(m_main->hasKeyboardFocus(false));
        }
    }
}

// The keys go back where the user left them when a dialog over the window closes: to the track list, whose Down
// then moves the selection on, or to the waveform, which keeps its outline.
TEST_F(MainWindowKeysTest, TheKeysGoBackToTheListOrTheWaveformAfterADialog)
{
    const std::pair<const char*, std::function<void()>> dialogs[] = {
        {"Add Tracks", [&] { openAndCloseTheAddTracksChooser(); }},
        {"Project Info", [&] { openAndCloseDialog("ctrl+i", "Project Info"); }},
        {"Preferences", [&] { openAndCloseDialog("ctrl+p", "Application Settings"); }},
    };
    for (const auto& [name, closeADialog] : dialogs)
    {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(clickTrackRow(0));
        const int first = selectedRow();
        ASSERT_TRUE(keyMovesSelectionTo("Down", first + 1));
        ASSERT_NO_FATAL_FAILURE(closeADialog());
        EXPECT_TRUE(keyMovesSelectionTo("Down", first + 2)) << "selected row " << selectedRow();
        EXPECT_EQ(trackRows().size(), 5u);

        ASSERT_NO_FATAL_FAILURE(click(waveform()));
        ASSERT_TRUE(waveform().hasKeyboardFocus(true));
        ASSERT_NO_FATAL_FAILURE(closeADialog());
        Quorvin::Test::runTool({"xdotool", "windowfocus", windowId()});
        ASSERT_TRUE(pumpUntil([&] { return peer().isFocused(); }));
        ASSERT_TRUE(Quorvin::Test::pumpUntilQueuedCallsHaveRun());
        EXPECT_TRUE(waveform().hasKeyboardFocus(true));
    }
}

// A click on a row's text gives the keys to the track list, not to the row's gain knob: Return moves the playhead
// to the track's start, Up and Down move the selection, on both sides. No knob is a Tab stop.
TEST_F(MainWindowKeysTest, AClickOnARowsTextGivesTheKeysToTheTrackList)
{
    const auto rows = trackRows();
    for (std::size_t track = 0; track < rows.size(); ++track)
    {
        SCOPED_TRACE(track);
        auto* item = trackRows().at(track);
        for (const bool duration : {false, true})
        {
            auto& row = rowOf(*item);
            ASSERT_NO_FATAL_FAILURE(click(duration ? row.getDurationLabel() : row.getStartLabel()));
            ASSERT_TRUE(settle());
            EXPECT_TRUE(tree().hasKeyboardFocus(true));
            EXPECT_FALSE(row.getGainControl().hasKeyboardFocus(true));
            m_audio->setPlayheadPosition(item->getStartSample() + focusToneRate / 2);
            ASSERT_TRUE(settle());
            typeKeys({"Return"});
            EXPECT_TRUE(pumpShortlyUntil([&] { return m_audio->getPlayheadPosition() == item->getStartSample(); }))
                << "playhead at " << m_audio->getPlayheadPosition();
            ASSERT_TRUE(settle());
        }
        const int at = item->getRowNumberInTree();
        const bool last = track + 1 == rows.size();
        EXPECT_TRUE(keyMovesSelectionTo(last ? "Up" : "Down", last ? at - 1 : at + 1)) << "selected row " << selectedRow();
    }
    const auto stops = m_main->createKeyboardFocusTraverser()->getAllComponents(m_main);
    EXPECT_TRUE(std::none_of(stops.begin(), stops.end(),
                             [](juce::Component* stop) { return dynamic_cast<VX::UI::VxRotaryKnob*>(stop) != nullptr; }));
}

// However the track title's editor or the time display's closes (Return, Escape, Tab, a click on a part that takes no
// keys), the keys go back where the editor came from: to the track list with the
// edited row still selected, whose Down then moves the selection on, or to the time display; Tab goes on from there.
// Tab in an editor, or a click, sends them where a Tab or a click from there would.
TEST_F(MainWindowKeysTest, TheKeysGoBackWhereAnInlineEditorCameFromWhenItCloses)
{
    auto& timeLabel = m_main->getTransportControlSection().getTimeLabel();
    const auto titleLabel = [&]() -> juce::Label& { return rowOf(*trackRows().at(1)).getTitleLabel(); };
    struct Editor
    {
        const char* name;
        std::function<juce::Label&()> label;
        std::function<void()> open;
        // The part that holds the keys of the control the editor came from.
        std::function<juce::Component&()> opener;
    };
    const Editor editors[] = {
        {"track title", titleLabel,
         [&] {
             ASSERT_NO_FATAL_FAILURE(clickTrackRow(1));
             titleLabel().showEditor();
         },
         [&]() -> juce::Component& { return *tree().getViewport(); }},
        {"time display", [&]() -> juce::Label& { return timeLabel; }, [&] { click(timeLabel); },
         [&]() -> juce::Component& { return timeLabel; }},
    };
    struct Closing
    {
        const char* name;
        std::function<void()> close;
        // Whether the keys go where a Tab from the opener or a click elsewhere sends them instead.
        bool tabbed;
        bool clickedAway;
    };
    const Closing closings[] = {
        {"Return", [&] { typeKeys({"Return"}); }, false, false},
        {"Escape", [&] { typeKeys({"Escape"}); }, false, false},
        {"Tab", [&] { typeKeys({"Tab"}); }, true, false},
        {"a click on the status line", [&] { click(statusLine()); }, false, true},
    };
    for (const auto& editor : editors)
    {
        for (const auto& closing : closings)
        {
            SCOPED_TRACE(std::string(editor.name) + " closed by " + closing.name);
            ASSERT_NO_FATAL_FAILURE(editor.open());
            ASSERT_TRUE(pumpUntil([&] { return editor.label().isBeingEdited(); }));
            auto& opener = editor.opener();
            // A control of the window beyond the editor's own holds the keys, as Tab gives them on.
            const auto aNextControlHasTheKeys = [&] {
                auto* focused = juce::Component::getCurrentlyFocusedComponent();
                return focused != nullptr && focused != m_main && focused != &opener && !opener.isParentOf(focused)
                       && m_main->isParentOf(focused) && !editor.label().isParentOf(focused);
            };
            const int row = selectedRow();
            ASSERT_NO_FATAL_FAILURE(closing.close());
            ASSERT_TRUE(pumpUntil([&] { return !editor.label().isBeingEdited(); }));
            ASSERT_TRUE(settle());
            if (closing.clickedAway)
            {
                EXPECT_TRUE(m_main->hasKeyboardFocus(false)) << describeFocus();
                continue;
            }
            if (closing.tabbed)
            {
                EXPECT_TRUE(pumpShortlyUntil(aNextControlHasTheKeys)) << describeFocus();
                ASSERT_NO_FATAL_FAILURE(click(statusLine()));
                continue;
            }
            EXPECT_TRUE(pumpShortlyUntil([&] { return opener.hasKeyboardFocus(false); })) << describeFocus();
            if (&opener == tree().getViewport())
            {
                EXPECT_EQ(selectedRow(), row);
                EXPECT_TRUE(keyMovesSelectionTo("Down", row + 1)) << "selected row " << selectedRow();
            }
            typeKeys({"Tab"});
            EXPECT_TRUE(pumpShortlyUntil(aNextControlHasTheKeys)) << describeFocus();
            ASSERT_NO_FATAL_FAILURE(click(statusLine()));
        }
    }
}

// Home and Page Up select the first row that can be selected, the first side's: the header row above it cannot.
TEST_F(MainWindowKeysTest, HomeAndPageUpSelectTheFirstRowThatCanBeSelected)
{
    for (const std::string key : {"Home", "Prior"})
    {
        SCOPED_TRACE(key);
        ASSERT_NO_FATAL_FAILURE(clickTrackRow(2));
        EXPECT_TRUE(keyMovesSelectionTo(key, 1)) << "selected row " << selectedRow();
        EXPECT_EQ(tree().getNumSelectedItems(), 1);
    }
}

// Wherever the keys were left (after Generate, after a dialog, after a click on a button, after the preset box's list
// closed) the arrows stay with the transport, Tab gives the keys to the first control of the window and Shift+Tab
// to the last (the waveform's Zoom Full, whose Return is harmless to try), and Return acts on that control.
TEST_F(MainWindowKeysTest, TabAndShiftTabReachTheControlsWhereverTheKeysWere)
{
    const std::pair<const char*, std::function<void()>> befores[] = {
        {"after Generate", [&] { generate(); }},
        {"after Project Info", [&] { openAndCloseDialog("ctrl+i", "Project Info"); }},
        {"after Preferences", [&] { openAndCloseDialog("ctrl+p", "Application Settings"); }},
        {"after a click on Forward", [&] { click(commandButton(VX::UI::TransportForward)); }},
        {"after the preset box's list closed",
         [&] {
             click(presetBox());
             ASSERT_TRUE(pumpUntil([&] { return presetBox().isPopupActive(); }));
             typeKeys({"Escape"});
             ASSERT_TRUE(pumpUntil([&] { return !presetBox().isPopupActive(); }));
             ASSERT_TRUE(settle());
         }},
    };
    for (const auto& [name, before] : befores)
    {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(before());
        m_audio->setPlayheadPosition(0);
        ASSERT_TRUE(settle());
        typeKeys({"Right"});
        EXPECT_TRUE(pumpShortlyUntil([&] { return m_audio->getPlayheadPosition() == focusToneRate; }))
            << "playhead at " << m_audio->getPlayheadPosition();
        ASSERT_TRUE(settle());

        for (const bool forwards : {true, false})
        {
            SCOPED_TRACE(forwards ? "Tab" : "Shift+Tab");
            const auto controls = m_main->createKeyboardFocusTraverser()->getAllComponents(m_main);
            ASSERT_FALSE(controls.empty());
            auto* expected = forwards ? controls.front() : controls.back();
            typeKeys({forwards ? "Tab" : "shift+Tab"});
            EXPECT_TRUE(pumpShortlyUntil([&] { return expected->hasKeyboardFocus(false); }))
                << "focused: " << describeFocus();
            if (!forwards)
                ASSERT_NO_FATAL_FAILURE(expectReturnRunsTheCommandOfTheFocusedButton());
            // The status line, not the record: two clicks there in a short time are a double click, which opens the
            // side label's editor.
            ASSERT_NO_FATAL_FAILURE(click(statusLine()));
            ASSERT_TRUE(m_main->hasKeyboardFocus(false)) << describeFocus();
        }
    }
}

