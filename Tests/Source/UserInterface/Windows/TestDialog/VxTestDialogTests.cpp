// The test dialog: what Start posts and logs for the choices made, what it refuses, how the suites preselect
// their data and how the lists switch the radio buttons. The run itself is not started: a listener takes RunTest.

#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Source/UserInterface/Common/UserInterfaceTestSupport.h"
#include "Support/UserInteractionStandIn.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"
#include "Test/Utilities/VxTestingDataSets.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"
#include "UserInterface/Dialogs/VxDialogs.h"
#include "UserInterface/StyledComponentFixture.h"
#include "UserInterface/Windows/TestDialog/VxTestDialog.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace VxTestDialogTestCases
{
using Quorvin::Test::pumpMessagesUntil;
using VX::Test::AutomatedTest::TestCasesId;
using VX::Test::AutomatedTest::TestType;
using VX::Test::AutomatedTest::VxTestExecutionParameters;
using VX::UI::OptionListBoxItem;
using VX::UI::VxTestDialog;
namespace
{
// The size that the hosted dialog gets; the expected layout further down is computed for it.
constexpr int testDialogWidth = 685;
constexpr int testDialogHeight = 680;

// Keeps the parameters of every RunTest delivered while it lives.
class RunTestRecorder : public VxMessageListener<RunTestRecorder>
{
public:
    // Registers its own address, so it has to be constructed after the message handler exists.
    RunTestRecorder() { VxMessageHandler::registerMessageCallback(this, &RunTestRecorder::onRunTest); }
    // Shares ownership of the parameters, so they can be examined after the message itself has
    // gone.
    void onRunTest(const VxMessageRunTest& message) { runs.push_back(message.getPayload().getParameter<0>()); }

    std::vector<std::shared_ptr<VxTestExecutionParameters>> runs;
};

// Records the message boxes the dialog shows.
class MessageBoxRecorder : public Quorvin::Test::UserInteractionStandIn
{
public:
    // Notes the box and returns at once, so a test never waits for somebody to press a button.
    void showMessageBoxAsync(juce::MessageBoxIconType icon, juce::String title, juce::String message,
                             juce::String buttonText) override
    {
        boxes.push_back({icon, title.toStdString(), message.toStdString(), buttonText.toStdString()});
    }
    struct Box
    {
        juce::MessageBoxIconType icon;
        std::string title;
        std::string message;
        std::string button;
    };
    std::vector<Box> boxes;
};

std::vector<bool> flagsOf(const juce::Array<bool>& states)
{
    return std::vector<bool>(states.begin(), states.end());
}

// A negative row yields no tick at all; any other row must be below count, as it is used as an
// index unchecked.
std::vector<bool> onlyRow(int count, int row)
{
    std::vector<bool> flags(static_cast<std::size_t>(count), false);
    if (row >= 0)
        flags[static_cast<std::size_t>(row)] = true;
    return flags;
}

// The message handler, the error handler, the style and a recording user interaction around a test dialog.
class TestDialogFixture : public testing::Test
{
protected:
    TestDialogFixture()
    {
        // The order matters: the style and both handlers are there before any dialog is built, and
        // the recorder comes last because it registers with the message handler.
        InterfaceManager::setInterface<VX::UI::Style::VxIStyle>(&Quorvin::Test::sharedStyle());
        m_message_handler.create();
        m_error_handler.create();
        // The earlier user interaction is kept so that the destructor can put it back.
        m_previous_interaction = VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_boxes);
        m_runs.emplace();
    }
    ~TestDialogFixture() override
    {
        // Messages still on their way are delivered while the recorder and the handlers exist;
        // after that the set-up is taken down in reverse order.
        deliverPosted();
        m_runs.reset();
        VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_previous_interaction);
        m_error_handler.destroy();
        m_message_handler.destroy();
        InterfaceManager::removeInterface<VX::UI::Style::VxIStyle>();
    }

    // Waits in two stages. First the message handler must have nothing left to deliver; then a
    // marker goes to the end of JUCE's queue, and once it has run, the asynchronous calls queued
    // before it have run too.
    static void deliverPosted()
    {
        pumpMessagesUntil([] { return VxMessageHandler::areAllMessagesDelivered(); });
        bool reached = false;
        juce::MessageManager::callAsync([&reached] { reached = true; });
        pumpMessagesUntil([&reached] { return reached; });
    }

    // The heading of the settings and the indented lines that follow it.
    std::vector<std::string> settingsBlock() const
    {
        const auto texts = m_log.texts();
        auto line = std::find(texts.begin(), texts.end(), "Test Dialog settings:");
        std::vector<std::string> block;
        // Without the heading the block stays empty, which the tests use to show that no settings
        // were logged.
        if (line != texts.end())
            block.push_back(*line++);
        // rfind with position 0 tests for a prefix: the block runs as long as lines begin with
        // three blanks and ends at the first that does not.
        for (; line != texts.end() && line->rfind("   ", 0) == 0; ++line)
            block.push_back(*line);
        return block;
    }

    std::vector<MessageBoxRecorder::Box>& boxes() { return m_boxes->boxes; }
    const std::vector<std::shared_ptr<VxTestExecutionParameters>>& runs() const { return m_runs->runs; }

    Quorvin::Test::StandaloneApplicationScope m_standalone;
    Quorvin::Test::QuietX11Errors m_quiet_x11_errors;
    // Members are built in the order they are declared, so JUCE is running before the handlers
    // below it are built and still running when they are destroyed.
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    std::shared_ptr<MessageBoxRecorder> m_boxes = std::make_shared<MessageBoxRecorder>();
    std::shared_ptr<VX::UI::VxIUserInteraction> m_previous_interaction;
    // Optional so that the constructor can register the recorder after creating the message
    // handler, and the destructor can remove it before destroying that handler.
    std::optional<RunTestRecorder> m_runs;
};

// A dialog on the screen, sized as the launcher sizes it, that receives mouse input; its window is no dialog
// window, so Start leaves it open.
class HostedTestDialogTest : public TestDialogFixture
{
protected:
    // The number of processors is passed in, so the core and thread defaults do not depend on the
    // machine that runs the tests.
    void open(int processors = 8)
    {
        m_dialog = std::make_unique<VxTestDialog>(processors);
        m_dialog->setSize(testDialogWidth, testDialogHeight);
        // The driver needs the finished dialog and covers its whole area, so positions given to it
        // are positions in the dialog.
        m_driver = std::make_unique<Quorvin::Test::MouseDriver>(*m_dialog,
                                                                juce::Rectangle<int>(0, 0, testDialogWidth, testDialogHeight));
        // The two selections of the constructor report their change asynchronously.
        pumpMessagesUntil([this] { return m_dialog->getRestrictCoresToggle().getToggleState(); });
        // Clears out what the opening itself has posted, so that a test starts from a settled
        // dialog.
        deliverPosted();
    }
    ~HostedTestDialogTest() override
    {
        // Runs before the base class's destructor, so the dialog goes while the handlers still
        // exist. The driver, which works on the dialog, goes first.
        m_driver.reset();
        m_dialog.reset();
    }

    void clickRow(juce::ListBox& list, int row)
    {
        // Turns a row into a point of the dialog: with the test case list at (70, 135), row 0 is
        // clicked at (90, 147). The list must be unscrolled and the row in view, as no scroll
        // offset is added.
        const auto centre = list.getBoundsInParent().getTopLeft().toFloat()
                            + juce::Point<float>(20.0f, static_cast<float>(row * list.getRowHeight() + 12));
        m_driver->click(centre);
    }
    void start()
    {
        // Calls the handler directly, without a mouse click, then delivers what it posted, so that
        // runs(), boxes() and the log are complete on return.
        m_dialog->getStartButton().onClick();
        deliverPosted();
    }

    std::unique_ptr<VxTestDialog> m_dialog;
    std::unique_ptr<Quorvin::Test::MouseDriver> m_driver;
};

TEST_F(TestDialogFixture, StartRightAfterOpeningRunsTheQuickTestOnTheShortSetAndClosesTheWindow)
{
    juce::Component::SafePointer<VxTestDialog> dialog;
    // The launcher creates the dialog through this hook, which lets the test fix the processors at
    // 8 and keep a pointer. That pointer is a SafePointer because the launcher's window deletes
    // the dialog.
    const auto previous = VX::UI::VxDialogs::installTestDialogCreator([&dialog] {
        auto made = std::make_unique<VxTestDialog>(8);
        dialog = made.get();
        return made;
    });
    VX::UI::VxDialogs launcher{juce::File()};
    launcher.showTestDialog(nullptr);
    ASSERT_NE(dialog.getComponent(), nullptr);
    auto* window = dialog->findParentComponentOfClass<juce::DialogWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getName(), "Test Dialog");
    // The preselection arrives asynchronously, and this toggle turning on is its visible sign.
    // Starting earlier would read choices that are not yet made.
    ASSERT_TRUE(pumpMessagesUntil([&dialog] { return dialog->getRestrictCoresToggle().getToggleState(); }));
    deliverPosted();

    dialog->getStartButton().onClick();
    // Start closes the surrounding dialog window, and the dialog goes with it; its pointer must
    // not be used from here on.
    EXPECT_TRUE(pumpMessagesUntil([&dialog] { return dialog == nullptr; }));
    deliverPosted();
    // The creator is global, so the previous one is put back for the tests that follow.
    VX::UI::VxDialogs::installTestDialogCreator(previous);

    ASSERT_EQ(runs().size(), 1u);
    const auto& run = *runs().front();
    EXPECT_EQ(run.m_test_type, TestType::FunctionalityTest);
    // A suite is described by its type alone; the list of cases is filled when single test cases
    // are chosen.
    EXPECT_THAT(run.m_test_cases, testing::IsEmpty());
    ASSERT_EQ(run.m_test_data_sets.size(), 1u);
    EXPECT_EQ(run.m_test_data_sets.front().m_title, "One (short) 48/24 (wav)");
    EXPECT_EQ(run.m_test_data_sets.front().m_file_names, std::vector<std::string>{"01_One.wav"});
    EXPECT_TRUE(run.m_further_test_data_sets.empty());
    EXPECT_TRUE(run.m_restrict_max_cores);
    // With 8 processors the default is still 2 cores, while the number of busy threads follows the
    // processors.
    EXPECT_EQ(run.m_number_of_max_cores, 2);
    EXPECT_FALSE(run.m_use_busy_threads);
    // The count is passed on even though the busy threads are switched off.
    EXPECT_EQ(run.m_number_of_busy_threads, 8);
    EXPECT_TRUE(run.m_use_debug_error_texts);
    EXPECT_TRUE(run.m_debug_break);
    EXPECT_FALSE(run.m_show_progress_bar);
    EXPECT_FALSE(run.m_watchdog_enabled);
    EXPECT_FALSE(run.m_loop_mode);
    EXPECT_FALSE(run.m_show_user_interaction_windows);
    EXPECT_FALSE(run.m_started_from_command_line);
    EXPECT_TRUE(boxes().empty());

    // ElementsAre pins the complete block: the heading, ten settings, the empty list of cases and
    // the one data set, in this order and with this spacing.
    EXPECT_THAT(settingsBlock(), testing::ElementsAre("Test Dialog settings:",
                                                      "   Test type                      : FunctionalityTest",
                                                      "   Show progress bar              : 0",
                                                      "   Loop Mode                      : 0",
                                                      "   Show interaction window        : 0",
                                                      "   Show debug error text          : 1",
                                                      "   Restrict max cores             : 1",
                                                      "   Num max cores                  : 2",
                                                      "   Use busy threads               : 0",
                                                      "   Num busy threads               : 8",
                                                      "   Watchdog enabled               : 0",
                                                      "   Test cases:",
                                                      "   Test audio sets:",
                                                      "      One (short) 48/24 (wav) / 1"));
}

TEST_F(TestDialogFixture, WithoutTheAutomatedTestingTheLauncherShowsNoTestDialog)
{
    // An empty creator stands for a program without the test dialog: the launcher then logs a line
    // and opens no modal window.
    const auto previous = VX::UI::VxDialogs::installTestDialogCreator(nullptr);
    VX::UI::VxDialogs launcher{juce::File()};
    launcher.showTestDialog(nullptr);
    VX::UI::VxDialogs::installTestDialogCreator(previous);
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_TRUE(m_log.contains("The test dialog is not available"));
}

TEST_F(HostedTestDialogTest, ComponentsStartAsTheTableSaysAndSitWhereTheLayoutPutsThem)
{
    open();
    EXPECT_EQ(m_dialog->getTestTypeBox().getText(), "Functionality / quick test");
    EXPECT_EQ(m_dialog->getTestTypeBox().getNumItems(), 2);
    EXPECT_EQ(m_dialog->getCoresBox().getNumItems(), 8);
    // The item index counts from 0, so index 7 is the entry "8", whereas the selected id in the
    // next check counts from 1.
    EXPECT_EQ(m_dialog->getCoresBox().getItemText(7), "8");
    EXPECT_EQ(m_dialog->getCoresBox().getSelectedId(), 2);
    EXPECT_EQ(m_dialog->getRestrictCoresToggle().getName(), "Restrict max. cores");
    EXPECT_EQ(m_dialog->getBusyThreadsField().getText(), "8");
    EXPECT_TRUE(m_dialog->getFileField().getText().isEmpty());
    // Two independent pairs of radio buttons: preconfigured or user-selected data, and test suite
    // or single test cases. One of each pair is on.
    EXPECT_TRUE(m_dialog->getPreconfiguredButton().getToggleState());
    EXPECT_TRUE(m_dialog->getTestSuiteButton().getToggleState());
    EXPECT_FALSE(m_dialog->getUserSelectButton().getToggleState());
    EXPECT_FALSE(m_dialog->getTestCasesButton().getToggleState());
    EXPECT_EQ(flagsOf(m_dialog->getTestCaseModel().getOptionStates()), std::vector<bool>(11, false));
    EXPECT_EQ(m_dialog->getTestCaseModel().getOptionText(0), "TrackProcessing");
    EXPECT_EQ(m_dialog->getTestCaseModel().getOptionText(10), "Custom");
    EXPECT_EQ(m_dialog->getDataSetModel().getOptionText(9), "1234 (24 Tracks) 48/24 (wav) / 24");
    EXPECT_EQ(m_dialog->getDataSetModel().getNumRows(), 11);
    // Eleven rows do not fit into the height of 220, so the list must offer a scroll bar.
    EXPECT_TRUE(m_dialog->getTestCaseList().getVerticalScrollBar().isVisible());

    // The groups keep gaps of 20: the left column ends at 20 + 285 = 305 and the right begins at
    // 325; the upper left group ends at 360 and the lower begins at 380. Both columns end at 480.
    EXPECT_EQ(m_dialog->getTestProgramGroup().getBounds(), juce::Rectangle<int>(20, 20, 285, 340));
    EXPECT_EQ(m_dialog->getCpuControlGroup().getBounds(), juce::Rectangle<int>(20, 380, 285, 100));
    EXPECT_EQ(m_dialog->getTestDataGroup().getBounds(), juce::Rectangle<int>(325, 20, 330, 460));
    EXPECT_EQ(m_dialog->getTestSuiteButton().getBounds(), juce::Rectangle<int>(45, 45, 190, 30));
    EXPECT_EQ(m_dialog->getTestCaseList().getBounds(), juce::Rectangle<int>(70, 135, 190, 220));
    EXPECT_EQ(m_dialog->getDataSetList().getBounds(), juce::Rectangle<int>(375, 75, 230, 300));
    EXPECT_EQ(m_dialog->getClearAllButton().getBounds(), juce::Rectangle<int>(375, 370, 110, 25));
    EXPECT_EQ(m_dialog->getSelectAllButton().getBounds(), juce::Rectangle<int>(493, 370, 110, 25));
    EXPECT_EQ(m_dialog->getFileField().getBounds(), juce::Rectangle<int>(375, 430, 230, 30));
    EXPECT_EQ(m_dialog->getCoresBox().getBounds(), juce::Rectangle<int>(220, 405, 50, 20));
    EXPECT_EQ(m_dialog->getBusyThreadsField().getBounds(), juce::Rectangle<int>(220, 425, 50, 30));
    EXPECT_EQ(m_dialog->getShowProgressToggle().getBounds(), juce::Rectangle<int>(350, 490, 190, 30));
    EXPECT_EQ(m_dialog->getDebugBreakToggle().getBounds(), juce::Rectangle<int>(350, 520, 190, 30));
    // Centred in the width of 685: (685 - 200) / 2 is 242.5, cut to 242.
    EXPECT_EQ(m_dialog->getStartButton().getBounds(), juce::Rectangle<int>(242, 600, 200, 40));
    // Hidden but switched on, so a run still asks for the debug error texts although the user
    // cannot see the choice.
    EXPECT_FALSE(m_dialog->getDebugErrorTextsToggle().isVisible());
    EXPECT_TRUE(m_dialog->getDebugErrorTextsToggle().getToggleState());
}

TEST_F(HostedTestDialogTest, EachSuitePreselectsItsOwnDataSetAndTheButtonsSetThemAll)
{
    open();
    auto& model = m_dialog->getDataSetModel();
    EXPECT_EQ(flagsOf(model.getOptionStates()), onlyRow(11, VxTestDialog::functionalityTestDataSetRow));

    struct Row
    {
        const char* action;
        std::function<void()> act;
        std::vector<bool> expected;
    };
    // The order of the rows matters, as each starts from the state the one before left.
    // "Functionality" follows "Select all", which shows that a suite replaces earlier ticks
    // instead of adding its own. The synchronous notification applies the change before the check,
    // without pumping.
    const std::vector<Row> table{
        {"All tests", [this] { m_dialog->getTestTypeBox().setSelectedId(2, juce::sendNotificationSync); },
         onlyRow(11, VxTestDialog::allTestsDataSetRow)},
        {"Select all", [this] { m_dialog->getSelectAllButton().onClick(); }, std::vector<bool>(11, true)},
        {"Functionality", [this] { m_dialog->getTestTypeBox().setSelectedId(1, juce::sendNotificationSync); },
         onlyRow(11, VxTestDialog::functionalityTestDataSetRow)},
        {"Clear all", [this] { m_dialog->getClearAllButton().onClick(); }, std::vector<bool>(11, false)},
        {"no suite", [this] { m_dialog->getTestTypeBox().setSelectedId(0, juce::sendNotificationSync); },
         std::vector<bool>(11, false)},
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.action);
        row.act();
        EXPECT_EQ(flagsOf(model.getOptionStates()), row.expected);
        // The model's state and the buttons on the screen are separate, so each row's button is
        // compared as well.
        for (int index = 0; index < 11; ++index)
            EXPECT_EQ(dynamic_cast<OptionListBoxItem*>(m_dialog->getDataSetList().getComponentForRowNumber(index))
                          ->getButton()
                          .getToggleState(),
                      row.expected[static_cast<std::size_t>(index)]);
    }
}

TEST_F(HostedTestDialogTest, ClickingAnOptionSwitchesTheRadioButtonToItsList)
{
    open();
    // Switches away from the preconfigured data first, so that the later click on a data row has
    // something to switch back.
    m_driver->click(m_dialog->getUserSelectButton().getBounds().getCentre().toFloat());
    EXPECT_TRUE(m_dialog->getUserSelectButton().getToggleState());
    EXPECT_FALSE(m_dialog->getPreconfiguredButton().getToggleState());

    clickRow(m_dialog->getTestCaseList(), 3);
    EXPECT_TRUE(m_dialog->getTestCasesButton().getToggleState());
    EXPECT_FALSE(m_dialog->getTestSuiteButton().getToggleState());
    // The click does both at once: it ticks the option and moves the radio button to the list.
    EXPECT_EQ(flagsOf(m_dialog->getTestCaseModel().getOptionStates()), onlyRow(11, 3));

    clickRow(m_dialog->getDataSetList(), 2);
    EXPECT_TRUE(m_dialog->getPreconfiguredButton().getToggleState());
    EXPECT_FALSE(m_dialog->getUserSelectButton().getToggleState());
    // The tick set by the suite stays when the user adds another, so two rows are expected.
    auto expected = onlyRow(11, VxTestDialog::functionalityTestDataSetRow);
    expected[2] = true;
    EXPECT_EQ(flagsOf(m_dialog->getDataSetModel().getOptionStates()), expected);
}

TEST_F(HostedTestDialogTest, ChosenTestCasesRunAsACustomTestAndAreLoggedByName)
{
    open();
    // The first click also switches from the suite to the test cases; the second just adds a case.
    clickRow(m_dialog->getTestCaseList(), 0);
    clickRow(m_dialog->getTestCaseList(), 3);
    m_driver->click(m_dialog->getLoopModeToggle().getBounds().getCentre().toFloat());
    m_driver->click(m_dialog->getBusyThreadsToggle().getBounds().getCentre().toFloat());
    // The leading blanks and the text behind the number are ignored, so this counts as 3.
    m_dialog->getBusyThreadsField().setText("  3 threads", juce::sendNotificationSync);
    m_dialog->getSelectAllButton().onClick();
    start();

    ASSERT_EQ(runs().size(), 1u);
    const auto& run = *runs().front();
    // The type box was left untouched: choosing single cases is what turns the run into a custom
    // test.
    EXPECT_EQ(run.m_test_type, TestType::CustomTest);
    EXPECT_THAT(run.m_test_cases, testing::ElementsAre(TestCasesId::TrackProcessing, TestCasesId::ErrorHandling));
    EXPECT_TRUE(run.m_loop_mode);
    EXPECT_TRUE(run.m_use_busy_threads);
    EXPECT_EQ(run.m_number_of_busy_threads, 3);
    ASSERT_EQ(run.m_test_data_sets.size(), 11u);
    // The data sets keep the order of the music list, which is also the order of the rows.
    for (std::size_t index = 0; index < 11; ++index)
        EXPECT_EQ(run.m_test_data_sets[index].m_title, VX::Test::Util::TestData::musicList[index].m_title);

    const auto block = settingsBlock();
    EXPECT_THAT(block, testing::Contains("   Test type                      : CustomTest"));
    EXPECT_THAT(block, testing::Contains("   Loop Mode                      : 1"));
    const auto cases = std::find(block.begin(), block.end(), "   Test cases:");
    // Guards the three steps beyond the iterator below. If the line were missing, the distance
    // would be 0 and the test would stop here.
    ASSERT_GE(std::distance(cases, block.end()), 4);
    EXPECT_EQ(*(cases + 1), "      TrackProcessing");
    EXPECT_EQ(*(cases + 2), "      ErrorHandling");
    EXPECT_EQ(*(cases + 3), "   Test audio sets:");
    // Heading, ten settings, heading of the cases, two cases, heading of the data sets and eleven
    // sets: 26 lines.
    EXPECT_EQ(block.size(), 1u + 10u + 1u + 2u + 1u + 11u);
    EXPECT_EQ(block.back(), "      One (short) 48/24 (wav) / 1");
}

TEST_F(HostedTestDialogTest, WithoutDataOrWithABusyThreadCountThatIsNoNumberNothingIsPosted)
{
    open();
    struct Row
    {
        const char* setting;
        std::function<void()> choose;
        const char* message;
    };
    // Each entry spoils one thing and names the message expected for it. 99999999999 consists of
    // digits but exceeds 2147483647, the largest 32-bit int, and is refused like a text without
    // digits.
    const std::vector<Row> table{
        {"Clear all", [this] { m_dialog->getClearAllButton().onClick(); }, "No test data selected. Select at least one."},
        {"no digits", [this] { m_dialog->getBusyThreadsField().setText("abc", juce::dontSendNotification); },
         "The number of busy threads is not a whole number."},
        {"beyond the integers",
         [this] { m_dialog->getBusyThreadsField().setText("99999999999", juce::dontSendNotification); },
         "The number of busy threads is not a whole number."},
        {"empty", [this] { m_dialog->getBusyThreadsField().setText("", juce::dontSendNotification); },
         "The number of busy threads is not a whole number."},
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.setting);
        // Every pass starts from a valid choice, a suite with its data set and 4 threads, so that
        // the refusal can come from this row's change alone.
        m_dialog->getTestTypeBox().setSelectedId(2, juce::sendNotificationSync);
        m_dialog->getBusyThreadsField().setText("4", juce::dontSendNotification);
        row.choose();
        // Boxes and log still hold the previous pass; without clearing them, the counts below
        // would be wrong from the second row on.
        boxes().clear();
        m_log.clear();
        start();
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes().front().icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ(boxes().front().title, "Error");
        EXPECT_EQ(boxes().front().message, row.message);
        EXPECT_TRUE(boxes().front().button.empty());
        // The recorded runs are not cleared between passes, so this also covers the rows before.
        // The settings are not logged either, so the refusal comes ahead of the log.
        EXPECT_TRUE(runs().empty());
        EXPECT_TRUE(settingsBlock().empty());
    }
    // Still usable afterwards.
    m_dialog->getBusyThreadsField().setText("0", juce::dontSendNotification);
    // The thread field holds 0 now, which is accepted as a whole number, and with data selected
    // exactly one run goes out.
    m_dialog->getSelectAllButton().onClick();
    start();
    EXPECT_EQ(runs().size(), 1u);
}

TEST_F(HostedTestDialogTest, UserSelectedFilesAreNotYetOfferedAndEndInTheNoDataBox)
{
    open();
    // Takes the failed check that the start below runs into, so that its expression can be
    // compared.
    Quorvin::Test::FailedCheckRecorder checks;
    m_driver->click(m_dialog->getUserSelectButton().getBounds().getCentre().toFloat());
    start();
    // The expression negates a string literal, which is never null, so the check fails whenever it
    // is reached and its text serves as the message.
    EXPECT_THAT(checks.expressions(), testing::ElementsAre("!\"Not yet implemented\""));
    ASSERT_EQ(boxes().size(), 1u);
    // After the failed check the start goes on with an empty selection and ends in the ordinary
    // refusal.
    EXPECT_EQ(boxes().front().message, "No test data selected. Select at least one.");
    EXPECT_TRUE(runs().empty());
}

TEST_F(HostedTestDialogTest, WithOneProcessorNoNumberOfCoresIsChosenUntilTheUserPicksOne)
{
    open(1);
    EXPECT_EQ(m_dialog->getCoresBox().getNumItems(), 1);
    // The default of 2 cores has no entry in a list with one item, so nothing is selected and the
    // id is 0. The restriction is switched on all the same.
    EXPECT_EQ(m_dialog->getCoresBox().getSelectedId(), 0);
    EXPECT_TRUE(m_dialog->getRestrictCoresToggle().getToggleState());
    EXPECT_EQ(m_dialog->getBusyThreadsField().getText(), "1");
    start();
    ASSERT_EQ(runs().size(), 1u);
    // The missing choice goes into the run as 0 and does not stop the start.
    EXPECT_EQ(runs().front()->m_number_of_max_cores, 0);
    EXPECT_THAT(settingsBlock(), testing::Contains("   Num max cores                  : 0"));

    m_dialog->getCoresBox().setSelectedId(1, juce::sendNotificationSync);
    start();
    // Both runs are kept, so the newer one is read from the back.
    ASSERT_EQ(runs().size(), 2u);
    EXPECT_EQ(runs().back()->m_number_of_max_cores, 1);
}

TEST(TestDialogSettingsLog, NamesOutsideTheTablesStayEmpty)
{
    // The settings are logged by a static function, so neither the fixture nor a dialog is needed,
    // just the captured log.
    Quorvin::Test::LogCapture log;
    VxTestExecutionParameters parameters(static_cast<TestType>(7));
    // One value with a name and one without, to show that the unnamed one does not disturb its
    // neighbour.
    parameters.m_test_cases = {TestCasesId::Custom, static_cast<TestCasesId>(12)};
    VxTestDialog::logTestSettings(parameters, {});
    // The label is logged with nothing behind its colon and blank.
    EXPECT_THAT(log.texts(), testing::Contains("   Test type                      : "));
    const auto texts = log.texts();
    const auto cases = std::find(texts.begin(), texts.end(), "   Test cases:");
    ASSERT_GE(std::distance(cases, texts.end()), 4);
    EXPECT_EQ(*(cases + 1), "      Custom");
    // The nameless case keeps its own indented line, so the next heading still follows three lines
    // after the heading of the cases.
    EXPECT_EQ(*(cases + 2), "      ");
    EXPECT_EQ(*(cases + 3), "   Test audio sets:");
}
} // namespace
} // namespace VxTestDialogTestCases
