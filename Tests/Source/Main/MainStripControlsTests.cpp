// The side-info label, the transport strip and the preset strip inside a main component over the real
// components (null audio device, real preset handler, state machine and command handler).

#include "Components/AudioController/VxIAudioController.h"
#include "Components/Lifecycle/VxComponentsFactory.h"
#include "Components/Presets/VxIPresetHandler.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Main/MainComponent.h"
#include "UserInterface/Common/UserInterfaceTestSupport.h"
#include "Support/BusyNoticeRecorder.h"
#include "Support/LogCapture.h"
#include "Support/ProjectLockHolder.h"
#include "Support/PumpMessages.h"
#include "Support/UserInteractionStandIn.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"
#include "Support/ScopedEnvironmentValue.h"
#include "UserInterface/Appearance/VxIStyle.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Sections/Record/VxSideInfoLabel.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxStringConverter.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <map>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using VX::Main::MainComponent;
namespace PH = VX::ProjectHandling;

// Records the errors the main component shows instead of putting up their boxes.
class StripShownErrors : public Quorvin::Test::UserInteractionStandIn
{
public:
    // An error without data is let through unrecorded, since its code name cannot be read from a
    // null pointer.
    void showError(juce::Component*, std::shared_ptr<VX::ErrorHandling::VxErrorData_Base> error) override
    {
        if (error != nullptr)
            names.emplace_back(error->getErrorCodeName());
    }
    std::vector<std::string> names;
};

// Each test gets newly created components, a main component over them and a temporary folder for
// its configuration. What SetUp changes for the whole process (environment values, assertion mode,
// user interaction) TearDown puts back, so one test leaves nothing behind for the next.
class StripControlsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before any component exists, so that an error raised during start-up is
        // recorded too. The call hands back the interaction it replaces, which TearDown needs to
        // restore it.
        m_previous_interaction = VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_shown_errors);
        ASSERT_TRUE(m_folder.createDirectory());
        // Both environment values have to be in place before createComponents, or components that
        // read them while starting would see the user's own configuration and audio device.
        m_config_home.emplace("XDG_CONFIG_HOME", m_folder.getChildFile("config").getFullPathName().toRawUTF8());
        m_audio_device.emplace("QUORVIN_AUDIO_DEVICE", "null");
        m_assertion_mode = VX::Util::VxAssertionControl::getAssertionMode();
        VX::Util::VxAssertionControl::setAssertionMode(VX::Util::VxAssertionMode::AssertionsEnabled);
        VX::Lifecycle::createComponents();
        m_main = std::make_unique<MainComponent>();
        // Construction leaves work queued; a test that began before it ended would race with it.
        ASSERT_TRUE(pumpUntil([this] { return m_main->isApplicationIdle(); }));
    }

    void TearDown() override
    {
        // googletest runs TearDown even when an assertion in SetUp failed, so the main component
        // may not exist. The result of the wait is ignored: the teardown goes on after a timeout
        // as well.
        if (m_main != nullptr)
            pumpUntil([this] { return m_main->isApplicationIdle(); });
        // The main component goes first because it works on the components. Outstanding
        // asynchronous tasks are then waited for, so that none still runs when the components are
        // shut down.
        m_main.reset();
        InterfaceManager::getTypedInterface<VX::Lifecycle::VxIShutdownSynchronizer>()->waitForAsynchronousTasks();
        VX::Lifecycle::shutdownComponents();
        // The rate is set through a free function and so outlives the components; without this,
        // the 44100 Hz of one test would still hold in the next.
        VX::Lifecycle::clearProjectSampleRate();
        VX::Util::VxAssertionControl::setAssertionMode(m_assertion_mode);
        m_audio_device.reset();
        m_config_home.reset();
        m_folder.deleteRecursively();
        VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_previous_interaction);
    }

    bool pumpUntil(const std::function<bool()>& condition)
    {
        // The limit of 60 seconds only bounds a failing test; a condition that comes true earlier
        // ends the wait at once.
        return Quorvin::Test::pumpMessagesUntil(condition, std::chrono::seconds(60));
    }

    void settle()
    {
        // A failed ASSERT leaves only this function: the failure is recorded, but the calling test
        // carries on with its next line.
        ASSERT_TRUE(pumpUntil([this] { return m_main->isApplicationIdle(); }));
    }

    // Changes the project under a write hold taken here, on the message thread.
    static void writeProject(const std::function<void(const PH::VxProjectDataAccess&)>& write)
    {
        // The lock is created without being taken, so tryLock can report a refusal as a test
        // failure instead of waiting. If it is refused, the callback is not run. The hold ends
        // with this function, before the caller pumps messages.
        PH::VxProjectDataLock lock(PH::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        ASSERT_TRUE(lock.tryLock(PH::AccessType::Write));
        write(lock.getAccess());
    }

    static VX::UI::Style::VxIStyle& style() { return *InterfaceManager::getTypedInterface<VX::UI::Style::VxIStyle>(); }

    // Members are destroyed in reverse order, so this scope and the JUCE initialiser below outlast
    // every member that follows them, the main component included.
    Quorvin::Test::StandaloneApplicationScope m_standalone;

    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    // createTempFile only picks an unused name; SetUp makes the directory itself.
    juce::File m_folder{juce::File::createTempFile("strip-controls")};
    // Optional, so that the value can be set in SetUp and put back at a chosen point of TearDown
    // rather than with the fixture's construction and destruction.
    std::optional<Quorvin::Test::ScopedEnvironmentValue> m_config_home;
    std::optional<Quorvin::Test::ScopedEnvironmentValue> m_audio_device;
    VX::Util::VxAssertionMode m_assertion_mode{};
    std::unique_ptr<MainComponent> m_main;
    std::shared_ptr<StripShownErrors> m_shown_errors = std::make_shared<StripShownErrors>();
    std::shared_ptr<VX::UI::VxIUserInteraction> m_previous_interaction;
};

TEST_F(StripControlsTest, SideInfoLabelTextsFontsAndBothLayouts)
{
    // Written before the label is constructed, so the first texts must come from the project as
    // the label finds it, without any message.
    writeProject([](const PH::VxProjectDataAccess& access) {
        access.getProjectData().getMetadata().m_project_title.set("Night Songs", 0, 0);
        access.getCurrentSide().getMetadata().m_used_capacity.set(0.125, 0, 0);
    });
    VX::UI::VxSideInfoLabel label;
    label.setSize(300, 300);
    EXPECT_EQ(label.getTitleLabel().getText(), "Night Songs");
    EXPECT_EQ(label.getSideLabel().getText(), "Side A");
    // 12.5 percent shows as 12, while 13.5 further down shows as 14. Cutting off the fraction
    // would fail the second check, rounding halves up the first.
    EXPECT_EQ(label.getCapacityLabel().getText(), "12%");

    // Stacked at the bottom while artist and number are empty, capacity lowest.
    const int q = 300 / 4;
    EXPECT_EQ(label.getSideLabel().getWidth(), 300);
    EXPECT_EQ(label.getCapacityLabel().getWidth(), 300);
    // With q = 75 the limit is 215: the side label must end in the lowest part of the 300 pixel
    // square.
    EXPECT_GE(label.getSideLabel().getBottom(), 300 - q - 10);
    EXPECT_NE(label.getSideLabel().getY(), label.getCapacityLabel().getY());

    // A metadata message alone refreshes every text and moves side and capacity into the middle row.
    writeProject([](const PH::VxProjectDataAccess& access) {
        // The artist is what switches the layout: with artist and number both empty the labels
        // stay stacked.
        access.getProjectData().getMetadata().m_project_artist.set("The Grooves", 0, 0);
        access.getCurrentSide().getMetadata().m_used_capacity.set(0.135, 0, 0);
    });
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageProjectMetadataChanged>());
    // The message is handled later on the message thread, so the artist text is waited for. The
    // checks after it need no wait of their own, which also shows that one message refreshes
    // everything.
    ASSERT_TRUE(pumpUntil([&] { return label.getArtistLabel().getText() == "The Grooves"; }));
    EXPECT_EQ(label.getCapacityLabel().getText(), "14%");
    // Integer division puts the row at (300 - 75) / 2 = 112, so the side label covers 0, 112, 150,
    // 75 and the capacity label the same area moved right by 150.
    EXPECT_EQ(label.getSideLabel().getBounds(), juce::Rectangle<int>(0, (300 - q) / 2, 150, q));
    EXPECT_EQ(label.getCapacityLabel().getBounds(), juce::Rectangle<int>(150, (300 - q) / 2, 150, q));

    struct FontCase
    {
        int width;
        VX::UI::Style::VxFontId font;
    };
    // 251 and 250 sit on both sides of a limit: the title font needs a width above 250.
    for (const auto& [width, font] : {FontCase{251, VX::UI::Style::VxFontId::Title},
                                      FontCase{250, VX::UI::Style::VxFontId::Heading},
                                      FontCase{200, VX::UI::Style::VxFontId::GroupTitle}})
    {
        label.setSize(width, width);
        EXPECT_EQ(label.getTitleLabel().getFont(), style().getFont(font)) << width;
        // The side of the largest square inside a circle of the label's diameter. The width is
        // halved as an integer first and the result is cut off, so 251 and 250 both give 176
        // (1.414 * 125 = 176.8), and 200 gives 141.
        const auto inner = static_cast<int>(static_cast<float>(std::sqrt(2.0) * (width / 2)));
        EXPECT_EQ(label.getTitleLabel().getWidth(), inner) << width;
    }
}

TEST_F(StripControlsTest, TypedTimeMovesThePlayheadAndIsClampedWhenTooLarge)
{
    // The rate comes first because typed times are turned into samples with it; at 44100 Hz the
    // side below is 26,460,000 samples, or ten minutes, long.
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(44100.0));
    writeProject([](const PH::VxProjectDataAccess& access) {
        access.getCurrentSide().getMetadata().m_audio_sample_count.set(44100 * 600, 0, 0);
    });
    // StateEntry is called directly, without driving the state machine. The cast is to a
    // reference, so a controller that is no listener would throw std::bad_cast here instead of
    // giving a null pointer.
    auto* audio = InterfaceManager::getTypedInterface<VxIAudioController>();
    // The controller learns the side's length on entering the layout state.
    dynamic_cast<VX::StateMachine::VxIStateMachineListener&>(*audio).StateEntry(
        VX::StateMachine::VxIStateMachineListener::StateId::DiscLayout, nullptr);
    settle();

    auto& section = m_main->getTransportControlSection();
    auto& label = section.getTimeLabel();
    struct TimeCase
    {
        const char* typed;
        int playhead;
        // Null stands for the text of the largest int sample count, which is worked out in the
        // loop.
        const char* shown;
    };
    // 1:05.5 is 65.5 seconds, so 65.5 * 44100 = 2,888,550 samples. The second time exceeds the int
    // range: the playhead stops at the side's end, while the label shows the time of the largest
    // int.
    for (const auto& [typed, playhead, shown] :
         {TimeCase{"1:05.5", static_cast<int>(std::lround(65.5 * 44100.0)), "01:05.500"},
          TimeCase{"99999999999:00", 44100 * 600, nullptr}})
    {
        // The synchronous notification runs the label's listeners before setText returns, so the
        // playhead can be checked without pumping messages.
        label.setText(typed, juce::sendNotificationSync);
        EXPECT_EQ(audio->getPlayheadPosition(), playhead) << typed;
        if (shown != nullptr)
            EXPECT_EQ(label.getText(), shown) << typed;
        else
            EXPECT_EQ(label.getText(), VX::Util::VxStringConverter::samplesToTimeString(
                                           std::numeric_limits<int>::max(), false));
    }
}

TEST_F(StripControlsTest, CommandsArePausedWhileTheTimeIsEditedAndTheDisplayIsLeftAlone)
{
    auto& section = m_main->getTransportControlSection();
    auto& label = section.getTimeLabel();
    auto* commands = InterfaceManager::getTypedInterface<VX::UI::VxICommandHandler>();
    // The command must be enabled to begin with, or finding it disabled during editing would prove
    // nothing.
    ASSERT_TRUE(commands->isCommandEnabled(VX::UI::ProjectOpen));
    // An empty project has no track data, and a disabled editor takes no keys.
    label.setEnabled(true);

    // Each closing calls the editor's handler directly, so the test does not depend on a window
    // having the system's keyboard focus.
    const std::vector<std::pair<const char*, std::function<void(juce::TextEditor&)>>> closings{
        {"Return", [](juce::TextEditor& editor) { editor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)); }},
        {"Escape", [](juce::TextEditor& editor) { editor.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)); }},
        {"focus lost", [](juce::TextEditor& editor) { editor.focusLost(juce::Component::focusChangedByMouseClick); }},
    };
    for (const auto& [name, close] : closings)
    {
        section.showTimeEditor();
        // The label owns the editor and deletes it when editing ends, so this pointer must not be
        // used after close has been called.
        auto* editor = label.getCurrentTextEditor();
        ASSERT_NE(editor, nullptr) << name;
        ASSERT_TRUE(pumpUntil([&] { return !commands->isCommandEnabled(VX::UI::ProjectOpen); })) << name;
        editor->setText("0:01", false);
        // A display update would normally write the playhead's time into the label; the text typed
        // above shows whether it held back.
        section.updateTimeDisplay();
        EXPECT_TRUE(label.isBeingEdited()) << name;
        EXPECT_EQ(editor->getText(), "0:01") << name;
        close(*editor);
        EXPECT_TRUE(pumpUntil([&] { return !label.isBeingEdited(); })) << name;
        // The next round relies on this too, as it waits for the command to become disabled again.
        EXPECT_TRUE(pumpUntil([&] { return commands->isCommandEnabled(VX::UI::ProjectOpen); })) << name;
    }
}

TEST_F(StripControlsTest, TransportStripLayoutAndInitialTicks)
{
    auto& section = m_main->getTransportControlSection();
    section.setSize(592, 35);
    std::map<juce::String, juce::Rectangle<int>> buttons;
    std::vector<int> xs;
    // JUCE keeps children in the order they were added, which is what lets the indices below stand
    // for particular controls.
    for (auto* child : section.getChildren())
        xs.push_back(child->getX());
    // Children in construction order: time, digital, analog, play, previous, next, rewind, forward, generate,
    // groove, scope.
    ASSERT_EQ(xs.size(), 11u);
    // Play is index 3 and scope index 10. The exact positions hold only for the width of 592 set
    // above.
    EXPECT_EQ(xs[3], 253);
    EXPECT_EQ(xs[10], 559);
    const auto* time = section.getChildren()[0];
    const auto* previous = section.getChildren()[4];
    EXPECT_LT(time->getRight(), previous->getX());
    // Together these checks fix the order from left to right: previous, rewind, play, forward.
    EXPECT_LT(xs[4], xs[6]);
    EXPECT_LT(xs[6], xs[3]);
    EXPECT_LT(xs[3], xs[7]);

    auto* commands = InterfaceManager::getTypedInterface<VX::UI::VxICommandHandler>();
    EXPECT_TRUE(commands->getCommand(VX::UI::TransportPlayDigitalMaster)->isTicked());
    EXPECT_TRUE(commands->getCommand(VX::UI::AnalysisShowGrooveView)->isTicked());
    EXPECT_FALSE(commands->getCommand(VX::UI::AnalysisShowScopeView)->isTicked());
    // An empty project has no track data: the time display is disabled after the layout state is entered.
    EXPECT_FALSE(section.getTimeLabel().isEnabled());
}
// One selectable line of the combo's menu, with a separator noted on the entry that follows it.
struct ComboEntry
{
    int id;
    juce::String text;
    bool separatorBefore;
};

// Reads the menu itself, because the combo's item functions do not tell where the separators are.
// Separators are not counted as entries, several in a row set the flag once, and one at the very
// end is dropped.
std::vector<ComboEntry> comboEntries(juce::ComboBox& combo)
{
    std::vector<ComboEntry> entries;
    bool separator = false;
    for (juce::PopupMenu::MenuItemIterator it(*combo.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            separator = true;
            continue;
        }
        entries.push_back({item.itemID, item.text, separator});
        separator = false;
    }
    return entries;
}

TEST_F(StripControlsTest, PresetComboListsSelectsAppliesAndSurvivesABusyLock)
{
    auto& section = m_main->getPresetControlSection();
    auto& combo = section.getPresetCombo();
    auto* presets = InterfaceManager::getTypedInterface<VX::Preset::VxIPresetHandler>();
    const auto factory = presets->getPresets(VX::Preset::PresetType::Factory);
    // Items 10000 and 10001 are both chosen later, so two factory presets have to exist.
    ASSERT_GE(factory.size(), 2u);

    // Factory presets only: consecutive ids from 10000, no separator; the default preset is selected.
    auto entries = comboEntries(combo);
    ASSERT_EQ(entries.size(), factory.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        // This ties item 10000 + i to factory[i], which the later checks use to compare a chosen
        // item with a preset's id.
        EXPECT_EQ(entries[i].id, 10000 + static_cast<int>(i));
        EXPECT_FALSE(entries[i].separatorBefore);
    }
    const int defaultItem = combo.getSelectedId();
    // A combo box answers 0 when nothing is selected.
    ASSERT_NE(defaultItem, 0);

    // A user preset: a separator, then the user preset at 20000; it is selected as the added preset.
    std::shared_ptr<VX::Preset::VxPreset> added;
    {
        // The inner block ends the write hold before messages are pumped, so work started by the
        // new preset finds the project free.
        PH::VxProjectDataLock lock(PH::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        ASSERT_TRUE(lock.tryLock(PH::AccessType::Write));
        ASSERT_EQ(presets->addPreset(VX::Preset::PresetType::User, "Mine", added), VX::Preset::Result::Ok);
    }
    // The list is rebuilt by a later message. Only one more entry is expected, since comboEntries
    // leaves the separator out.
    ASSERT_TRUE(pumpUntil([&] { return comboEntries(combo).size() == factory.size() + 1; }));
    settle();
    entries = comboEntries(combo);
    EXPECT_EQ(entries.back().id, 20000);
    EXPECT_EQ(entries.back().text, "Mine");
    EXPECT_TRUE(entries.back().separatorBefore);
    EXPECT_EQ(combo.getSelectedId(), 20000);

    // Choosing the first factory preset applies it; a change of the project's settings marks only it.
    combo.setSelectedId(10000, juce::sendNotificationSync);
    settle();
    EXPECT_EQ(section.getRememberedPresetId(), factory[0]->getId());
    EXPECT_EQ(combo.getSelectedId(), 10000);
    writeProject([](const PH::VxProjectDataAccess& access) {
        // Inverting the current value makes the setting differ from the applied preset, whatever
        // that preset contains.
        auto& speed = access.getProjectSettings().m_layout.m_pitch_control.m_automation_enabled;
        speed.set(!speed.get(), 0, 0);
    });
    // The preset handler compares the settings again on entering the layout state and announces the marks.
    dynamic_cast<VX::StateMachine::VxIStateMachineListener&>(*presets).StateEntry(
        VX::StateMachine::VxIStateMachineListener::StateId::DiscLayout, nullptr);
    settle();
    entries = comboEntries(combo);
    for (const auto& entry : entries)
        EXPECT_EQ(entry.text.endsWith(" *"), entry.id == 10000) << entry.text;

    // DefaultPresetChanged alone leaves the list and the selection alone.
    const auto before = comboEntries(combo).size();
    // The message carries the id of the user preset while 10000 is selected, so a handler that
    // followed the id would be seen jumping to 20000.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessagePresetsChanged>(
        Ostrel::Lib::Util::EnumFlags<VX::Preset::PresetsChangedType>(VX::Preset::PresetsChangedType::DefaultPresetChanged),
        added->getId()));
    settle();
    EXPECT_EQ(comboEntries(combo).size(), before);
    EXPECT_EQ(combo.getSelectedId(), 10000);

    // Choosing while another thread writes the project applies nothing: the user is told, and the combo shows the
    // preset in force again. Once the data is free, the same choice applies.
    m_log.clear();
    // Fetches the preset id stored in the project itself, to be compared with the one the section
    // remembers. If the lock is refused, the id stays default constructed and the comparison
    // fails.
    const auto projectPreset = [this] {
        VX::Util::VxUuid id;
        writeProject([&id](const PH::VxProjectDataAccess& access) {
            id = access.getProjectData().getMetadata().m_project_preset_id.get();
        });
        return id;
    };
    {
        // The recorder has to live past settle, because the notice may only be shown once messages
        // are pumped.
        const Quorvin::Test::BusyNoticeRecorder notices;
        Quorvin::Test::whileAnotherThreadWritesTheProject(
            [&] { combo.setSelectedId(10001, juce::sendNotificationSync); });
        // Checked before any message is pumped: the combo must already be back when the choice
        // returns. The same check after settle shows that nothing was applied late.
        EXPECT_EQ(combo.getSelectedId(), 10000);
        settle();
        EXPECT_EQ(notices.busyNotices(), 1);
        EXPECT_EQ(notices.titles().size(), 1u);
    }
    EXPECT_EQ(combo.getSelectedId(), 10000);
    EXPECT_EQ(section.getRememberedPresetId(), factory[0]->getId());
    EXPECT_EQ(projectPreset(), factory[0]->getId());
    // A busy project is an expected outcome here, so it must leave neither a lock error nor an
    // assertion in the log.
    EXPECT_FALSE(m_log.contains("TryLockError"));
    EXPECT_FALSE(m_log.contains("Assertion occurred in"));
    // JUCE notifies only when the selection changes. The same item can be chosen again because the
    // combo went back to 10000 after the refusal.
    combo.setSelectedId(10001, juce::sendNotificationSync);
    settle();
    EXPECT_EQ(section.getRememberedPresetId(), factory[1]->getId());
    EXPECT_EQ(projectPreset(), factory[1]->getId());
    combo.setSelectedId(10000, juce::sendNotificationSync);
    settle();

    // Nothing selected (the notice of a cleared list) applies nothing.
    combo.setSelectedId(0, juce::sendNotificationSync);
    // Id 0 clears the selection; the remembered preset must remain the one applied just before.
    EXPECT_EQ(section.getRememberedPresetId(), factory[0]->getId());
}
} // namespace
