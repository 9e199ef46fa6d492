// The menu bar over the real command handler and command manager: the menus as laid out, their states after
// each command-state message, the "Load Preset" submenu and its preset actions.

#include "UserInterface/Command/CommandHandlerFixture.h"

#include "Components/Presets/VxIPresetHandler.h"
#include "Components/Presets/VxPreset.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Support/BusyNoticeRecorder.h"
#include "Support/ProjectLockHolder.h"
#include "UserInterface/Menu/VxMenuBar.h"

#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

namespace VxMenuBarTestCases
{
using namespace VX::UI;
namespace
{
using VX::Preset::PresetType;
using VX::Preset::VxPreset;

// Lists the presets the test gives and records which ones are applied.
class ListingPresetHandler : public VX::Preset::VxIPresetHandler
{
public:
    using Result = VX::Preset::Result;
    // A request for a type other than Factory gets the user list. Both lists are read afresh at
    // each call, so a test changes what the menu will list by filling the two vectors.
    PresetVector getPresets(PresetType type) override { return type == PresetType::Factory ? factory : user; }
    void setRunLevel(RunLevel) override {}
    // The overrides that do nothing still report Ok, and this one leaves the preset reference it
    // was given untouched.
    Result addPreset(PresetType, std::string, std::shared_ptr<VxPreset>&) override { return Result::Ok; }
    Result duplicatePreset(std::shared_ptr<VxPreset>, std::shared_ptr<VxPreset>&) override { return Result::Ok; }
    Result deletePreset(std::shared_ptr<VxPreset>) override { return Result::Ok; }
    Result modifyPreset(std::shared_ptr<VxPreset>, std::int32_t) override { return Result::Ok; }
    Result setDefaultPreset(std::shared_ptr<VxPreset>) override { return Result::Ok; }
    Result changePosition(const VX::Util::VxUuid&, std::int32_t, std::int32_t) override { return Result::Ok; }
    Result applyPreset(const VX::Util::VxUuid& id) override
    {
        // Ids are kept in call order with repeats, so a test can check both which presets were
        // applied and in what sequence.
        applied.push_back(id);
        return Result::Ok;
    }
    Result applyDefaultPreset() override { return Result::Ok; }

    PresetVector factory;
    PresetVector user;
    std::vector<VX::Util::VxUuid> applied;
};

std::shared_ptr<VxPreset> makePreset(const std::string& name)
{
    auto preset = std::make_shared<VxPreset>(name);
    // The random id tells presets apart even when their names are equal, and it is what
    // applyPreset() records.
    preset->setId(VX::Util::VxUuid::createRandom());
    return preset;
}

// A menu as text: command ids, "|" for a separator, "[caption]" for a submenu, "~" before a greyed item and
// "*" after a ticked one.
std::string describe(const juce::PopupMenu& menu)
{
    // For example, an enabled command 4, a separator and a greyed, ticked command 55 become "4 |
    // ~55*".
    std::string text;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (!text.empty())
            text += ' ';
        // A separator is settled before the other marks are looked at, so it can never carry "~"
        // or "*".
        if (item.isSeparator)
        {
            text += '|';
            continue;
        }
        if (!item.isEnabled)
            text += '~';
        // A submenu stands as its caption alone: its own items are not described, and its item id
        // is left out.
        text += item.subMenu != nullptr ? "[" + item.text.toStdString() + "]" : std::to_string(item.itemID);
        if (item.isTicked)
            text += '*';
    }
    return text;
}

// Searches only the top level of the menu. The result points into that menu, so the caller must
// keep the menu in a variable for as long as it uses the item; a temporary would leave the pointer
// dangling.
const juce::PopupMenu::Item* findItem(const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator && it.getItem().itemID == id)
            return &it.getItem();
    // No match gives null, which callers have to assert on before they read the item.
    return nullptr;
}

// The error handler switched on for one scope, so that raised errors are recorded and logged.
class ErrorHandlerSwitchedOn
{
public:
    // The earlier state is read before the body switches the handler on. Read afterwards, it would
    // not tell whether this scope or someone before it did so, and the destructor could not decide
    // whether to shut down.
    ErrorHandlerSwitchedOn() : m_was_on(VX::ErrorHandling::VxErrorHandler::isInitialized())
    {
        VX::ErrorHandling::VxErrorHandler::initialize();
    }
    ~ErrorHandlerSwitchedOn()
    {
        if (!m_was_on)
            VX::ErrorHandling::VxErrorHandler::shutdown();
    }
    // A copy would run the shutdown a second time, possibly while the first scope is still in use.
    ErrorHandlerSwitchedOn(const ErrorHandlerSwitchedOn&) = delete;
    ErrorHandlerSwitchedOn& operator=(const ErrorHandlerSwitchedOn&) = delete;

private:
    bool m_was_on;
};

// Puts the fixture's command handler and a listing preset handler behind the global interfaces.
// The menu bar itself is not made in SetUp(), so a test can fill the preset lists first and then
// call makeMenuBar().
class MenuBarTest : public Quorvin::Test::CommandHandlerFixture
{
protected:
    void SetUp() override
    {
        CommandHandlerFixture::SetUp();
        // The interfaces are registered as plain pointers to objects the fixture keeps, so
        // TearDown() has to remove them before those objects go.
        InterfaceManager::setInterface<VxICommandHandler>(m_handler.get());
        InterfaceManager::setInterface<VX::Preset::VxIPresetHandler>(&m_presets);
        initialise();
    }

    void TearDown() override
    {
        // The menu bar goes first because it watches the command manager of m_handler; the
        // interfaces follow, and the base fixture comes last.
        m_menu_bar.reset();
        InterfaceManager::removeInterface<VX::Preset::VxIPresetHandler>();
        InterfaceManager::removeInterface<VxICommandHandler>();
        CommandHandlerFixture::TearDown();
    }

    // Built and initialised as its owner does.
    VxMenuBar& makeMenuBar()
    {
        // A bar made earlier in the test is destroyed here, once the new one exists, so references
        // to the old one end with this call.
        m_menu_bar = std::make_unique<VxMenuBar>();
        m_menu_bar->setApplicationCommandManagerToWatch(&m_handler->getCommandManager());
        m_menu_bar->updateMenus();
        return *m_menu_bar;
    }

    std::string menu(int index) { return describe(m_menu_bar->getMenuForIndex(index, {})); }

    // Returns a copy of the first submenu in the Edit menu, since the menu it was found in is a
    // local that ends with the call.
    juce::PopupMenu presetSubmenu()
    {
        const auto edit = m_menu_bar->getMenuForIndex(VxMenuBar::Edit, {});
        for (juce::PopupMenu::MenuItemIterator it(edit); it.next();)
            if (it.getItem().subMenu != nullptr)
                return *it.getItem().subMenu;
        // An ASSERT macro needs a function returning void, so the failure is only recorded and the
        // caller goes on with an empty menu.
        ADD_FAILURE() << "no submenu in the Edit menu";
        return {};
    }

    ListingPresetHandler m_presets;
    std::unique_ptr<VxMenuBar> m_menu_bar;
};
} // namespace

TEST_F(MenuBarTest, TheMenusHoldTheirCommandsAndSeparatorsInOrderAndTheBarNamesFiveOfThem)
{
    const std::map<int, std::string> expected{
        {VxMenuBar::File, "2 3 | 4 5 6 | 7 | 8 9 | 22 | 1"},
        // JUCE greys a submenu without items: one preset keeps it open.
        {VxMenuBar::Edit, "10 11 15 | 12 13 14 | [Load Preset] 19 | 20 21"},
        {VxMenuBar::Transport, "24 25 | 45 46 | 26 27 | 33 34 35 36 44 43 42 41 | 30 31 32 40 39 38 | 28"},
        {VxMenuBar::View, "53 50 51 52 | 54 55 | 56 57 58 59 60 | 47 48 49"},
        {VxMenuBar::Help, "64 61 | 65 66"},
        {VxMenuBar::Debug, ""},
        {VxMenuBar::Apple, "65 22"},
    };
    m_presets.factory = {makePreset("Loud")};
    // This bar is never updated, so its menus must still be empty; makeMenuBar() then replaces it.
    m_menu_bar = std::make_unique<VxMenuBar>();
    for (const auto& [index, layout] : expected)
        EXPECT_EQ(menu(index), "") << "before the first update, menu " << index;

    makeMenuBar();
    for (const auto& [index, layout] : expected)
        EXPECT_EQ(menu(index), layout) << "menu " << index;
    // Debug and Apple can be asked for by index but have no name in the bar.
    EXPECT_EQ(m_menu_bar->getMenuBarNames(), juce::StringArray({"File", "Edit", "Transport", "View", "Help"}));

    // Items take the command's text; the manager they keep gives the key text when the menu is drawn.
    const auto file = m_menu_bar->getMenuForIndex(VxMenuBar::File, {});
    const auto* newItem = findItem(file, ProjectNew);
    ASSERT_NE(newItem, nullptr);
    EXPECT_EQ(newItem->text, "New");
    EXPECT_EQ(newItem->commandManager, &m_handler->getCommandManager());
    const auto edit = m_menu_bar->getMenuForIndex(VxMenuBar::Edit, {});
    const auto* addSide = findItem(edit, TracklistAddSide);
    ASSERT_NE(addSide, nullptr);
    EXPECT_EQ(addSide->text, "Add Side");
}

TEST_F(MenuBarTest, EveryCommandStateMessageRebuildsTheMenusWithTheStatesAlreadyApplied)
{
    makeMenuBar();

    // The steps run in order on one menu bar and build on each other, so each expected text
    // includes what earlier steps left behind.
    struct Step
    {
        const char* name;
        std::function<void()> post;
        int menu;
        std::string expected;
    };
    // Commands 8 and 9, disabled in the third step, show this: pausing greys everything but keeps
    // the ticks, as in "~53*", and resuming leaves "~8 ~9" greyed instead of enabling all.
    // Likewise 52 gains its tick in the second step and loses it in the fourth.
    const std::vector<Step> steps{
        {"35 disables Export", [] { post<VxMessageChangeCommandEnabled>(ProjectExport, false); }, VxMenuBar::File,
         "2 3 | 4 5 ~6 | 7 | 8 9 | 22 | 1"},
        {"36 ticks Land", [] { post<VxMessageChangeCommandTicked>(AnalysisShowLand, true); }, VxMenuBar::View,
         "53 50 51 52* | 54 55 | 56 57 58 59 60 | 47 48 49"},
        {"37 enables Export and disables Generate and Clear",
         [] {
             post<VxMessageChangeCommandsEnabled>(std::vector<VxCommandIdentifier>{ProjectExport},
                                                  std::vector<VxCommandIdentifier>{ProjectGenerate, ProjectClear});
         },
         VxMenuBar::File, "2 3 | 4 5 6 | 7 | ~8 ~9 | 22 | 1"},
        {"38 ticks Velocity and the scope view, unticks Land",
         [] {
             post<VxMessageChangeCommandsTicked>(
                 std::vector<VxCommandIdentifier>{AnalysisShowStylusVelocity, AnalysisShowScopeView},
                 std::vector<VxCommandIdentifier>{AnalysisShowLand});
         },
         VxMenuBar::View, "53* 50 51 52 | 54 55* | 56 57 58 59 60 | 47 48 49"},
        {"39 greys everything", [] { post<VxMessagePauseAllCommands>(); }, VxMenuBar::View,
         "~53* ~50 ~51 ~52 | ~54 ~55* | ~56 ~57 ~58 ~59 ~60 | ~47 ~48 ~49"},
        {"40 gives the states back", [] { post<VxMessageResumeAllCommands>(); }, VxMenuBar::File,
         "2 3 | 4 5 6 | 7 | ~8 ~9 | 22 | 1"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        const int updates = m_menu_bar->getMenuUpdateCount();
        step.post();
        deliverPosted();
        // Exactly one rebuild per message, even when it changes three commands at once. The text
        // checked next also shows that the rebuild came after the command states changed; one made
        // too early would show the previous step.
        EXPECT_EQ(m_menu_bar->getMenuUpdateCount(), updates + 1);
        EXPECT_EQ(menu(step.menu), step.expected);
    }

    // The callbacks are registered in the order ticked, enabled, then pause and resume.
    std::vector<std::string> registered;
    // The log is not cleared in this test and only one bar is made, so the lines found are the
    // registrations of that bar.
    for (const auto& message : m_log.messages())
        if (message.find("Register callback for ") != std::string::npos && message.find("VxMenuBar") != std::string::npos)
            registered.push_back(message);
    ASSERT_EQ(registered.size(), 6u);
    const std::vector<std::string> order{"ChangeCommandTicked", "ChangeCommandsTicked", "ChangeCommandEnabled",
                                         "ChangeCommandsEnabled", "PauseAllCommands", "ResumeAllCommands"};
    for (std::size_t index = 0; index < order.size(); ++index)
        EXPECT_NE(registered[index].find("<" + order[index] + ">"), std::string::npos) << registered[index];
}

// Debug is a known index whose menu stays empty, while 42 is no menu at all. The File menu is read
// last to show that such requests leave the others as they were.
TEST_F(MenuBarTest, AnIndexWithoutAMenuGetsAnEmptyOne)
{
    makeMenuBar();
    EXPECT_EQ(menu(VxMenuBar::Debug), "");
    EXPECT_EQ(menu(42), "");
    EXPECT_EQ(menu(VxMenuBar::File), "2 3 | 4 5 6 | 7 | 8 9 | 22 | 1");
}

TEST_F(MenuBarTest, ThePresetSubmenuListsFactoryPresetsThenUserPresetsAfterASeparator)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> factory;
        std::vector<std::string> user;
        std::vector<std::string> expected;
    };
    // In the "none" case the submenu item must still exist, only without entries, or
    // presetSubmenu() would record a failure.
    const std::vector<Case> cases{
        {"none", {}, {}, {}},
        {"factory only", {"Loud", "Quiet"}, {}, {"Loud", "Quiet"}},
        {"one user preset", {"Loud", "Quiet"}, {"Mine"}, {"Loud", "Quiet", "|", "Mine"}},
        // JUCE drops a separator that would open a menu.
        {"user only", {}, {"Mine", "Yours"}, {"Mine", "Yours"}},
    };
    makeMenuBar();
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        // The handler is shared by all cases, so presets left from the previous one would be
        // listed again.
        m_presets.factory.clear();
        m_presets.user.clear();
        for (const auto& name : testCase.factory)
            m_presets.factory.push_back(makePreset(name));
        for (const auto& name : testCase.user)
            m_presets.user.push_back(makePreset(name));
        // A changed list shows only after the next command-state message.
        post<VxMessageChangeCommandTicked>(ProjectNew, false);
        // New was not ticked before either: the message matters only because it makes the bar
        // rebuild its menus.
        deliverPosted();

        std::vector<std::string> listed;
        const auto submenu = presetSubmenu();
        for (juce::PopupMenu::MenuItemIterator it(submenu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
            {
                listed.emplace_back("|");
                continue;
            }
            listed.push_back(item.text.toStdString());
            EXPECT_TRUE(item.isEnabled);
            EXPECT_FALSE(item.isTicked);
            EXPECT_TRUE(item.shortcutKeyDescription.isEmpty());
            // A preset is no command: without a manager, choosing the item relies on its own
            // action, which is why that must be set.
            EXPECT_EQ(item.commandManager, nullptr);
            EXPECT_TRUE(static_cast<bool>(item.action));
        }
        EXPECT_EQ(listed, testCase.expected);
    }
}

TEST_F(MenuBarTest, APresetItemAppliesItsPresetUnlessTheProjectIsBusy)
{
    // Without the handler switched on, a raised lock error would not reach the log, and the check
    // that "TryLockError" is absent would prove nothing.
    const ErrorHandlerSwitchedOn errorHandler;

    m_presets.factory = {makePreset("Loud")};
    m_presets.user = {makePreset("Mine")};
    makeMenuBar();
    const auto submenu = presetSubmenu();
    // Factory presets come first, so actions[0] belongs to "Loud" and actions[1] to "Mine".
    std::vector<std::function<void()>> actions;
    for (juce::PopupMenu::MenuItemIterator it(submenu); it.next();)
        if (!it.getItem().isSeparator)
            actions.push_back(it.getItem().action);
    ASSERT_EQ(actions.size(), 2u);

    m_log.clear();
    {
        // The recorder outlives the write lock, so its notices are read after the project is free
        // again, and it is gone before the presets are really applied.
        const Quorvin::Test::BusyNoticeRecorder notices;
        {
            const Quorvin::Test::ProjectLockHolder writer(VX::ProjectHandling::LockFlags::AccessWrite);
            actions[1]();
        }
        EXPECT_EQ(notices.titles(), std::vector<std::string>{"Quorvin Is Busy"});
    }
    // The refused choice is not made up for when the lock is released.
    EXPECT_TRUE(m_presets.applied.empty());
    EXPECT_FALSE(m_log.contains("TryLockError"));

    // Called in the reverse of the menu order, so the recorded ids show that each action carries
    // its own preset.
    actions[1]();
    actions[0]();
    EXPECT_EQ(m_presets.applied, (std::vector<VX::Util::VxUuid>{m_presets.user[0]->getId(), m_presets.factory[0]->getId()}));
}
} // namespace VxMenuBarTestCases
