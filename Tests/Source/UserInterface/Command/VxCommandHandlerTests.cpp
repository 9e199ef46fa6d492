/*
 * Checks the command handler from its table through to real key presses: what the JUCE command
 * manager learns, how posted messages change the enabled and ticked state, and which commands then
 * run. Most tests call initialise(), post messages, let deliverPosted() run the loop and then read
 * the state back. Actions are replaced by counters where a test needs to see a command run; such
 * bindings must come before initialise(). CommandKeysTest does this for the whole production set
 * and sends keys through the listener, in the last test from the X server's keyboard.
 */
#include "CommandHandlerFixture.h"

#include "Source/UserInterface/Common/UserInterfaceTestSupport.h"
#include "UserInterface/Command/VxCommandKeyListener.h"
#include "UserInterface/Command/VxCommands.h"
#include "UserInterface/QuietX11Errors.h"

#include <gmock/gmock.h>

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>

using namespace VX::UI;
using Quorvin::Test::reportedFailedChecks;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
using IdList = std::vector<VxCommandIdentifier>;

// Adds views of the handler's state to the fixture. The id lists they return are in ascending
// order, so they can be compared with == without sorting.
class CommandHandlerTest : public Quorvin::Test::CommandHandlerFixture
{
protected:
    // Picks out the log lines that announce an execution, in the order they were logged. Tests
    // clear the log first when earlier runs shouldn't count.
    std::vector<std::string> executingLines() const
    {
        std::vector<std::string> lines;
        for (const auto& text : m_log.texts())
            if (text.find("Executing command ") != std::string::npos)
                lines.push_back(text);
        return lines;
    }

    // Asks each command for its own state. getCommand() gives null for an id without a command and
    // the result isn't checked here, so call this after initialise().
    IdList enabledCommands() const
    {
        IdList ids;
        for (int value = 1; value <= num_production_items; ++value)
            if (m_handler->getCommand(static_cast<VxCommandIdentifier>(value))->isEnabled())
                ids.push_back(static_cast<VxCommandIdentifier>(value));
        return ids;
    }

    static IdList allProductionIds()
    {
        IdList ids;
        for (int value = 1; value <= num_production_items; ++value)
            ids.push_back(static_cast<VxCommandIdentifier>(value));
        return ids;
    }

    // Filters the ascending list and doesn't reorder it, so the result equals enabledCommands()
    // when exactly the given ids are disabled.
    static IdList allBut(std::initializer_list<VxCommandIdentifier> left)
    {
        IdList ids;
        for (auto id : allProductionIds())
            if (std::find(left.begin(), left.end(), id) == left.end())
                ids.push_back(id);
        return ids;
    }

    juce::ApplicationCommandManager& manager() { return m_handler->getCommandManager(); }

    bool pressKey(const juce::KeyPress& key)
    {
        // Goes straight to the manager's key mappings, without VxCommandKeyListener. The result is
        // true when an enabled command was found for the key and invoked.
        return manager().getKeyMappings()->keyPressed(key, &m_focus);
    }

    // Stands for the component that the key press came from, which JUCE's key handling takes as an
    // argument.
    juce::Component m_focus;
};

// One expected table entry. The text is UTF-8, and a keyCode of 0 means that the command has no
// key.
struct CommandRow
{
    VxCommandIdentifier id;
    const char* text;
    int keyCode;
    int modifiers;
};

// Plain ints, so that they can be combined with | in the tables and shifted into the packed key of
// a command.
const int ctrl = juce::ModifierKeys::ctrlModifier;
const int shift = juce::ModifierKeys::shiftModifier;
const int alt = juce::ModifierKeys::altModifier;
} // namespace

// Compares the built table with a full list of expectations, both as the command manager sees it
// and as the command objects hold it.
TEST_F(CommandHandlerTest, TheManagerLearnsEveryCommandWithItsTextKeyAndInitialState)
{
    using juce::KeyPress;
    // The bytes E2 80 A6 at the end of some texts are the UTF-8 form of the ellipsis character.
    const std::vector<CommandRow> rows{
        {ApplicationQuit, "Quit Quorvin", KeyPress::F4Key, alt},
        {ProjectNew, "New", 'n', ctrl},
        {ProjectOpen, "Open\xE2\x80\xA6", 'o', ctrl},
        {ProjectSave, "Save", 's', ctrl},
        {ProjectSaveAs, "Save As\xE2\x80\xA6", 's', ctrl | shift},
        {ProjectExport, "Export\xE2\x80\xA6", 'e', ctrl},
        {ProjectInfo, "Project Info\xE2\x80\xA6", 'i', ctrl},
        {ProjectGenerate, "Generate Groove", 'g', ctrl},
        {ProjectClear, "Clear Groove Data", 'g', ctrl | shift},
        {TracklistAddSide, "Add Side", 0, 0},
        {TracklistAddTracks, "Add Tracks\xE2\x80\xA6", 't', ctrl},
        {TracklistDeleteItems, "Delete\xE2\x80\xA6", KeyPress::deleteKey, ctrl},
        {TracklistEditTitle, "Edit Title\xE2\x80\xA6", 0, 0},
        {TracklistShowEffects, "Show Effects\xE2\x80\xA6", 'f', ctrl},
        {TracklistSelectAllTracks, "Select All Tracks", 'a', ctrl},
        {PresetLoad, "Load Preset", 0, 0},
        {PresetSave, "Save Preset\xE2\x80\xA6", 0, 0},
        {PresetDelete, "Delete Preset\xE2\x80\xA6", 0, 0},
        {PresetEdit, "Manage Presets\xE2\x80\xA6", 'm', ctrl},
        {ShowLayoutSettings, "Virtual Lathe Settings\xE2\x80\xA6", 'l', ctrl},
        {ShowAnalysisSettings, "Analysis Settings\xE2\x80\xA6", 'k', ctrl},
        {ShowApplicationSettings, "Preferences\xE2\x80\xA6", 'p', ctrl},
        {ShowGrooveStatistics, "TextIdEnumVxCommandIdentifierShowGrooveStatistics", 0, 0},
        {TransportTogglePlayback, "Play / Pause", KeyPress::spaceKey, 0},
        {TransportReturnToLastPlayPosition, "Return Playhead", KeyPress::returnKey, 0},
        {TransportSkipToNextTrack, "Next Track", KeyPress::rightKey, alt},
        {TransportSkipToPreviousTrack, "Previous Track", KeyPress::leftKey, alt},
        {TransportSkipToTimestamp, "Go to Timestamp\xE2\x80\xA6", 'j', ctrl},
        {TransportForward, "Forward", 0, 0},
        {TransportForward1smpl, "Forward 1 smpl", KeyPress::upKey, shift},
        {TransportForward10smpl, "Forward 10 smpl", KeyPress::upKey, 0},
        {TransportForwardOneRevolution, "Forward 1 revolution", KeyPress::upKey, alt},
        {TransportForward1ms, "Forward 1 ms", KeyPress::rightKey, ctrl | shift},
        {TransportForward10ms, "Forward 10 ms", KeyPress::rightKey, ctrl},
        {TransportForward100ms, "Forward 100 ms", KeyPress::rightKey, shift},
        {TransportForward1000ms, "Forward 1000 ms", KeyPress::rightKey, 0},
        {TransportRewind, "Rewind", 0, 0},
        {TransportRewind1smpl, "Rewind 1 smpl", KeyPress::downKey, shift},
        {TransportRewind10smpl, "Rewind 10 smpl", KeyPress::downKey, 0},
        {TransportRewindOneRevolution, "Rewind 1 revolution", KeyPress::downKey, alt},
        {TransportRewind1ms, "Rewind 1 ms", KeyPress::leftKey, ctrl | shift},
        {TransportRewind10ms, "Rewind 10 ms", KeyPress::leftKey, ctrl},
        {TransportRewind100ms, "Rewind 100 ms", KeyPress::leftKey, shift},
        {TransportRewind1000ms, "Rewind 1000 ms", KeyPress::leftKey, 0},
        {TransportPlayDigitalMaster, "Digital Master Playback", 'd', 0},
        {TransportPlayAnalogPreview, "Analog Groove Playback", 'a', 0},
        {WaveformZoomIn, "Waveform Zoom In", '+', ctrl},
        {WaveformZoomOut, "Waveform Zoom Out", '-', ctrl},
        {WaveformZoomFull, "Waveform Zoom Full", '\\', 0},
        {AnalysisShowGrooveWidth, "Groove Width", '2', 0},
        {AnalysisShowGrooveDepth, "Groove Depth", '3', 0},
        {AnalysisShowLand, "Land", '4', 0},
        {AnalysisShowStylusVelocity, "Stylus Velocity", '1', 0},
        {AnalysisShowGrooveView, "Groove Overview", 'g', 0},
        {AnalysisShowScopeView, "Microscope View", 'm', 0},
        {AnalysisToggleScopeZoom, "Microscope Toggle Zoom", 'z', 0},
        {AnalysisToggleScopeRuler, "Microscope Ruler", 'r', 0},
        {AnalysisCenterScopeRuler, "Center Ruler", 'c', 0},
        {AnalysisToggleScopeDetails, "Microscope Details", 'v', 0},
        {AnalysisToggleScopeLegend, "Microscope Legend", 'l', 0},
        {HelpShowHelp, "Show Offline Help", KeyPress::F1Key, 0},
        {HelpContactSupport, "Get Support", 0, 0},
        {HelpFeedback, "Send Feedback", 0, 0},
        {HelpWhatsNew, "What's New", 0, 0},
        {HelpAbout, "About Quorvin", 0, 0},
        {HelpShowAcknowledgements, "Acknowledgements", 0, 0},
    };
    // Guards the list itself: a row lost from it would otherwise leave a command unchecked without
    // a failure.
    ASSERT_EQ(rows.size(), 66u);
    initialise();

    juce::Array<juce::CommandID> offered;
    m_handler->getAllCommands(offered);
    ASSERT_EQ(offered.size(), 66);
    EXPECT_EQ(manager().getNumCommands(), 66);
    // Commands are offered in id order starting at 1, so index 0 holds id 1 and index 65 holds id
    // 66.
    for (int index = 0; index < 66; ++index)
        EXPECT_EQ(offered[index], index + 1);
    // The handler is the manager's first target and names no successor, so a command it doesn't
    // know isn't passed on from there.
    EXPECT_EQ(manager().getFirstCommandTarget(0), m_handler.get());
    EXPECT_EQ(m_handler->getNextCommandTarget(), nullptr);

    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.id);
        const auto* info = manager().getCommandForID(row.id);
        ASSERT_NE(info, nullptr);
        // JUCE's constructor from a plain char pointer expects ASCII, so texts with an ellipsis
        // need the explicit UTF-8 conversion.
        const auto text = juce::String::fromUTF8(row.text);
        EXPECT_EQ(info->shortName, text);
        EXPECT_EQ(info->description, text);
        EXPECT_EQ(info->categoryName, "Default");
        // Zero means neither disabled nor ticked, which is the state of a command straight after
        // the table is built.
        EXPECT_EQ(info->flags, 0);
        const auto keys = manager().getKeyMappings()->getKeyPressesAssignedToCommand(row.id);
        if (row.keyCode == 0)
            EXPECT_TRUE(keys.isEmpty());
        else
            EXPECT_THAT(std::vector<juce::KeyPress>(keys.begin(), keys.end()),
                        ElementsAre(juce::KeyPress(row.keyCode, juce::ModifierKeys(row.modifiers), 0)));
        // A command packs its key into 64 bits, modifiers above and key code below. For Save As,
        // Ctrl (2) and Shift (1) make 3 and 's' is 0x73, giving 0x300000073. The cast to 32 bits
        // keeps a negative key code from spreading its sign into the modifier half.
        const auto command = m_handler->getCommand(row.id);
        EXPECT_EQ(command->getKey(), (static_cast<std::uint64_t>(row.modifiers) << 32u) |
                                         static_cast<std::uint32_t>(row.keyCode));
        EXPECT_TRUE(m_handler->isCommandEnabled(row.id));
        EXPECT_FALSE(command->isTicked());
    }
    // The marker after the last production id and the test ids must not have become commands.
    EXPECT_EQ(manager().getCommandForID(END_PRODUCTION_MENU_ITEMS), nullptr);
    EXPECT_EQ(manager().getCommandForID(TestRaiseAssert), nullptr);
    EXPECT_THAT(reportedFailedChecks(m_log), IsEmpty());
}

// Covers the info the handler fills in for JUCE: state changes show up as flags, and an id without
// a command leaves the caller's structure as it was.
TEST_F(CommandHandlerTest, CommandInfoCarriesTheDisabledAndTickedFlagsAndLeavesUnknownIdsAlone)
{
    initialise();
    post<VxMessageChangeCommandEnabled>(HelpAbout, false);
    post<VxMessageChangeCommandTicked>(HelpAbout, true);
    post<VxMessageChangeCommandTicked>(HelpFeedback, true);
    // Posted changes take effect when the message loop delivers them, so reading the info before
    // this would show the initial flags.
    deliverPosted();

    juce::ApplicationCommandInfo info(HelpAbout);
    m_handler->getCommandInfo(HelpAbout, info);
    // Both flags are set together: a command can be ticked while it is disabled.
    EXPECT_EQ(info.flags, juce::ApplicationCommandInfo::isDisabled | juce::ApplicationCommandInfo::isTicked);
    juce::ApplicationCommandInfo feedback(HelpFeedback);
    m_handler->getCommandInfo(HelpFeedback, feedback);
    EXPECT_EQ(feedback.flags, juce::ApplicationCommandInfo::isTicked);

    // Given a name of its own so that the checks below can tell "left alone" from "filled with
    // defaults".
    juce::ApplicationCommandInfo unknown(TestStopTest);
    unknown.shortName = "untouched";
    m_handler->getCommandInfo(TestStopTest, unknown);
    EXPECT_EQ(unknown.shortName, "untouched");
    EXPECT_EQ(unknown.flags, 0);
    EXPECT_TRUE(unknown.defaultKeypresses.isEmpty());
}

// Runs a table of message sequences from the same starting state. A list message is worked through
// in order, its first list before its second, and ends at the first id that has no command;
// changes made up to that point remain.
TEST_F(CommandHandlerTest, StateMessagesChangeTheNamedCommandsAndStopAtTheFirstUnknownId)
{
    struct Case
    {
        const char* name;
        std::function<void()> send;
        // Expected result, not input: the commands that end up disabled while the rest are
        // enabled. The next field likewise names the ones that end up ticked.
        IdList enabledOff;
        IdList tickedOn;
    };
    const std::vector<Case> cases{
        {"35 off", [] { post<VxMessageChangeCommandEnabled>(ProjectSave, false); }, {ProjectSave}, {}},
        {"36 on", [] { post<VxMessageChangeCommandTicked>(AnalysisShowLand, true); }, {}, {AnalysisShowLand}},
        {"35 unknown",
         [] { post<VxMessageChangeCommandEnabled>(TestStopTest, false); }, {}, {}},
        {"37 on then off",
         [] {
             // Disabled first so that the first list of the next message has something to enable;
             // HelpAbout is therefore absent from the expected disabled ids.
             post<VxMessageChangeCommandEnabled>(HelpAbout, false);
             post<VxMessageChangeCommandsEnabled>(IdList{HelpAbout}, IdList{ProjectNew, ProjectOpen});
         },
         {ProjectNew, ProjectOpen}, {}},
        {"37 the same id on and off ends off",
         [] { post<VxMessageChangeCommandsEnabled>(IdList{ProjectNew}, IdList{ProjectNew}); }, {ProjectNew}, {}},
        {"37 rest after an unknown id skipped",
         [] {
             // TestRaiseAssert has no command, so ProjectNew is disabled before the stop and
             // ProjectOpen after it is never reached.
             post<VxMessageChangeCommandsEnabled>(IdList{}, IdList{ProjectNew, TestRaiseAssert, ProjectOpen});
         },
         {ProjectNew}, {}},
        {"37 unknown in the first list skips the second",
         [] { post<VxMessageChangeCommandsEnabled>(IdList{static_cast<VxCommandIdentifier>(80)}, IdList{HelpAbout}); },
         {}, {}},
        {"38 on then off",
         [] {
             // Traced through: the first message ticks Land and Width, the second ticks Depth and
             // unticks Land, which leaves Width and Depth.
             post<VxMessageChangeCommandsTicked>(IdList{AnalysisShowLand, AnalysisShowGrooveWidth}, IdList{});
             post<VxMessageChangeCommandsTicked>(IdList{AnalysisShowGrooveDepth}, IdList{AnalysisShowLand});
         },
         {}, {AnalysisShowGrooveWidth, AnalysisShowGrooveDepth}},
        {"38 rest after an unknown id skipped",
         [] {
             // The end marker stops the list, so Land is ticked and HelpAbout is not.
             post<VxMessageChangeCommandsTicked>(IdList{AnalysisShowLand, END_PRODUCTION_MENU_ITEMS, HelpAbout},
                                                  IdList{});
         },
         {}, {AnalysisShowLand}},
    };
    initialise();
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        // Each case starts with everything enabled and nothing ticked. The reset goes through the
        // same queue as the case's own messages and is delivered before them, so one
        // deliverPosted() serves both.
        post<VxMessageChangeCommandsEnabled>(allProductionIds(), IdList{});
        post<VxMessageChangeCommandsTicked>(IdList{}, allProductionIds());
        testCase.send();
        deliverPosted();

        // This local hides the fixture's ticked(), which is why the loop calls the method through
        // this.
        IdList ticked;
        for (auto id : allProductionIds())
            if (this->ticked(id))
                ticked.push_back(id);
        IdList expectedEnabled;
        for (auto id : allProductionIds())
            if (std::find(testCase.enabledOff.begin(), testCase.enabledOff.end(), id) == testCase.enabledOff.end())
                expectedEnabled.push_back(id);
        EXPECT_EQ(enabledCommands(), expectedEnabled);
        EXPECT_EQ(ticked, testCase.tickedOn);
    }
    // Messages that named unknown ids must not have added commands to the manager.
    EXPECT_EQ(m_handler->getCommandManager().getNumCommands(), 66);
}

// Follows the set a pause remembers: the commands enabled at that moment, whatever happens to them
// before the resume.
TEST_F(CommandHandlerTest, PauseDisablesTheEnabledCommandsOnceAndResumeEnablesExactlyThose)
{
    initialise();
    // With two commands disabled up front, the pause finds 64 enabled and remembers those.
    post<VxMessageChangeCommandsEnabled>(IdList{}, IdList{ProjectSave, ProjectExport});
    post<VxMessagePauseAllCommands>();
    post<VxMessageChangeCommandEnabled>(ProjectSave, true);   // enabled while paused: stays enabled
    post<VxMessageChangeCommandEnabled>(HelpAbout, false);    // paused, disabled meanwhile: resumed
    post<VxMessagePauseAllCommands>();                        // second pause does nothing
    deliverPosted();
    // ProjectSave is the one command enabled after the pause. Had the second pause acted, it would
    // be disabled too.
    EXPECT_EQ(enabledCommands(), IdList{ProjectSave});

    post<VxMessageResumeAllCommands>();
    deliverPosted();
    // The resume enables the 64 remembered commands, HelpAbout among them. ProjectSave is already
    // on, and ProjectExport was off before the pause and stays off.
    EXPECT_EQ(enabledCommands(), allBut({ProjectExport}));

    // A second resume has nothing left to enable.
    post<VxMessageChangeCommandEnabled>(HelpAbout, false);
    post<VxMessageResumeAllCommands>();
    deliverPosted();
    EXPECT_EQ(enabledCommands(), allBut({ProjectExport, HelpAbout}));
}

// Looks at a pause that has nothing to remember. It must not block a later pause from taking
// effect.
TEST_F(CommandHandlerTest, PauseWhileEverythingIsDisabledResumesNothing)
{
    initialise();
    // The steps up to deliverPosted() take effect in the order written, so the first pause meets a
    // table without an enabled command.
    m_handler->disableAllCommands();
    post<VxMessagePauseAllCommands>();
    post<VxMessageChangeCommandEnabled>(HelpAbout, true);
    post<VxMessagePauseAllCommands>();
    post<VxMessageChangeCommandEnabled>(HelpAbout, false);
    post<VxMessageResumeAllCommands>();
    deliverPosted();
    // The second pause found HelpAbout enabled and the paused list empty; its resume enables HelpAbout only.
    EXPECT_EQ(enabledCommands(), IdList{HelpAbout});

    // The earlier resume used up the remembered list. With everything disabled again, this pause
    // and resume must not bring HelpAbout back from it.
    post<VxMessageChangeCommandsEnabled>(IdList{}, IdList{HelpAbout});
    post<VxMessagePauseAllCommands>();
    post<VxMessageResumeAllCommands>();
    deliverPosted();
    EXPECT_THAT(enabledCommands(), IsEmpty());
}

// Disabling everything is separate from pausing: it changes the states but keeps the list that a
// resume works from.
TEST_F(CommandHandlerTest, DisableAllPostsOneQuietMessageAndLeavesAPauseInPlace)
{
    initialise();
    post<VxMessageChangeCommandEnabled>(ProjectSave, false);
    post<VxMessagePauseAllCommands>();
    deliverPosted();
    // The post() calls above may have logged their own lines, so the log is emptied before the
    // call whose silence is checked.
    m_log.clear();

    m_handler->disableAllCommands();
    EXPECT_TRUE(enabledCommands().empty()); // paused already
    deliverPosted();
    EXPECT_THAT(enabledCommands(), IsEmpty());
    EXPECT_FALSE(m_log.contains("Post async message"));

    post<VxMessageResumeAllCommands>();
    deliverPosted();
    // The resume restores the 65 commands that were enabled at the pause. ProjectSave was disabled
    // before it and stays so.
    EXPECT_EQ(enabledCommands(), allBut({ProjectSave}));
}

// Compares the ways to run a command. The manager and executeCommand() turn a disabled one down
// without a log line, while execute() on the command itself logs the attempt and still doesn't run
// the action.
TEST_F(CommandHandlerTest, OnlyEnabledCommandsRunAndOnlyExecuteOfADisabledOneLogsWithoutRunning)
{
    int saves = 0;
    int exports = 0;
    // Bound before initialise() so that the table is built with these counters as the actions of
    // the two commands.
    bindCounter(ProjectSave, makeCommandKey('s', CommandKeyCtrl), saves);
    bindCounter(ProjectExport, makeCommandKey('e', CommandKeyCtrl), exports);
    initialise();
    post<VxMessageChangeCommandEnabled>(ProjectSave, false);
    deliverPosted();
    m_log.clear();

    EXPECT_FALSE(manager().invokeDirectly(ProjectSave, false));
    EXPECT_FALSE(m_handler->executeCommand(ProjectSave));
    EXPECT_THAT(executingLines(), IsEmpty());
    // Calls the command object directly and so skips the handler's enabled check; the log line
    // appears, yet the counter below stays at 0.
    m_handler->getCommand(ProjectSave)->execute();
    EXPECT_THAT(executingLines(), ElementsAre(testing::EndsWith("Executing command ProjectSave")));
    EXPECT_EQ(saves, 0);

    m_log.clear();
    EXPECT_TRUE(manager().invokeDirectly(ProjectExport, false));
    EXPECT_TRUE(m_handler->executeCommand(ProjectExport));
    // One run through the manager and one through the handler, each with its own log line.
    EXPECT_EQ(exports, 2);
    EXPECT_THAT(executingLines(), ElementsAre(testing::EndsWith("Executing command ProjectExport"),
                                              testing::EndsWith("Executing command ProjectExport")));
}

// The result of perform() says whether the command was found and enabled, not whether its action
// succeeded.
TEST_F(CommandHandlerTest, PerformCountsACommandWhoseActionFailedAsPerformed)
{
    // An action that throws. The exception must not escape from perform(), or the test would end
    // there.
    m_handler->getCommandBuilder().addCommand(HelpFeedback, 0, [] { throw std::runtime_error("action failed"); });
    initialise();

    juce::ApplicationCommandTarget::InvocationInfo info(HelpFeedback);
    EXPECT_TRUE(m_handler->perform(info));
    // A failed action leaves the command enabled, so it can be tried again.
    EXPECT_TRUE(m_handler->isCommandEnabled(HelpFeedback));

    juce::ApplicationCommandTarget::InvocationInfo unknown(TestStopTest);
    // An id without a command gives false, which distinguishes it from the failed action above.
    EXPECT_FALSE(m_handler->perform(unknown));
}

// Each of the three lookups fails in its own way (null, false, false) and reports exactly one
// failed check, hence the three equal entries at the end.
TEST_F(CommandHandlerTest, IdsWithoutACommandAreReportedAndAnsweredEmpty)
{
    initialise();
    m_log.clear();
    EXPECT_EQ(m_handler->getCommand(END_PRODUCTION_MENU_ITEMS), nullptr);
    EXPECT_FALSE(m_handler->executeCommand(TestRaiseAssert));
    // Ids start at 1, so 0 lies just below the range while the other two ids lie above it.
    EXPECT_FALSE(m_handler->isCommandEnabled(static_cast<VxCommandIdentifier>(0)));
    EXPECT_THAT(reportedFailedChecks(m_log), ElementsAre("command && \"Shared pointer is empty\"",
                                                         "command && \"Shared pointer is empty\"",
                                                         "command && \"Shared pointer is empty\""));
}

// Uses two kinds of neighbouring keys: A with and without Ctrl, which must be kept apart, and one
// key held by two commands, where the first enabled one wins.
TEST_F(CommandHandlerTest, KeyPressesGoToTheFirstEnabledCommandWithExactlyThatKey)
{
    int selectAll = 0;
    int analogPreview = 0;
    int preferences = 0;
    int timestamp = 0;
    int zoomIn = 0;
    bindCounter(TracklistSelectAllTracks, makeCommandKey('a', CommandKeyCtrl), selectAll);
    bindCounter(TransportPlayAnalogPreview, makeCommandKey('a'), analogPreview);
    bindCounter(ShowApplicationSettings, makeCommandKey('p', CommandKeyCtrl), preferences);
    // Given the key of the preferences command on purpose, in place of its own Ctrl+J, to create a
    // conflict.
    bindCounter(TransportSkipToTimestamp, makeCommandKey('p', CommandKeyCtrl), timestamp);
    bindCounter(WaveformZoomIn, makeCommandKey('+', CommandKeyCtrl), zoomIn);
    initialise();
    const juce::ModifierKeys ctrlKey(juce::ModifierKeys::ctrlModifier);

    EXPECT_TRUE(pressKey(juce::KeyPress('a', ctrlKey, 0)));
    EXPECT_TRUE(pressKey(juce::KeyPress('a')));
    EXPECT_TRUE(pressKey(juce::KeyPress('a')));
    // Neither binding of A carries Alt, so this press finds no command and changes no counter.
    EXPECT_FALSE(pressKey(juce::KeyPress('a', juce::ModifierKeys(juce::ModifierKeys::altModifier), 0)));
    EXPECT_EQ(selectAll, 1);
    EXPECT_EQ(analogPreview, 2);

    EXPECT_TRUE(pressKey(juce::KeyPress('p', ctrlKey, 0)));
    EXPECT_EQ(preferences, 1);
    EXPECT_EQ(timestamp, 0);
    // With the first holder disabled, the same press moves on to the second one.
    post<VxMessageChangeCommandEnabled>(ShowApplicationSettings, false);
    deliverPosted();
    EXPECT_TRUE(pressKey(juce::KeyPress('p', ctrlKey, 0)));
    EXPECT_EQ(preferences, 1);
    EXPECT_EQ(timestamp, 1);
    post<VxMessageChangeCommandEnabled>(TransportSkipToTimestamp, false);
    deliverPosted();
    EXPECT_FALSE(pressKey(juce::KeyPress('p', ctrlKey, 0)));
    // The sum is still 2, one run of each, so the last press reached neither of the disabled
    // commands.
    EXPECT_EQ(preferences + timestamp, 2);

    // On a US keymap Ctrl++ arrives with Shift held; the mapping holds Ctrl with the + key.
    EXPECT_TRUE(manager().invokeDirectly(WaveformZoomIn, false));
    EXPECT_TRUE(pressKey(juce::KeyPress('+', ctrlKey, 0)));
    // One run from the direct call and one from the key.
    EXPECT_EQ(zoomIn, 2);
}

// Attaches a command to a button and checks both directions: a click runs the command, and state
// messages change the button.
TEST_F(CommandHandlerTest, AnAttachedButtonFollowsTheCommandStateAndTriggersIt)
{
    int zoomFull = 0;
    bindCounter(WaveformZoomFull, makeCommandKey('\\'), zoomFull);
    initialise();
    juce::TextButton button;
    m_handler->attachCommandToButton(button, WaveformZoomFull);

    EXPECT_EQ(button.getCommandID(), WaveformZoomFull);
    // The tooltip is the command's text followed by its key. A key described by one character is
    // written after "shortcut:"; a combination stands in the brackets as it is.
    EXPECT_EQ(button.getTooltip(), "Waveform Zoom Full [shortcut: '\\']");
    // triggerClick() doesn't click at once but posts the click, so the loop has to run until the
    // counter moves.
    button.triggerClick();
    ASSERT_TRUE(pumpUntil([&zoomFull] { return zoomFull == 1; }));

    post<VxMessageChangeCommandEnabled>(WaveformZoomFull, false);
    post<VxMessageChangeCommandTicked>(WaveformZoomFull, true);
    // The button learns of a state change through the message loop, possibly after the command
    // itself has changed, so this waits for the button and not just for the delivery. Ticked
    // appears as the toggle state.
    ASSERT_TRUE(pumpUntil([&button] { return !button.isEnabled() && button.getToggleState(); }));

    // Reverses both changes, to show that the button follows in each direction.
    post<VxMessageChangeCommandEnabled>(WaveformZoomFull, true);
    post<VxMessageChangeCommandTicked>(WaveformZoomFull, false);
    ASSERT_TRUE(pumpUntil([&button] { return button.isEnabled() && !button.getToggleState(); }));
}

// Reads what the handler logged during SetUp(), then tries run levels after Initializing.
TEST_F(CommandHandlerTest, InitializingLogsTheIdentifierListAndUnknownRunLevelsAreReported)
{
    const auto texts = m_log.texts();
    const auto heading = std::find_if(texts.begin(), texts.end(),
                                      [](const std::string& text) { return text == "VxCommandIdentifier list:"; });
    // Both assertions come before the dereference: the heading must be there, and a further text
    // must follow it.
    ASSERT_NE(heading, texts.end());
    ASSERT_NE(heading + 1, texts.end());
    const auto& list = *(heading + 1);
    // One line break per production id, which together with the missing end marker shows where the
    // list stops.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 66);
    // Names are padded to 45 columns: 15 letters and 30 spaces here, 33 and 12 in the next line,
    // 24 and 21 in the one after.
    EXPECT_NE(list.find("ApplicationQuit" + std::string(30, ' ') + " = 1\n"), std::string::npos);
    EXPECT_NE(list.find("TransportReturnToLastPlayPosition" + std::string(12, ' ') + " = 25\n"), std::string::npos);
    EXPECT_NE(list.find("HelpShowAcknowledgements" + std::string(21, ' ') + " = 66\n"), std::string::npos);
    EXPECT_EQ(list.find("END_PRODUCTION_MENU_ITEMS"), std::string::npos);

    m_log.clear();
    m_handler->setRunLevel(Interfaceable::Running);
    m_handler->setRunLevel(Interfaceable::Shutdown);
    // Running and Shutdown are accepted without a report; NotInitialized and the out-of-range 9
    // below each cause one.
    EXPECT_THAT(reportedFailedChecks(m_log), IsEmpty());
    m_handler->setRunLevel(Interfaceable::NotInitialized);
    m_handler->setRunLevel(static_cast<Interfaceable::RunLevel>(9));
    EXPECT_THAT(reportedFailedChecks(m_log),
                ElementsAre("!\"Not handled enum value.\"", "!\"Not handled enum value.\""));
}

namespace
{
// Every production command counts its runs; the table's keys reach them through the listener the main
// component hands its keys to.
class CommandKeysTest : public CommandHandlerTest
{
protected:
    void SetUp() override
    {
        // The base creates the handler whose builder receives the bindings below.
        CommandHandlerTest::SetUp();
        for (int value = 1; value <= num_production_items; ++value)
        {
            const auto id = static_cast<VxCommandIdentifier>(value);
            // Binds each command with its own default key, so the actions change but the key table
            // under test doesn't. The counter's position in the array is the id.
            bindCounter(id, VxCommands::getDefaultKey(id), m_runs[static_cast<std::size_t>(value)]);
        }
        initialise();
        // Created last, since the mappings belong to the manager of the handler that was set up
        // just above.
        m_keys.emplace(*manager().getKeyMappings());
    }

    // The commands that ran since the last call.
    IdList ranCommands()
    {
        IdList ran;
        // Reads and zeroes each counter in one step, which is what makes the next call start
        // afresh. A command that ran twice is still listed once.
        for (int value = 1; value <= num_production_items; ++value)
            if (std::exchange(m_runs[static_cast<std::size_t>(value)], 0) > 0)
                ran.push_back(static_cast<VxCommandIdentifier>(value));
        return ran;
    }

    // One element longer than the number of commands because ids start at 1; element 0 stays
    // unused.
    std::array<int, num_production_items + 1> m_runs{};
    std::optional<VxCommandKeyListener> m_keys;
};
} // namespace

// First collects the keys in the mappings and compares them in pairs, then presses each through
// the listener.
TEST_F(CommandKeysTest, NoTwoCommandsShareAKeyAndEveryListedKeyReachesItsCommand)
{
    std::vector<std::pair<juce::KeyPress, VxCommandIdentifier>> listed;
    for (int value = 1; value <= num_production_items; ++value)
    {
        const auto id = static_cast<VxCommandIdentifier>(value);
        for (const auto& key : manager().getKeyMappings()->getKeyPressesAssignedToCommand(id))
        {
            // Each key is compared with those collected before it, so a pair is looked at once.
            // The expectation doesn't stop the loop, so several clashes are reported in one run.
            for (const auto& [other, otherId] : listed)
                EXPECT_FALSE(other == key) << key.getTextDescription() << " is listed for "
                                           << getEnumValueName(otherId) << " and " << getEnumValueName(id);
            listed.emplace_back(key, id);
        }
    }
    // 13 of the 66 commands have no key, which leaves 53 with one key each.
    EXPECT_EQ(listed.size(), 53u);

    for (const auto& [key, id] : listed)
    {
        SCOPED_TRACE(key.getTextDescription().toStdString());
        EXPECT_TRUE(m_keys->keyPressed(key, &m_focus));
        // Exactly this command may have run; reading the list also clears the counters for the
        // next key.
        EXPECT_THAT(ranCommands(), ElementsAre(id));
    }
    EXPECT_EQ(manager().getKeyMappings()->findCommandForKeyPress(juce::KeyPress('p', juce::ModifierKeys(ctrl), 0)),
              ShowApplicationSettings);
}

// The keyboard gives Ctrl++ as Ctrl with Shift and "+" (main keyboard), Ctrl and "+" (keypad) or Ctrl and "="
// (the key without Shift): each zooms in, while the menu and the button's tooltip name Ctrl++ alone.
TEST_F(CommandKeysTest, CtrlPlusZoomsInInEveryFormTheKeyboardGivesIt)
{
    // One press as JUCE would deliver it: key code, modifiers and typed character, with the
    // outcome expected of it.
    struct KeyCase
    {
        int keyCode;
        int modifiers;
        juce::juce_wchar character;
        bool zoomsIn;
    };
    // The last three must be turned down: "+" with Shift but no Ctrl, "=" alone, and Ctrl with
    // Shift where the key code is still "=".
    const KeyCase cases[] = {
        {'+', ctrl | shift, '+', true}, {'+', ctrl, '+', true}, {'=', ctrl, '=', true},
        {'+', shift, '+', false},       {'=', 0, '=', false},   {'=', ctrl | shift, '+', false},
    };
    for (const auto& key : cases)
    {
        const juce::KeyPress press(key.keyCode, juce::ModifierKeys(key.modifiers), key.character);
        SCOPED_TRACE(press.getTextDescription().toStdString());
        // The listener's answer must agree with what ran, so a press that it doesn't use is left
        // for others to handle.
        EXPECT_EQ(m_keys->keyPressed(press, &m_focus), key.zoomsIn);
        EXPECT_EQ(ranCommands(), key.zoomsIn ? IdList{WaveformZoomIn} : IdList{});
    }
    // The additional forms are accepted without being added to the mappings, which still hold a
    // single key. The tooltip below is short for the same reason.
    const auto listed = manager().getKeyMappings()->getKeyPressesAssignedToCommand(WaveformZoomIn);
    EXPECT_THAT(std::vector<juce::KeyPress>(listed.begin(), listed.end()),
                ElementsAre(juce::KeyPress('+', juce::ModifierKeys(ctrl), 0)));
    juce::TextButton button;
    m_handler->attachCommandToButton(button, WaveformZoomIn);
    EXPECT_EQ(button.getTooltip(), "Waveform Zoom In [ctrl + +]");
}

// The same keys typed on the X server's keyboard, as a user types them, into a window that hands its keys on.
TEST_F(CommandKeysTest, KeysTypedOnTheKeyboardReachTheirCommands)
{
    // Both scopes are declared ahead of the window, so they are still in force when it is
    // destroyed.
    const Quorvin::Test::StandaloneApplicationScope standalone;
    const Quorvin::Test::QuietX11Errors quietX11Errors;
    juce::Component window;
    window.setWantsKeyboardFocus(true);
    // The window has no key handling of its own in this test; it passes its presses to the
    // listener under test.
    window.addKeyListener(&*m_keys);
    window.setBounds(100, 100, 200, 150);
    window.addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
    window.setVisible(true);
    // The native window must exist and be visible before its handle is read and before it can be
    // given the focus.
    ASSERT_TRUE(pumpUntil([&window] { return window.isShowing() && window.getPeer() != nullptr; }));
    // On X11 the handle is the window's number, and xdotool takes it as decimal text. Its --sync
    // option waits for the focus to arrive before the keys are typed.
    const auto id = std::to_string(reinterpret_cast<std::uintptr_t>(window.getWindowHandle()));

    // The names on the left are xdotool's key names; KP_Add is the plus key of the keypad.
    const std::pair<const char*, VxCommandIdentifier> typed[] = {
        {"ctrl+plus", WaveformZoomIn},           {"ctrl+KP_Add", WaveformZoomIn}, {"ctrl+equal", WaveformZoomIn},
        {"ctrl+minus", WaveformZoomOut},         {"ctrl+p", ShowApplicationSettings},
        {"ctrl+j", TransportSkipToTimestamp},
    };
    for (const auto& [key, command] : typed)
    {
        SCOPED_TRACE(key);
        // A tap of Ctrl first: a release JUCE missed would leave it taking Ctrl for held.
        ASSERT_EQ(Quorvin::Test::runTool({"xdotool", "windowfocus", "--sync", id, "key", "ctrl", key}).exitCode, 0);
        // Kept outside the condition because ranCommands() clears the counters as it reads them.
        // The condition stores the first non-empty result here, and asking again after the wait
        // would find nothing.
        IdList ran;
        EXPECT_TRUE(pumpUntil([&] { return !(ran = ranCommands()).empty(); }, std::chrono::seconds(20)));
        EXPECT_THAT(ran, ElementsAre(command));
    }
    window.removeFromDesktop();
}
