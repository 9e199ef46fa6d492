// The preset manager over the application's running components (the real preset handler with user preset
// files in the test's home): what the buttons offer, what they change, when the tree is rebuilt, renaming in
// place; and the drop arithmetic of the user group against a recording handler.
#include "UserInterface/Windows/PresetManager/VxPresetDialog.h"

#include "Components/Lifecycle/VxComponentsFactory.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Source/UserInterface/Common/ShownTooltip.h"
#include "Source/UserInterface/Common/UserInterfaceTestSupport.h"
#include "Source/UserInterface/StyledComponentFixture.h"
#include "Support/AnsweringPresetHandler.h"
#include "Support/BusyNoticeRecorder.h"
#include "Support/ProjectLockHolder.h"
#include "Support/ScopedEnvironmentValue.h"
#include "Support/UserInteractionStandIn.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"
#include "UserInterface/QuietX11Errors.h"
#include "UserInterface/Windows/PresetManager/VxPresetTreeViewComponentPreset.h"
#include "UserInterface/Windows/PresetManager/VxPresetTreeViewItemGroup.h"
#include "UserInterface/Windows/PresetManager/VxPresetTreeViewItemPreset.h"
#include "UserInterface/Windows/PresetManager/VxPresetTreeViewItemRoot.h"
#include "Utilities/VxAssertUtils.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Quorvin::Test::pumpMessagesUntil;
using VX::Preset::PresetType;
using VX::Preset::VxPreset;
using VX::UI::VxPresetDialog;

// Answers the delete question as told and counts it.
class PresetDialogInteraction : public Quorvin::Test::UserInteractionStandIn
{
public:
    // The name is noted before the answer goes back, so a declined question is on record just like
    // an accepted one.
    bool showAlertDeletePreset(const juce::String& name) override
    {
        asked.push_back(name.toStdString());
        return answer;
    }
    // Declines unless a test says otherwise, so a deletion has to be allowed explicitly.
    bool answer = false;
    std::vector<std::string> asked;
};

// Counts the announcements of changed preset metadata.
class PresetMetadataCounter : public VxMessageListener<PresetMetadataCounter>
{
public:
    // Listening starts with construction, so a test creates the counter after the setup whose
    // announcements it does not want counted.
    PresetMetadataCounter() { VxMessageHandler::registerMessageCallback(this, &PresetMetadataCounter::onChanged); }
    void onChanged(const VxMessagePresetsChanged& message)
    {
        // The bit is masked out rather than compared, so an announcement that carries further
        // flags counts too: 8 | 1 is 9, and 9 & 8 is still non-zero.
        if ((message.getPayload().getParameter<0>().getValue() & 8u) != 0)
            ++count;
    }
    int count = 0;
};

// Posts a marker to the message queue and pumps until the marker has run. JUCE runs posted calls
// in order, so what was queued before the call has been handled on return; what those handlers
// post in turn may still be waiting.
void presetDialogDeliverPosted()
{
    bool delivered = false;
    juce::MessageManager::callAsync([&delivered] { delivered = true; });
    pumpMessagesUntil([&delivered] { return delivered; });
}

// Runs the dialog inside a modal window over freshly created components, with three user presets
// and a scripted answer to the delete question. Each test gets its own set; TearDown removes the
// user presets and puts the default preset back, because the handler keeps them in files that
// would otherwise reach the next test.
class VxPresetDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Kept so that TearDown can put back the mode that was in force before the test.
        m_assertion_mode = VX::Util::VxAssertionControl::getAssertionMode();
        VX::Util::VxAssertionControl::setAssertionMode(VX::Util::VxAssertionMode::AssertionsEnabled);
        VX::Lifecycle::createComponents();
        m_handler = InterfaceManager::getTypedInterface<VX::Preset::VxIPresetHandler>();
        // The factory presets turn up while messages are pumped. Tests take front() of that list,
        // which needs at least one entry.
        ASSERT_TRUE(pumpMessagesUntil([this] { return !m_handler->getPresets(PresetType::Factory).empty(); }));
        // Remembered before a test can change it; TearDown restores it and the busy test compares
        // against it.
        m_default = defaultPreset();
        // The order matters: "Mine A" is the front of the user list, and "Mine B" in the middle
        // has a neighbour on both sides, so it could move either way.
        for (const char* name : {"Mine A", "Mine B", "Mine C"})
        {
            std::shared_ptr<VxPreset> made;
            withWriteLock([&] { ASSERT_EQ(m_handler->addPreset(PresetType::User, name, made), VX::Preset::Result::Ok); });
        }
        // The call hands back the interaction it replaces, which TearDown reinstates.
        m_previous_interaction = VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_interaction);
        // Announcements caused by the three additions are handled here, before a dialog exists
        // that could react to them.
        presetDialogDeliverPosted();
        // The last argument keeps the window off the desktop. Tests that need real pointer or key
        // events call addToDesktop themselves.
        m_window.emplace("Manage Presets", juce::Colours::black, true, false);
        m_dialog = new VxPresetDialog();
        // The size has to be set before the dialog becomes the content, because the window then
        // fits itself to it. The layout test's coordinates rest on 400 by 400.
        m_dialog->setSize(400, 400);
        // The window owns the dialog from here on, so m_dialog is a borrowed pointer that dangles
        // once m_window is reset.
        m_window->setContentOwned(m_dialog, true);
        m_window->setVisible(true);
        // The value the modal state ends with lands in m_result, which is how a test sees that the
        // dialog closed. The window is not deleted on dismissal, as the optional owns it.
        m_window->enterModalState(false, juce::ModalCallbackFunction::create([this](int result) { m_result = result; }));
    }

    // Undoes SetUp from the outside in: window, alerts, interaction, presets, then the components.
    // GoogleTest calls it even when an assertion ended SetUp early, hence the null checks on the
    // handler and the default preset.
    void TearDown() override
    {
        // Destroys the dialog while the handler and the other components it works with still
        // exist.
        m_window.reset();
        dismissAlerts();
        VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_previous_interaction);
        if (m_handler != nullptr)
        {
            // getPresets returns its vector by value, so deleting presets does not disturb the
            // loop over it.
            for (const auto& preset : m_handler->getPresets(PresetType::User))
                m_handler->deletePreset(preset);
            if (m_default != nullptr)
                withWriteLock([this] { m_handler->setDefaultPreset(m_default); });
        }
        // Messages posted by the deletions and the restored default are delivered, and background
        // tasks finished, before the components go away.
        presetDialogDeliverPosted();
        InterfaceManager::getTypedInterface<VX::Lifecycle::VxIShutdownSynchronizer>()->waitForAsynchronousTasks();
        VX::Lifecycle::shutdownComponents();
        VX::Util::VxAssertionControl::setAssertionMode(m_assertion_mode);
    }

    // Runs the action while holding the project's write lock and releases it on return. The lock
    // is deferred and then tried, so a lock held elsewhere fails the test instead of blocking it,
    // and the action is not run.
    template <typename Action>
    static void withWriteLock(Action action)
    {
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        ASSERT_TRUE(lock.tryLock(VX::ProjectHandling::AccessType::Write));
        action();
    }

    // Looks through factory and user presets alike, since either kind can be the default. Null if
    // none is marked.
    std::shared_ptr<VxPreset> defaultPreset() const
    {
        for (const auto& preset : m_handler->getPresets(PresetType::Both))
            if (preset->isDefaultPreset())
                return preset;
        return nullptr;
    }

    // Asks the handler anew on each call, so it reflects what is stored now rather than what the
    // tree shows. The comparison is case-sensitive, and null means no such user preset, which
    // tests use to prove a deletion or a dropped rename.
    std::shared_ptr<VxPreset> userPreset(const std::string& name) const
    {
        for (const auto& preset : m_handler->getPresets(PresetType::User))
            if (preset->getName() == name)
                return preset;
        return nullptr;
    }

    // Selects through the tree by id, as a click on the row would end up doing, then pumps so that
    // the dialog has caught up before the caller looks at it.
    void select(const std::shared_ptr<VxPreset>& preset)
    {
        m_dialog->getTree().selectItem(preset->getId());
        presetDialogDeliverPosted();
    }

    // Rows have components only while they are in view.
    VX::UI::VxPresetTreeViewComponentPreset& rowOf(const std::shared_ptr<VxPreset>& preset)
    {
        auto* item = m_dialog->getTree().findItem(preset->getId());
        m_dialog->getTree().scrollToKeepItemVisible(item);
        // Gives the tree its turn to create the component of the row that was just scrolled into
        // view. Fetch the row again after a rebuild, since the old reference belongs to the old
        // rows.
        presetDialogDeliverPosted();
        return *m_dialog->getTree().getPresetComponent(item);
    }

    // Enabled: Duplicate, Rename, Delete, Default, Move Up, Move Down, Close; then whether the editor is read-only.
    std::vector<bool> controlStates()
    {
        std::vector<bool> states;
        for (auto* button : {&m_dialog->getDuplicateButton(), &m_dialog->getRenameButton(), &m_dialog->getDeleteButton(),
                             &m_dialog->getDefaultButton(), &m_dialog->getMoveUpButton(), &m_dialog->getMoveDownButton(),
                             &m_dialog->getCloseButton()})
            states.push_back(button->isEnabled());
        // This entry runs the other way round from the rest: true means the description cannot be
        // edited.
        states.push_back(m_dialog->getDescriptionEditor().isReadOnly());
        return states;
    }

    // The titles of the alert windows that showed, which are then closed.
    static std::vector<std::string> dismissAlerts()
    {
        // An alert may itself be opened by a posted message, so pending ones are delivered before
        // the windows are counted.
        presetDialogDeliverPosted();
        std::vector<std::string> titles;
        // Walks from the last index down, so a window leaving the list while being closed does not
        // shift the ones still to be visited.
        for (int index = juce::TopLevelWindow::getNumTopLevelWindows(); --index >= 0;)
            if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::TopLevelWindow::getTopLevelWindow(index)))
            {
                titles.push_back(alert->getName().toStdString());
                alert->exitModalState(0);
            }
        presetDialogDeliverPosted();
        return titles;
    }

    // Members are built top down and destroyed bottom up, so the order is deliberate: the JUCE
    // initialiser comes before the window and outlives it, and the environment value is in place
    // before SetUp creates the components.
    Quorvin::Test::QuietX11Errors m_quiet_x11_errors;
    Quorvin::Test::StandaloneApplicationScope m_standalone;
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    Quorvin::Test::ScopedEnvironmentValue m_audio{"QUORVIN_AUDIO_DEVICE", "null"};
    VX::Util::VxAssertionMode m_assertion_mode{};
    VX::Preset::VxIPresetHandler* m_handler = nullptr;
    std::shared_ptr<VxPreset> m_default;
    std::shared_ptr<PresetDialogInteraction> m_interaction = std::make_shared<PresetDialogInteraction>();
    std::shared_ptr<VX::UI::VxIUserInteraction> m_previous_interaction;
    std::optional<juce::DialogWindow> m_window;
    VxPresetDialog* m_dialog = nullptr;
    // Stays empty for as long as the dialog is open.
    std::optional<int> m_result;
};

// A handler that lists given user presets and records the moves asked of it.
class PresetTreeRecordingHandler : public Quorvin::Test::AnsweringPresetHandler
{
public:
    // Asking for factory presets yields an empty list, which leaves the tree with a factory group
    // that has no rows.
    PresetVector getPresets(PresetType type) override { return type == PresetType::User ? users : PresetVector{}; }
    // Notes the request without reordering the list, so successive drops in a test start from the
    // same positions.
    Result changePosition(const VX::Util::VxUuid& id, std::int32_t direction, std::int32_t count) override
    {
        moves.push_back({id, direction, count});
        return Result::Ok;
    }
    struct Move
    {
        VX::Util::VxUuid id;
        // As the drop cases show, 1 moves towards the front of the group and 2 towards its end.
        std::int32_t direction;
        std::int32_t count;
    };
    PresetVector users;
    std::vector<Move> moves;
};

// Builds the preset tree alone, without a dialog or the real components, over a handler holding
// five user presets.
class VxPresetTreeDropTest : public Quorvin::Test::StyledComponentFixture
{
protected:
    VxPresetTreeDropTest()
    {
        for (int index = 0; index < 5; ++index)
        {
            auto preset = std::make_shared<VxPreset>("User " + std::to_string(index));
            // Distinct ids let a recorded move be traced to the preset that was dragged.
            preset->setId(VX::Util::VxUuid::createRandom());
            m_handler.users.push_back(preset);
        }
        // The handler has to be registered before the root item is made, because the groups take
        // their rows from it.
        InterfaceManager::setInterface<VX::Preset::VxIPresetHandler>(&m_handler);
        m_tree.setRootItem(new VX::UI::VxPresetTreeViewItemRoot());
    }
    ~VxPresetTreeDropTest() override
    {
        // A JUCE tree does not own its root item, so it is deleted explicitly, and while the
        // handler is still registered.
        m_tree.deleteRootItem();
        InterfaceManager::removeInterface<VX::Preset::VxIPresetHandler>();
    }

    PresetTreeRecordingHandler m_handler;
    VX::UI::VxPresetTreeView m_tree;
};
} // namespace

TEST_F(VxPresetDialogTest, ButtonsAndTheEditorFollowTheSelectionAndTheLayoutHoldsItsPlaces)
{
    // The project's preset id names no preset: nothing selected.
    EXPECT_EQ(m_dialog->getSelectedPreset(), nullptr);
    // Moving and closing stay enabled without a selection; the four actions that need a preset do
    // not, and the editor is read-only.
    EXPECT_EQ(controlStates(), (std::vector<bool>{false, false, false, false, true, true, true, true}));
    EXPECT_TRUE(m_dialog->getDescriptionEditor().getText().isEmpty());

    select(m_handler->getPresets(PresetType::Factory).front());
    // A factory preset can be copied or made the default, but not renamed, deleted or described.
    EXPECT_EQ(controlStates(), (std::vector<bool>{true, false, false, true, true, true, true, true}));
    select(userPreset("Mine B"));
    EXPECT_EQ(controlStates(), (std::vector<bool>{true, true, true, true, true, true, true, false}));
    EXPECT_EQ(m_dialog->getSelectedPreset()->getName(), "Mine B");

    // In the 400 by 400 dialog the button ends at 275 + 100 = 375 and 350 + 25 = 375, leaving a
    // margin of 25 on the right and at the bottom.
    EXPECT_EQ(m_dialog->getCloseButton().getBounds(), juce::Rectangle<int>(275, 350, 100, 25));
    EXPECT_EQ(m_dialog->getDescriptionEditor().getX(), 20);
    // The editor spans 20 to 255 and the tree 25 to 250, so the editor sticks out by 5 on either
    // side.
    EXPECT_EQ(m_dialog->getDescriptionEditor().getRight(), 255);
    EXPECT_EQ(m_dialog->getDescriptionEditor().getBottom(), 375);
    EXPECT_EQ(m_dialog->getTree().getBounds().getTopLeft(), juce::Point<int>(25, 25));
    EXPECT_EQ(m_dialog->getTree().getRight(), 250);
    EXPECT_EQ(m_dialog->getTree().getBottom(), m_dialog->getDescriptionEditor().getY() - 20);
    std::vector<int> tops;
    for (auto* button : {&m_dialog->getDuplicateButton(), &m_dialog->getRenameButton(), &m_dialog->getDeleteButton(),
                         &m_dialog->getDefaultButton(), &m_dialog->getMoveUpButton(), &m_dialog->getMoveDownButton()})
    {
        EXPECT_EQ(button->getX(), 275);
        tops.push_back(button->getY());
    }
    // The column starts level with the tree at 25 and advances by 35 per button: 25, 60, 95 and so
    // on to 200.
    EXPECT_EQ(tops, (std::vector<int>{25, 60, 95, 130, 165, 200}));

    // Labels: the default preset stands out.
    const auto& style = *InterfaceManager::getTypedInterface<VX::UI::Style::VxIStyle>();
    EXPECT_EQ(rowOf(userPreset("Mine B")).getTitleLabel().getFont(), style.getFont(VX::UI::Style::VxFontId::TreeItem));
    EXPECT_EQ(rowOf(defaultPreset()).getTitleLabel().getFont(), style.getFont(VX::UI::Style::VxFontId::GroupTitle));
}

TEST_F(VxPresetDialogTest, AnEditedDescriptionIsStoredOnceAndBeforeTheSelectionMoves)
{
    select(userPreset("Mine A"));
    auto& editor = m_dialog->getDescriptionEditor();
    // The text is set without a change notification, so whatever gets stored is due to the focus
    // loss or selection change that follows.
    editor.setText("loud and long", false);
    // Created after the selection, so that it sees just the announcements of the two focus losses
    // below.
    PresetMetadataCounter stored;
    m_dialog->textEditorFocusLost(editor);
    EXPECT_EQ(userPreset("Mine A")->getDescription(), "loud and long");
    m_dialog->textEditorFocusLost(editor);
    presetDialogDeliverPosted();
    EXPECT_EQ(stored.count, 1) << "an unchanged text stores nothing";

    // No focus loss is simulated this time: the change of selection alone must store the pending
    // text under the preset being left.
    editor.setText("quiet", false);
    select(userPreset("Mine C"));
    EXPECT_EQ(userPreset("Mine A")->getDescription(), "quiet");
    EXPECT_EQ(m_dialog->getSelectedPreset()->getName(), "Mine C");
    // "Mine C" has no description, so an empty editor shows that the text of "Mine A" did not
    // travel along.
    EXPECT_TRUE(editor.getText().isEmpty());
}

// The user's text stays in the editor while the project data is busy: the user is told, the selection does not
// move away from it, and the text is stored once the data is free.
TEST_F(VxPresetDialogTest, ADescriptionThatFindsTheProjectBusyStaysAndTheUserIsTold)
{
    select(userPreset("Mine A"));
    const auto before = userPreset("Mine A")->getDescription();
    auto& editor = m_dialog->getDescriptionEditor();
    editor.setText("written while busy", false);
    Quorvin::Test::FailedCheckRecorder failedChecks;
    {
        // Lives in a wider scope than the lock, so the notices can be read after the project data
        // is free again.
        const Quorvin::Test::BusyNoticeRecorder notices;
        {
            const Quorvin::Test::ProjectLockHolder writer(VX::ProjectHandling::LockFlags::AccessWrite);
            m_dialog->textEditorFocusLost(editor);
            // select pumps messages while the lock is still held, so the dialog's reaction to the
            // new selection meets the busy project.
            select(userPreset("Mine C"));
        }
        // Each of the two actions is told at least once.
        EXPECT_GE(notices.busyNotices(), 2);
    }
    EXPECT_EQ(userPreset("Mine A")->getDescription(), before);
    // The refused store has also turned the selection back, which keeps the unsaved text next to
    // the preset it belongs to.
    EXPECT_EQ(m_dialog->getSelectedPreset()->getName(), "Mine A");
    EXPECT_EQ(editor.getText(), "written while busy");
    EXPECT_TRUE(failedChecks.expressions().empty());

    // The same focus loss goes through now that the lock is gone, which shows that the earlier
    // attempt left the text marked as unsaved.
    m_dialog->textEditorFocusLost(editor);
    EXPECT_EQ(userPreset("Mine A")->getDescription(), "written while busy");
}

// What the user asks of the preset manager while the project data is busy changes nothing and raises no error:
// the user is told, and the row shows the stored name.
TEST_F(VxPresetDialogTest, ChangesAskedForWhileTheProjectIsBusyChangeNothingAndTheUserIsTold)
{
    struct BusyCase
    {
        const char* action;
        std::function<void()> act;
    };
    const std::vector<BusyCase> cases{
        {"default", [this] { m_dialog->getDefaultButton().onClick(); }},
        {"move up", [this] { m_dialog->getMoveUpButton().onClick(); }},
        {"move down", [this] { m_dialog->getMoveDownButton().onClick(); }},
        {"rename", [this] {
             auto& row = rowOf(userPreset("Mine B"));
             // Set silently and followed by one explicit call, so the rename is attempted exactly
             // once and the count of notices is meaningful.
             row.getTitleLabel().setText("Renamed while busy", juce::dontSendNotification);
             row.onTitleEdited();
         }},
    };
    // The names in list order reveal both a rename and a move with one comparison.
    const auto userNames = [this] {
        std::vector<std::string> names;
        for (const auto& preset : m_handler->getPresets(PresetType::User))
            names.push_back(preset->getName());
        return names;
    };
    for (const auto& busyCase : cases)
    {
        SCOPED_TRACE(busyCase.action);
        // Selected afresh for each case. From the middle position, either move would change the
        // order if it were let through.
        select(userPreset("Mine B"));
        const auto namesBefore = userNames();
        Quorvin::Test::FailedCheckRecorder failedChecks;
        m_log.clear();
        {
            const Quorvin::Test::BusyNoticeRecorder notices;
            {
                const Quorvin::Test::ProjectLockHolder writer(VX::ProjectHandling::LockFlags::AccessWrite);
                busyCase.act();
            }
            EXPECT_EQ(notices.busyNotices(), 1);
            EXPECT_EQ(notices.titles().size(), 1u);
        }
        EXPECT_EQ(userNames(), namesBefore);
        ASSERT_NE(defaultPreset(), nullptr);
        ASSERT_NE(m_default, nullptr);
        EXPECT_EQ(defaultPreset()->getId(), m_default->getId());
        EXPECT_FALSE(m_log.contains("TryLockError"));
        EXPECT_TRUE(failedChecks.expressions().empty());
    }
    // An editor reopened for another try, given up, leaves the stored name on show.
    auto& label = rowOf(userPreset("Mine B")).getTitleLabel();
    // Passing true discards what the editor holds, so the label falls back to its own text, which
    // must be the stored name and not "Renamed while busy".
    label.hideEditor(true);
    EXPECT_EQ(label.getText(), "Mine B");
}

TEST_F(VxPresetDialogTest, DuplicateSelectsTheCopyAndDeleteAsksFirst)
{
    select(userPreset("Mine A"));
    m_dialog->getDuplicateButton().triggerClick();
    // The click is delivered through the message queue, and the copy has to be stored and
    // selected, so the test waits for the outcome.
    ASSERT_TRUE(pumpMessagesUntil([this] {
        return m_dialog->getSelectedPreset() != nullptr && m_dialog->getSelectedPreset()->getName() == "Mine A Copy";
    }));
    // Checks the tree's own selection as well, since the dialog could report the copy while
    // another row is highlighted.
    auto* shown = dynamic_cast<VX::UI::VxPresetTreeViewItemPreset*>(m_dialog->getTree().getSelectedItem(0));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getPreset()->getName(), "Mine A Copy");

    m_interaction->answer = false;
    m_dialog->getDeleteButton().triggerClick();
    presetDialogDeliverPosted();
    // The question names the preset about to go, and declining it leaves that preset in the list.
    EXPECT_EQ(m_interaction->asked, (std::vector<std::string>{"Mine A Copy"}));
    EXPECT_NE(userPreset("Mine A Copy"), nullptr);

    // Read before the deletion, because getSelectedPreset has nothing to return afterwards.
    const auto deletedId = m_dialog->getSelectedPresetId();
    m_interaction->answer = true;
    m_dialog->getDeleteButton().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([this] { return m_dialog->getSelectedPreset() == nullptr; }));
    EXPECT_EQ(userPreset("Mine A Copy"), nullptr);
    EXPECT_EQ(m_dialog->getSelectedPresetId(), deletedId) << "the id outlives the preset";
    EXPECT_EQ(controlStates(), (std::vector<bool>{false, false, false, false, true, true, true, true}));
}

TEST_F(VxPresetDialogTest, OnlyOrderCountAndDefaultChangesRebuildTheTreeAndOnlyItsOwnIdClosesIt)
{
    using Flags = VX::Preset::PresetsChangedType;
    struct Case
    {
        std::uint32_t flags;
        bool rebuilds;
    };
    // A rebuild selects the remembered preset again; without one the cleared selection stays.
    select(userPreset("Mine A"));
    // Metadata and applied changes alone leave the tree as it is, while zero flags rebuild it.
    // Adding 8 to a changed default does not prevent the rebuild, but adding 64 to PresetAdded
    // does.
    for (const auto& testCase : {Case{static_cast<std::uint32_t>(Flags::PresetMetadataModified), false},
                                 Case{static_cast<std::uint32_t>(Flags::PresetApplied), false}, Case{0, true},
                                 Case{static_cast<std::uint32_t>(Flags::DefaultPresetChanged) | 8u, true},
                                 Case{static_cast<std::uint32_t>(Flags::PresetAdded), true},
                                 Case{static_cast<std::uint32_t>(Flags::Filter_OrderOrCountChanged), true},
                                 Case{static_cast<std::uint32_t>(Flags::PresetAdded) | 64u, false}})
    {
        SCOPED_TRACE(testCase.flags);
        // Clearing the selection makes a rebuild visible: if the tree is rebuilt, the remembered
        // "Mine A" is selected again and the count goes from 0 to 1; otherwise it stays at 0.
        m_dialog->getTree().clearSelectedItems();
        ASSERT_EQ(m_dialog->getSelectedPreset(), nullptr);
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessagePresetsChanged>(
            Ostrel::Lib::Util::EnumFlags<Flags>(static_cast<Flags>(testCase.flags)), VX::Util::VxUuid()));
        presetDialogDeliverPosted();
        EXPECT_EQ(m_dialog->getTree().getNumSelectedItems() == 1, testCase.rebuilds);
        EXPECT_EQ(m_dialog->getSelectedPreset() != nullptr, testCase.rebuilds);
    }

    // A close request for a different dialog arrives first and must leave this one open.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageCloseDialog>(VX::UI::VxDialogId::SavePreset));
    presetDialogDeliverPosted();
    EXPECT_FALSE(m_result.has_value());
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageCloseDialog>(VX::UI::VxDialogId::PresetManager));
    ASSERT_TRUE(pumpMessagesUntil([this] { return m_result.has_value(); }));
    // The modal state ends with 2 when the dialog is closed by message.
    EXPECT_EQ(*m_result, 2);
}

// Each case types a title into the first user preset's row and compares the boxes shown, the
// stored name and the name on show. Empty titles and titles of 100 characters are refused, as is
// another user preset's name.
TEST_F(VxPresetDialogTest, RenamingInPlaceChecksTheNameAndKeepsTheOldOneWhenRefused)
{
    struct Case
    {
        juce::String title;
        std::string storedName;
        std::vector<std::string> boxes;
    };
    // One character below the shortest refused length: 99 is accepted, 100 is not.
    const juce::String longest = juce::String::repeatedString("n", 99);
    const auto factoryName = m_handler->getPresets(PresetType::Factory).front()->getName();
    // An unchanged name and one that differs from the preset's own name just in case pass without
    // a box. So does a factory preset's name, which means that the check for existing names does
    // not span the two groups.
    const std::vector<Case> cases{
        {"", "Mine A", {"Invalid Preset Name"}},
        {juce::String::repeatedString("n", 100), "Mine A", {"Invalid Preset Name"}},
        {"Mine B", "Mine A", {"Preset Name Exists"}},
        {"Mine A", "Mine A", {}},
        {"mine a", "mine a", {}},
        {juce::String(factoryName), factoryName, {}},
        {longest, longest.toStdString(), {}},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.title.toStdString());
        auto preset = m_handler->getPresets(PresetType::User).front();
        // Puts the starting name back, since an accepted case leaves its own name behind for the
        // next one.
        withWriteLock([&] {
            preset->setName("Mine A");
            m_handler->modifyPreset(preset, 0);
        });
        // The announcement of the reset is handled before the row is fetched, so the label starts
        // from "Mine A".
        presetDialogDeliverPosted();
        auto& row = rowOf(preset);
        row.getTitleLabel().setText(testCase.title, juce::dontSendNotification);
        row.onTitleEdited();
        // Closes the boxes as it collects them, so none is left over for the next case.
        EXPECT_EQ(dismissAlerts(), testCase.boxes);
        EXPECT_EQ(m_handler->getPresets(PresetType::User).front()->getName(), testCase.storedName);
        // A refused name is not what the row shows once its editor is given up.
        row.getTitleLabel().hideEditor(true);
        EXPECT_EQ(row.getTitleLabel().getText().toStdString(), testCase.storedName);
    }
}

// A name too long for its row is the row's tooltip, so that two presets that differ only at the end can be told
// apart; a name that fits has none. The pointer resting on a cut row brings up a tooltip window with the whole
// name, wider than the room the dialog leaves it.
TEST_F(VxPresetDialogTest, ANameCutInItsRowIsTheRowsTooltip)
{
    // The test moves the real pointer, hence a scoped object for its position.
    const Quorvin::Test::ScopedPointerPosition pointer;
    // A tooltip needs a window that is really on screen, and SetUp creates it off the desktop.
    m_window->addToDesktop();
    m_window->setVisible(true);
    m_window->toFront(true);
    // Two names share this beginning and differ in their final letter, the part that a cut row
    // hides.
    const std::string common = "Lacquer master of the long double album for the label at half speed, side ";
    const auto users = m_handler->getPresets(PresetType::User);
    ASSERT_EQ(users.size(), 3u);
    withWriteLock([&] {
        // The third preset keeps its short name "Mine C" and serves as the one whose tooltip must
        // be empty.
        for (const auto& [preset, name] : {std::pair{users[0], common + "A"}, std::pair{users[1], common + "B"}})
        {
            preset->setName(name);
            m_handler->modifyPreset(preset, 0);
        }
    });
    presetDialogDeliverPosted();

    const std::pair<VX::Util::VxUuid, juce::String> cases[] = {
        {users[0]->getId(), juce::String(common + "A")},
        {users[1]->getId(), juce::String(common + "B")},
        {users[2]->getId(), juce::String()},
    };
    for (const auto& [id, tooltip] : cases)
    {
        SCOPED_TRACE(tooltip.toStdString());
        auto* item = m_dialog->getTree().findItem(id);
        ASSERT_NE(item, nullptr);
        m_dialog->getTree().scrollToKeepItemVisible(item);
        presetDialogDeliverPosted();
        auto* rowComponent = m_dialog->getTree().getItemComponent(item);
        auto* row = dynamic_cast<juce::TooltipClient*>(rowComponent);
        ASSERT_NE(row, nullptr);
        // Compares with the whole name, so a tooltip holding the cut text would fail.
        EXPECT_EQ(row->getTooltip(), tooltip);
        if (tooltip.isNotEmpty())
        {
            // The pointer can rest on the row once it is showing; a row without a tooltip has
            // nothing to bring up, so this part is skipped for it.
            ASSERT_TRUE(pumpMessagesUntil([&] { return rowComponent->isShowing(); }));
            EXPECT_TRUE(Quorvin::Test::restingOnShowsTooltip(*rowComponent, tooltip));
            EXPECT_TRUE(Quorvin::Test::aTooltipWindowShowsWhole(tooltip));
        }
    }
}

TEST_F(VxPresetTreeDropTest, DropsMoveAUserPresetWithinItsGroupOnly)
{
    auto* root = m_tree.getRootItem();
    ASSERT_EQ(root->getNumSubItems(), 2);
    auto* factory = dynamic_cast<VX::UI::VxPresetTreeViewItemGroup*>(root->getSubItem(0));
    auto* users = dynamic_cast<VX::UI::VxPresetTreeViewItemGroup*>(root->getSubItem(1));
    ASSERT_NE(factory, nullptr);
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(factory->getTitle(), "Factory Presets");
    EXPECT_EQ(users->getTitle(), "User Presets");
    EXPECT_EQ(factory->getNumSubItems(), 0) << "an empty group still shows its title";

    auto* third = dynamic_cast<VX::UI::VxPresetTreeViewItemPreset*>(users->getSubItem(2));
    ASSERT_NE(third, nullptr);
    const auto description = third->getDragSourceDescription();
    // The drag description is the preset's index within its group, which is how the drop later
    // finds the preset again.
    EXPECT_EQ(static_cast<int>(description), 2);
    const juce::DragAndDropTarget::SourceDetails fromTree(description, &m_tree, {});

    struct Case
    {
        int insertIndex;
        std::int32_t direction;
        std::int32_t count;
    };
    // The insert index counts gaps, with the dragged row at 2 still in place. Gap 0 means two
    // steps up (2 - 0). Gap 4 means one step down, as the row's own removal takes one off (4 - 2 -
    // 1). Gaps 2 and 3 border the row itself, so the count is 0, yet the handler is still called.
    for (const auto& testCase : {Case{0, 1, 2}, Case{4, 2, 1}, Case{2, 1, 0}, Case{3, 2, 0}})
    {
        SCOPED_TRACE(testCase.insertIndex);
        // Emptied per case so that the size check proves one request per drop.
        m_handler.moves.clear();
        ASSERT_TRUE(users->isInterestedInDragSource(fromTree));
        users->itemDropped(fromTree, testCase.insertIndex);
        ASSERT_EQ(m_handler.moves.size(), 1u);
        EXPECT_EQ(m_handler.moves[0].id, third->getPreset()->getId());
        EXPECT_EQ(m_handler.moves[0].direction, testCase.direction);
        EXPECT_EQ(m_handler.moves[0].count, testCase.count);
    }

    // Refused: the factory group, a drag from elsewhere, a description that is no row index.
    juce::Component elsewhere;
    EXPECT_FALSE(factory->isInterestedInDragSource(fromTree));
    EXPECT_FALSE(users->isInterestedInDragSource({description, &elsewhere, {}}));
    // The text "2" could be converted to the number 2, so this shows that the type of the
    // description is checked as well.
    EXPECT_FALSE(users->isInterestedInDragSource({juce::var("2"), &m_tree, {}}));
    m_handler.moves.clear();
    // Index 7 lies beyond the five user presets, so the drop asks for no move. itemDropped is
    // called directly here, without asking isInterestedInDragSource first.
    users->itemDropped({juce::var(7), &m_tree, {}}, 0);
    EXPECT_TRUE(m_handler.moves.empty());

    // A factory preset cannot be dragged.
    auto factoryPreset = std::make_shared<VxPreset>("Factory");
    factoryPreset->setPresetType(PresetType::Factory);
    VX::UI::VxPresetTreeViewItemPreset factoryItem(factoryPreset);
    // JUCE starts no drag for an item whose description is void.
    EXPECT_TRUE(factoryItem.getDragSourceDescription().isVoid());
}

// A rename typed in place and ended with Return gives the keys back to the list: Up then selects the preset above.
TEST_F(VxPresetDialogTest, ARenameEndedWithReturnGivesTheKeysBackToTheList)
{
    const Quorvin::Test::ScopedPointerPosition pointer;
    m_window->addToDesktop();
    m_window->setVisible(true);
    m_window->toFront(true);
    // Real key events go to the focused window, so nothing is typed until the window manager has
    // granted the focus.
    ASSERT_TRUE(pumpMessagesUntil([&] { return m_window->getPeer() != nullptr && m_window->getPeer()->isFocused(); },
                                  std::chrono::seconds(30)));
    // xdotool takes the X11 window id as text, here in decimal.
    const auto window = std::to_string(reinterpret_cast<std::uintptr_t>(m_window->getPeer()->getNativeHandle()));
    const auto users = m_handler->getPresets(PresetType::User);
    ASSERT_EQ(users.size(), 3u);
    // The middle preset is used so that there is a row above for Up and one below for Down.
    select(users[1]);
    auto& label = rowOf(users[1]).getTitleLabel();

    // Screen coordinates, since the click is made by an outside tool. The button stays put, so the
    // second rename below uses them again.
    const auto centre = m_dialog->getRenameButton().getScreenBounds().getCentre();
    Quorvin::Test::runTool(Quorvin::Test::xdotoolAt(centre.x, centre.y, {"click", "1"}));
    ASSERT_TRUE(pumpMessagesUntil([&] { return label.getCurrentTextEditor() != nullptr; }, std::chrono::seconds(30)));
    Quorvin::Test::runTool({"xdotool", "windowfocus", window, "key", "ctrl", "type", "Renamed"});
    // The typed text replaces the old name instead of being added to it. Return is held back until
    // all of it has arrived, or a partial name could be stored.
    ASSERT_TRUE(pumpMessagesUntil([&] { return label.getCurrentTextEditor() != nullptr
                                               && label.getCurrentTextEditor()->getText() == "Renamed"; },
                                  std::chrono::seconds(30)));
    Quorvin::Test::runTool({"xdotool", "windowfocus", window, "key", "Return"});
    ASSERT_TRUE(pumpMessagesUntil([&] { return userPreset("Renamed") != nullptr; }, std::chrono::seconds(30)));
    // Calls queued by the end of the rename get their turn before the focus is examined.
    ASSERT_TRUE(Quorvin::Test::pumpUntilQueuedCallsHaveRun());
    // Passing true accepts focus on a child of the tree as well as on the tree itself.
    EXPECT_TRUE(m_dialog->getTree().hasKeyboardFocus(true));

    Quorvin::Test::runTool({"xdotool", "windowfocus", window, "key", "Up"});
    // Compares ids, which are not affected by the rename.
    EXPECT_TRUE(pumpMessagesUntil([&] { return m_dialog->getSelectedPresetId() == users[0]->getId(); },
                                  std::chrono::seconds(10)));

    // Escape drops the rename and gives the keys back alike: Down then selects the preset below.
    select(users[1]);
    // Up moved the selection and the rename changed the list, so the row's label is looked up
    // again.
    auto& escaped = rowOf(users[1]).getTitleLabel();
    Quorvin::Test::runTool(Quorvin::Test::xdotoolAt(centre.x, centre.y, {"click", "1"}));
    ASSERT_TRUE(pumpMessagesUntil([&] { return escaped.getCurrentTextEditor() != nullptr; }, std::chrono::seconds(30)));
    Quorvin::Test::runTool({"xdotool", "windowfocus", window, "key", "ctrl", "type", "Dropped"});
    Quorvin::Test::runTool({"xdotool", "windowfocus", window, "key", "Escape"});
    // The editor's disappearance marks the end of the rename; the stored names, checked next, tell
    // whether it was dropped.
    ASSERT_TRUE(pumpMessagesUntil([&] { return escaped.getCurrentTextEditor() == nullptr; }, std::chrono::seconds(30)));
    ASSERT_TRUE(Quorvin::Test::pumpUntilQueuedCallsHaveRun());
    EXPECT_EQ(userPreset("Dropped"), nullptr);
    EXPECT_TRUE(m_dialog->getTree().hasKeyboardFocus(true));
    Quorvin::Test::runTool({"xdotool", "windowfocus", window, "key", "Down"});
    EXPECT_TRUE(pumpMessagesUntil([&] { return m_dialog->getSelectedPresetId() == users[2]->getId(); },
                                  std::chrono::seconds(10)));
    // Neither the accepted rename nor the dropped one brought up an alert.
    EXPECT_TRUE(dismissAlerts().empty());
}
