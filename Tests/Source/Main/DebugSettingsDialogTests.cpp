// The debug settings dialog: what it shows of the CPU utility and the assertion mode, and what OK sets. The
// processors and names of this process's threads are read from /proc.

#include "Main/DialogsFixture.h"

#include "Test/Utilities/VxTestingCpuUtil.h"
#include "UserInterface/Windows/DebugSettings/VxDebugSettingsDialog.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Quorvin::Test::DialogsFixture;
using VX::Test::Util::VxTestingCpuUtil;
using VX::UI::VxDebugSettingsDialog;
using VX::Util::VxAssertionMode;

// Reads through the stream to its end rather than asking for a size first, because files under
// /proc report a size of 0. If the thread has ended since the directory was listed, the open fails
// and the answer is an empty string, which matches nothing in either caller.
std::string readDebugTaskFile(const std::filesystem::path& path)
{
    std::ifstream stream(path);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The Cpus_allowed_list of every thread of this process.
std::set<std::string> allowedProcessorsOfAllThreads()
{
    // Equal lists collapse in the set, so a size of 1 means that all threads share one processor
    // list. The tests rely on this both before and after a restriction.
    std::set<std::string> lists;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::istringstream lines(readDebugTaskFile(task.path() / "status"));
        // The prefix with its colon is 18 characters long, so the search for the value starts at
        // index 18 and skips the tab: "Cpus_allowed_list:\t0-7" gives "0-7". The colon also keeps
        // the similar "Cpus_allowed:" mask line out.
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Cpus_allowed_list:", 0) == 0)
                lists.insert(line.substr(line.find_first_not_of(" \t", 18)));
    }
    return lists;
}

// The kernel ends the comm file with a newline, so the newline is added to the name before
// comparing. It also cuts thread names to 15 characters, so a longer name would never match;
// "VxCoreBlocker" has 13.
int threadsNamed(const std::string& name)
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        if (readDebugTaskFile(task.path() / "comm") == name + "\n")
            ++count;
    return count;
}

// Adds to the dialogs fixture a snapshot of the processor lists, the opening of the dialog in a
// modal window and the result it closes with. Processor restrictions act on the whole process, so
// each test has to hand the threads back unrestricted.
class DebugSettingsDialogTest : public DialogsFixture
{
protected:
    void SetUp() override
    {
        // The base comes first so that the threads started with the components are already in the
        // snapshot.
        DialogsFixture::SetUp();
        m_processors = allowedProcessorsOfAllThreads();
    }

    void TearDown() override
    {
        // Runs even when a failed ASSERT ended the test early; otherwise the restriction would
        // carry over into the next test's snapshot.
        VxTestingCpuUtil::getInstance().setAllAvailableCpuCores();
        DialogsFixture::TearDown();
    }

    // The window owns the dialog and is deleted when dismissed, so the returned reference is good
    // only until OK is accepted or Cancel is clicked.
    VxDebugSettingsDialog& open()
    {
        // -1 stands for "not closed yet". Resetting it here keeps the result of an earlier dialog
        // from being taken for this one's.
        m_result = -1;
        auto* dialog = new VxDebugSettingsDialog();
        dialog->setSize(420, 310);
        juce::DialogWindow::LaunchOptions options;
        options.dialogTitle = "Debug Settings";
        options.content.setOwned(dialog);
        // The callback receives the value the window leaves its modal state with: the tests expect
        // 1 for OK and 2 for Cancel. It writes into the fixture, so the window must not outlive
        // the test; the base TearDown closes what is still open.
        options.create()->enterModalState(true, juce::ModalCallbackFunction::create([this](int result) {
                                                    m_result = result;
                                                }),
                                          true);
        settle();
        return *dialog;
    }

    // Sets the toggle and the number, then presses OK.
    bool ok(VxDebugSettingsDialog& dialog, bool restrictCores, const juce::String& cores, bool busy,
            const juce::String& threads)
    {
        // The controls are filled without notifying listeners, so whatever follows comes from the
        // click on OK alone.
        dialog.getMaxCoresToggle().setToggleState(restrictCores, juce::dontSendNotification);
        dialog.getMaxCoresLabel().setText(cores, juce::dontSendNotification);
        dialog.getBusyThreadsToggle().setToggleState(busy, juce::dontSendNotification);
        dialog.getBusyThreadsLabel().setText(threads, juce::dontSendNotification);
        return click(dialog.getOkButton());
    }

    std::set<std::string> m_processors;
    int m_result = -1;
};

TEST_F(DebugSettingsDialogTest, OpeningShowsTheUtilityAndTheAssertionMode)
{
    const auto processors = juce::String(VxTestingCpuUtil::getNumLogicalProcessors());
    struct OpeningCase
    {
        VxAssertionMode mode;
        // With -1 the comparison with indexes 0 to 4 is never true, so all five toggles are
        // expected to be off.
        int toggleOn; // index in Enabled, Throw VxError, Throw C++ exception, Debug break, Disabled; -1 none
    };
    const std::vector<OpeningCase> cases{{VxAssertionMode::AssertionsEnabled, 0},
                                         {VxAssertionMode::ThrowException, 2},
                                         {VxAssertionMode::AssertionsDisabled, 4},
                                         {VxAssertionMode::UserAction, -1},
                                         {VxAssertionMode::Unknown, -1}};
    for (const auto& openingCase : cases)
    {
        SCOPED_TRACE(static_cast<int>(openingCase.mode));
        VX::Util::VxAssertionControl::setAssertionMode(openingCase.mode);
        auto& dialog = open();
        // The toggles show the mode found at opening, so the mode can go back at once. Otherwise
        // the checks and clicks below would run with assertions disabled or thrown in some cases.
        VX::Util::VxAssertionControl::setAssertionMode(VxAssertionMode::AssertionsEnabled);
        EXPECT_FALSE(dialog.getMaxCoresToggle().getToggleState());
        EXPECT_EQ(dialog.getMaxCoresLabel().getText(), "0");
        EXPECT_FALSE(dialog.getBusyThreadsToggle().getToggleState());
        EXPECT_EQ(dialog.getBusyThreadsLabel().getText(), processors);
        const auto toggles = dialog.getAssertModeToggles();
        for (int index = 0; index < 5; ++index)
        {
            EXPECT_EQ(toggles[static_cast<std::size_t>(index)]->getToggleState(), index == openingCase.toggleOn)
                << index;
            // The shared group id is what makes JUCE switch the other toggles off when one is
            // switched on.
            EXPECT_EQ(toggles[static_cast<std::size_t>(index)]->getRadioGroupId(), 1001);
        }
        ASSERT_TRUE(click(dialog.getCancelButton()));
        EXPECT_EQ(m_result, 2);
    }

    // A restriction to every processor shows the toggle off, with the number.
    VxTestingCpuUtil::getInstance().restrictAvailableCpuCores(VxTestingCpuUtil::getNumLogicalProcessors());
    // On a machine with 8 processors the label reads "8" here, while an unrestricted utility gave
    // "0" above. This dialog stays open and is closed by TearDown.
    auto& dialog = open();
    EXPECT_FALSE(dialog.getMaxCoresToggle().getToggleState());
    EXPECT_EQ(dialog.getMaxCoresLabel().getText(), processors);
}

TEST_F(DebugSettingsDialogTest, OkSetsTheFirstChosenModeAndCancelChangesNothing)
{
    const std::vector<std::pair<int, VxAssertionMode>> choices{{0, VxAssertionMode::AssertionsEnabled},
                                                               {1, VxAssertionMode::ThrowVxErrorViaEH},
                                                               {2, VxAssertionMode::ThrowException},
                                                               {3, VxAssertionMode::DebugBreak},
                                                               {4, VxAssertionMode::AssertionsDisabled}};
    for (const auto& [index, mode] : choices)
    {
        SCOPED_TRACE(index);
        // UserAction has no toggle, so every choice below is a real change. Starting from
        // AssertionsEnabled, the case with index 0 would pass even if OK set nothing.
        VX::Util::VxAssertionControl::setAssertionMode(VxAssertionMode::UserAction);
        auto& dialog = open();
        dialog.getAssertModeToggles()[static_cast<std::size_t>(index)]->setToggleState(true,
                                                                                          juce::sendNotificationSync);
        ASSERT_TRUE(ok(dialog, false, "0", false, "0"));
        // The mode is read and put back before anything is compared, so that DebugBreak or a
        // throwing mode is not active any longer than the click needs.
        const auto set = VX::Util::VxAssertionControl::getAssertionMode();
        VX::Util::VxAssertionControl::setAssertionMode(VxAssertionMode::AssertionsEnabled);
        EXPECT_EQ(set, mode);
        EXPECT_EQ(m_result, 1);
    }

    // No mode chosen: OK leaves the mode alone. Cancel leaves everything alone.
    VX::Util::VxAssertionControl::setAssertionMode(VxAssertionMode::UserAction);
    auto& unchosen = open();
    ASSERT_TRUE(ok(unchosen, false, "0", false, "0"));
    const auto kept = VX::Util::VxAssertionControl::getAssertionMode();
    VX::Util::VxAssertionControl::setAssertionMode(VxAssertionMode::AssertionsEnabled);
    EXPECT_EQ(kept, VxAssertionMode::UserAction);

    auto& cancelled = open();
    // Mode, toggle and number all differ from the current state, so a value applied in spite of
    // Cancel would show in one of the checks below.
    cancelled.getAssertModeToggles()[3]->setToggleState(true, juce::sendNotificationSync);
    cancelled.getMaxCoresToggle().setToggleState(true, juce::dontSendNotification);
    cancelled.getMaxCoresLabel().setText("1", juce::dontSendNotification);
    ASSERT_TRUE(click(cancelled.getCancelButton()));
    EXPECT_EQ(m_result, 2);
    EXPECT_EQ(VX::Util::VxAssertionControl::getAssertionMode(), VxAssertionMode::AssertionsEnabled);
    EXPECT_EQ(VxTestingCpuUtil::getInstance().getMaxCpuCores(), 0);
    EXPECT_EQ(allowedProcessorsOfAllThreads(), m_processors);
}

TEST_F(DebugSettingsDialogTest, OkRestrictsTheCoresOfEveryThreadAndRunsTheBusyThreads)
{
    // A precondition for the comparisons below: with different sets at the start, one common list
    // could not stand for the unrestricted state.
    ASSERT_EQ(m_processors.size(), 1u) << "the threads started with different processor sets";
    auto& util = VxTestingCpuUtil::getInstance();

    ASSERT_TRUE(ok(open(), true, "1", true, "2"));
    EXPECT_EQ(m_result, 1);
    // One entry means that the threads agree, and an entry without comma or hyphen names a single
    // processor: "3" passes, "0-3" and "0,2" do not.
    const auto restricted = allowedProcessorsOfAllThreads();
    ASSERT_EQ(restricted.size(), 1u);
    EXPECT_EQ(restricted.begin()->find_first_of(",-"), std::string::npos) << *restricted.begin();
    // The count is awaited because the threads may still be starting when the click has settled.
    EXPECT_TRUE(pumpUntil([&] { return util.getNumBusyThreads() == 2; }));
    EXPECT_EQ(threadsNamed("VxCoreBlocker"), 2);

    // The dialog opened now shows the restriction and the running threads.
    auto& shown = open();
    // With a single processor, a limit of 1 is a restriction to every processor, which the dialog
    // shows with the toggle off.
    EXPECT_TRUE(shown.getMaxCoresToggle().getToggleState() || VxTestingCpuUtil::getNumLogicalProcessors() == 1);
    EXPECT_EQ(shown.getMaxCoresLabel().getText(), "1");
    EXPECT_TRUE(shown.getBusyThreadsToggle().getToggleState());
    EXPECT_EQ(shown.getBusyThreadsLabel().getText(), "2");

    // Lifting the restriction restores every thread's set; the busy threads end.
    ASSERT_TRUE(ok(shown, false, "1", true, ""));
    EXPECT_EQ(allowedProcessorsOfAllThreads(), m_processors);
    EXPECT_EQ(util.getMaxCpuCores(), 0);
    EXPECT_EQ(util.getNumBusyThreads(), 0);
    EXPECT_EQ(threadsNamed("VxCoreBlocker"), 0);

    // Only the leading digits count: "4abc" starts 4 threads. In the next step the toggle is off
    // and the "4" beside it is ignored.
    ASSERT_TRUE(ok(open(), false, "0", true, "4abc"));
    EXPECT_TRUE(pumpUntil([&] { return util.getNumBusyThreads() == 4; }));
    ASSERT_TRUE(ok(open(), false, "0", false, "4"));
    EXPECT_EQ(util.getNumBusyThreads(), 0);
    EXPECT_EQ(threadsNamed("VxCoreBlocker"), 0);
}

TEST_F(DebugSettingsDialogTest, NumbersTheMachineCannotTakeAreRefusedAndChangeNothing)
{
    struct RefusedCase
    {
        bool restrict;
        juce::String cores;
        bool busy;
        juce::String threads;
    };
    // A number is judged only when its toggle is on: "0" cores is refused in the first case, yet
    // accepted with the toggle off in the other tests. "abc" has no leading digits.
    const std::vector<RefusedCase> cases{{true, "0", false, "0"},     {true, "-1", false, "0"},
                                         {true, "99999", false, "0"}, {true, "abc", false, "0"},
                                         {false, "0", true, "-1"},    {false, "0", true, "99999"}};
    int boxes = 0;
    for (const auto& refused : cases)
    {
        SCOPED_TRACE((refused.cores + "/" + refused.threads).toStdString());
        VX::Util::VxAssertionControl::setAssertionMode(VxAssertionMode::AssertionsEnabled);
        auto& dialog = open();
        dialog.getAssertModeToggles()[4]->setToggleState(true, juce::sendNotificationSync);
        ASSERT_TRUE(ok(dialog, refused.restrict, refused.cores, refused.busy, refused.threads));
        // The scripted user counts over the whole test, so the expected total grows by exactly one
        // box per refused case.
        EXPECT_EQ(m_user->boxes, ++boxes);
        // Still -1: the dialog stays open after a refusal. The Disabled mode chosen above must not
        // be applied either, so valid parts of a refused input are dropped too.
        EXPECT_EQ(m_result, -1);
        EXPECT_EQ(VX::Util::VxAssertionControl::getAssertionMode(), VxAssertionMode::AssertionsEnabled);
        EXPECT_EQ(VxTestingCpuUtil::getInstance().getMaxCpuCores(), 0);
        EXPECT_EQ(VxTestingCpuUtil::getInstance().getNumBusyThreads(), 0);
        EXPECT_EQ(allowedProcessorsOfAllThreads(), m_processors);
        ASSERT_TRUE(click(dialog.getCancelButton()));
    }
}

TEST_F(DebugSettingsDialogTest, TheLauncherShowsItAndItLaysItselfOut)
{
    m_dialogs->showDebugSettingsDialog(m_main.get());
    settle();
    auto* shown = findDialogContent<VxDebugSettingsDialog>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(windowOf(shown)->getName(), "Debug Settings");
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), windowOf(shown));
    // Ends the modal state with the same value that Cancel gives.
    windowOf(shown)->exitModalState(2);
    settle();

    // This one needs no window: setSize makes JUCE call the layout code directly.
    VxDebugSettingsDialog dialog;
    dialog.setSize(420, 310);
    EXPECT_EQ(dialog.getMaxCoresToggle().getBounds(), juce::Rectangle<int>(20, 20, 200, 25));
    EXPECT_EQ(dialog.getMaxCoresLabel().getX(), 240);
    EXPECT_EQ(dialog.getMaxCoresLabel().getWidth(), 125);
    EXPECT_EQ(dialog.getBusyThreadsToggle().getY(), 65);
    const auto toggles = dialog.getAssertModeToggles();
    EXPECT_EQ(toggles[0]->getX(), 240);
    EXPECT_EQ(toggles[0]->getWidth(), 200);
    EXPECT_EQ(toggles[1]->getY(), toggles[0]->getBottom() + 5);
    // Setting both y values to 0 leaves x, width and height to compare, so the column is even
    // whatever the row.
    EXPECT_EQ(toggles[4]->getBounds().withY(0), toggles[0]->getBounds().withY(0));
    EXPECT_EQ(dialog.getAssertModeLabel().getY(), dialog.getBusyThreadsToggle().getBottom() + 20);
    // In the 420 by 310 dialog OK ends at x 400, 20 short of the right edge, and at y 300, 10
    // above the bottom. Cancel ends at x 290, which leaves a gap of 10 between them.
    EXPECT_EQ(dialog.getOkButton().getBounds(), juce::Rectangle<int>(300, 275, 100, 25));
    EXPECT_EQ(dialog.getCancelButton().getBounds(), juce::Rectangle<int>(190, 275, 100, 25));
}
} // namespace
