/*
 * Checks which command messages VxCommandStateSender posts and what they do to the enabled and
 * ticked states of the commands. A test sets project flags or picks a selection, calls a sender,
 * then runs deliverPosted(), because nothing changes until the posted messages are delivered. The
 * results are read in three places: the recorder holds the messages in order, the fixture answers
 * for the command handler, and the framework's command manager is asked separately. The helpers at
 * the top compute the expected lists independently of the sender, from the same two flags.
 * Recorder and log are cleared between the cases of a loop, so each case sees just its own
 * traffic.
 */
#include "CommandHandlerFixture.h"

#include "Components/ProjectHandling/VxProjectState.h"
#include "Components/ProjectHandling/VxProjectStateFlag.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Source/Components/ProjectData/Typewrapper/ScopedItemGroupHandler.h"
#include "UserInterface/Command/VxCommandStateSender.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Inside the namespace of the commands, so that their names read plainly.
namespace VX::UI
{
namespace
{
using testing::ElementsAreArray;
namespace Flag = VX::ProjectHandling::VxProjectStateFlag;
using IdList = std::vector<VxCommandIdentifier>;
using LoudSenderTestMessage = VxMessageEmpty<VxMessageId::UnitTestId4, 0>;

// The command messages in delivery order, each as a short text: "36(45,1)" for one command and a flag,
// "38[50|53,51,52]" for a switch-on list and a switch-off list. It hears each message after the command
// handler, as the menu bar does.
class CommandMessageRecorder
{
public:
    CommandMessageRecorder()
    {
        VxMessageHandler::registerMessageCallback(this, &CommandMessageRecorder::onEnabled);
        VxMessageHandler::registerMessageCallback(this, &CommandMessageRecorder::onTicked);
        VxMessageHandler::registerMessageCallback(this, &CommandMessageRecorder::onListEnabled);
        VxMessageHandler::registerMessageCallback(this, &CommandMessageRecorder::onListTicked);
    }
    // The callbacks were registered with this object's address, so they must be withdrawn before
    // it goes, or a later delivery would call into a dead object.
    ~CommandMessageRecorder() { VxMessageHandler::unregisterReceiver(this); }

    // Registration is tied to the address, so a copy would hear nothing itself.
    CommandMessageRecorder(const CommandMessageRecorder&) = delete;
    CommandMessageRecorder& operator=(const CommandMessageRecorder&) = delete;

    // The numbers handed on by these four callbacks are the prefixes of the recorded texts: 35 and
    // 36 for enabling and ticking one command, 37 and 38 for the same with lists. The expected
    // texts in the tests rely on them.
    void onEnabled(const VxMessageChangeCommandEnabled& message) { addSingle(35, message.getPayload()); }
    void onTicked(const VxMessageChangeCommandTicked& message) { addSingle(36, message.getPayload()); }
    void onListEnabled(const VxMessageChangeCommandsEnabled& message) { addList(37, message.getPayload()); }
    void onListTicked(const VxMessageChangeCommandsTicked& message) { addList(38, message.getPayload()); }

    std::vector<std::string> m_messages;
    // Holds the payloads of enabling and ticking lists alike, so a size of one also proves that no
    // list of the other kind arrived.
    std::vector<VxMessagePayloadCommandIdAndBoolList> m_lists;

private:
    void addSingle(int messageId, const VxMessagePayloadCommandIdAndBool& payload)
    {
        m_messages.push_back(std::to_string(messageId) + "(" +
                             std::to_string(static_cast<int>(payload.getParameter<0>())) + "," +
                             (payload.getParameter<1>() ? "1" : "0") + ")");
    }

    void addList(int messageId, const VxMessagePayloadCommandIdAndBoolList& payload)
    {
        // Keeps a copy, so that a test can compare the lists after the delivery is over.
        m_lists.push_back(payload);
        m_messages.push_back(std::to_string(messageId) + "[" + joined(payload.m_switch_on) + "|" +
                             joined(payload.m_switch_off) + "]");
    }

    static std::string joined(const IdList& ids)
    {
        // The comma goes in front of each id but the first, so 53, 51, 52 gives "53,51,52" and an
        // empty list gives an empty text.
        std::string text;
        for (auto id : ids)
            text += (text.empty() ? "" : ",") + std::to_string(static_cast<int>(id));
        return text;
    }
};

// Both ends are included: idRange(2, 9) gives eight ids. A first value above the last gives an
// empty list.
IdList idRange(int first, int last)
{
    IdList ids;
    for (int value = first; value <= last; ++value)
        ids.push_back(static_cast<VxCommandIdentifier>(value));
    return ids;
}

bool isOneOf(VxCommandIdentifier id, const IdList& ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The production commands the disc-layout message names, in the order it names them.
IdList discLayoutOrder()
{
    // The order matters, since the test compares whole vectors with the payload. A command moved
    // in the sender's list must be moved here too.
    IdList order{ApplicationQuit, ShowApplicationSettings, ShowLayoutSettings, ShowAnalysisSettings};
    for (auto id : idRange(2, 9))
        order.push_back(id);
    for (auto id : {PresetSave, PresetEdit, PresetDelete, TransportTogglePlayback, TransportReturnToLastPlayPosition,
                    TransportPlayDigitalMaster, TransportPlayAnalogPreview, TransportSkipToNextTrack,
                    TransportSkipToPreviousTrack})
        order.push_back(id);
    for (auto id : idRange(29, 32))
        order.push_back(id);
    for (auto id : idRange(37, 44))
        order.push_back(id);
    // These ids are deliberately not ascending; 53 stands before 50, 51 and 52, as it also does in
    // the switch-off lists of the parameter selections.
    for (auto id : {36, 35, 34, 33, 28, 47, 48, 49, 53, 50, 51, 52})
        order.push_back(static_cast<VxCommandIdentifier>(id));
    for (auto id : idRange(54, 66))
        order.push_back(id);
    return order;
}

// Which of the named commands the project state flags enable.
bool enabledInDiscLayout(VxCommandIdentifier id, bool hasTrackData, bool hasAnalysisData)
{
    // Tested before the ranges below, so that these two stay off whichever range their ids fall
    // in.
    if (id == TransportPlayDigitalMaster || id == TransportPlayAnalogPreview)
        return false;
    if (id == ProjectGenerate || (id >= TransportTogglePlayback && id <= WaveformZoomFull))
        return hasTrackData;
    // The range covers ids 50 to 60, eleven commands; with export and clear that makes the 13 that
    // depend on analysis data.
    if (id == ProjectExport || id == ProjectClear || (id >= AnalysisShowGrooveWidth && id <= AnalysisToggleScopeLegend))
        return hasAnalysisData;
    return true;
}

// Together with the 58 ids of discLayoutOrder() these eight make 66. A command newly added to the
// message has to leave this list and join that one.
const IdList unnamedInDiscLayout{TracklistAddSide,     TracklistAddTracks,       TracklistDeleteItems,
                                 TracklistEditTitle,   TracklistShowEffects,     TracklistSelectAllTracks,
                                 PresetLoad,           ShowGrooveStatistics};
const IdList analysisParameters{AnalysisShowGrooveWidth, AnalysisShowGrooveDepth, AnalysisShowLand,
                                AnalysisShowStylusVelocity};
const IdList scopeCommands = idRange(AnalysisToggleScopeZoom, AnalysisToggleScopeLegend);

// Adds a project state, a sender reading it and a recorder to the command handler fixture, and
// binds ProjectGenerate to a counter so that tests can see whether it really ran.
class CommandStateSenderTest : public Quorvin::Test::CommandHandlerFixture
{
protected:
    void SetUp() override
    {
        CommandHandlerFixture::SetUp();
        m_state = std::make_unique<VX::ProjectHandling::VxProjectState>();
        m_sender = std::make_unique<VxCommandStateSender>(*m_state);
        m_recorder = std::make_unique<CommandMessageRecorder>();
        bindCounter(ProjectGenerate, makeCommandKey('g', CommandKeyCtrl), m_generated);
        initialise();
    }

    void TearDown() override
    {
        // Undoes SetUp() in reverse: the recorder unregisters first, and the sender goes before
        // the state it was built on.
        m_recorder.reset();
        m_sender.reset();
        m_state.reset();
        CommandHandlerFixture::TearDown();
    }

    void setFlags(bool hasTrackData, bool hasAnalysisData)
    {
        // Clearing first makes each call replace the earlier flags instead of adding to them, so a
        // case cannot inherit a flag from the one before.
        m_state->resetFlags();
        if (hasTrackData)
            m_state->addFlag(Flag::HasTrackData);
        if (hasAnalysisData)
            m_state->addFlag(Flag::HasAnalysisData);
    }

    IdList enabledCommands() const
    {
        // Filled in ascending id order, the same way the expected list is built, so the two can be
        // compared directly.
        IdList ids;
        for (auto id : idRange(1, num_production_items))
            if (enabled(id))
                ids.push_back(id);
        return ids;
    }

    IdList tickedAmong(const IdList& ids) const
    {
        // Keeps the order of the given ids. Comparing the result with a list of one therefore
        // shows both that this command is ticked and that the others asked about are not.
        IdList result;
        for (auto id : ids)
            if (ticked(id))
                result.push_back(id);
        return result;
    }

    // The active and ticked states as the framework's command manager reports them to menus and buttons.
    juce::ApplicationCommandInfo managerInfo(VxCommandIdentifier id)
    {
        juce::ApplicationCommandInfo info(id);
        // The manager fills info through the reference and returns null if no target takes the
        // command. EXPECT is used because a fatal ASSERT cannot stand in a function that returns a
        // value.
        EXPECT_NE(m_handler->getCommandManager().getTargetForCommand(id, info), nullptr);
        return info;
    }

    Quorvin::Test::ScopedItemGroupHandler m_item_groups;
    // Declared before the sender, so that it is also destroyed after it.
    std::unique_ptr<VX::ProjectHandling::VxProjectState> m_state;
    std::unique_ptr<VxCommandStateSender> m_sender;
    std::unique_ptr<CommandMessageRecorder> m_recorder;
    int m_generated = 0;
};

struct FlagCase
{
    bool hasTrackData;
    bool hasAnalysisData;
    // The expected toString() of the payload, used as the trace label of the case as well.
    const char* payloadText;
};
} // namespace

TEST_F(CommandStateSenderTest, DiscLayoutSendsOneQuietListOfTheFlagDependentStatesAndLeavesTheOthersAlone)
{
    // Of the 58 commands 18 are on regardless of the flags, 25 need track data, 13 need analysis
    // data and 2 are always off. Track data alone thus gives 18 + 25 = 43 on and 13 + 2 = 15 off.
    const std::vector<FlagCase> cases{
        {true, true, "Num Cmds Enabled:56, Num Cmds Disabled:2"},
        {false, true, "Num Cmds Enabled:31, Num Cmds Disabled:27"},
        {true, false, "Num Cmds Enabled:43, Num Cmds Disabled:15"},
        {false, false, "Num Cmds Enabled:18, Num Cmds Disabled:40"},
    };
    // Three of the commands the message does not name are on, the other five off, before it arrives.
    const IdList unnamedOn{TracklistAddTracks, TracklistEditTitle, ShowGrooveStatistics};
    const auto order = discLayoutOrder();
    // 4 + 8 + 9 + 4 + 8 + 12 + 13 = 58, the sum of the enabled and disabled counts in each case
    // above.
    ASSERT_EQ(order.size(), 58u);

    for (const auto& flagCase : cases)
    {
        SCOPED_TRACE(flagCase.payloadText);
        m_handler->disableAllCommands();
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageChangeCommandsEnabled>(
            unnamedOn, IdList{}));
        deliverPosted();
        // The preparing message was recorded too; left in place, it would make the size check
        // below find two lists.
        m_recorder->m_lists.clear();
        m_log.clear();

        setFlags(flagCase.hasTrackData, flagCase.hasAnalysisData);
        m_sender->sendDiscLayoutCommandStates();
        // The flags are read when the message is made, not when it is delivered.
        setFlags(!flagCase.hasTrackData, !flagCase.hasAnalysisData);
        deliverPosted();

        IdList expectedOn;
        IdList expectedOff;
        for (auto id : order)
            (enabledInDiscLayout(id, flagCase.hasTrackData, flagCase.hasAnalysisData) ? expectedOn : expectedOff)
                .push_back(id);
        // Must be fatal, because front() on an empty vector is undefined.
        ASSERT_EQ(m_recorder->m_lists.size(), 1u);
        const auto& payload = m_recorder->m_lists.front();
        EXPECT_EQ(payload.m_switch_on, expectedOn);
        EXPECT_EQ(payload.m_switch_off, expectedOff);
        EXPECT_EQ(payload.toString(), flagCase.payloadText);
        EXPECT_FALSE(m_log.contains("Post async message"));

        // The unnamed commands must still be as the preparation left them, three on and five off,
        // while the named ones follow the flags.
        IdList expectedEnabled;
        for (auto id : idRange(1, num_production_items))
            if (isOneOf(id, unnamedInDiscLayout) ? isOneOf(id, unnamedOn)
                                                  : enabledInDiscLayout(id, flagCase.hasTrackData,
                                                                        flagCase.hasAnalysisData))
                expectedEnabled.push_back(id);
        EXPECT_EQ(enabledCommands(), expectedEnabled);
        // Masks out the one bit of interest, so other flags such as the tick cannot disturb the
        // comparison.
        EXPECT_EQ(managerInfo(ProjectGenerate).flags & juce::ApplicationCommandInfo::isDisabled,
                  flagCase.hasTrackData ? 0 : juce::ApplicationCommandInfo::isDisabled);
    }

    // The capture does see the trace line of a message that is not quiet.
    VxMessageHandler::postMessageAsync(new LoudSenderTestMessage());
    EXPECT_TRUE(m_log.contains("Post async message "));
    // Delivers the loud message as well, so that it does not stay queued past the test.
    deliverPosted();
}

TEST_F(CommandStateSenderTest, ACommandTheDiscLayoutStatesDisableDoesNotRunUntilTheyEnableIt)
{
    // Analysis data alone is set, which shows that ProjectGenerate depends on track data and not
    // on just any flag.
    setFlags(false, true);
    m_sender->sendDiscLayoutCommandStates();
    deliverPosted();
    EXPECT_FALSE(m_handler->executeCommand(ProjectGenerate));
    // The second route to the command, past the handler's own executeCommand(). The false asks for
    // a synchronous call, so the counter can be checked straight away.
    EXPECT_FALSE(m_handler->getCommandManager().invokeDirectly(ProjectGenerate, false));
    EXPECT_EQ(m_generated, 0);

    setFlags(true, false);
    m_sender->sendDiscLayoutCommandStates();
    deliverPosted();
    EXPECT_TRUE(m_handler->executeCommand(ProjectGenerate));
    EXPECT_TRUE(m_handler->getCommandManager().invokeDirectly(ProjectGenerate, false));
    // One run from each of the two routes; the refused attempts before added nothing.
    EXPECT_EQ(m_generated, 2);
}

struct SelectionCase
{
    const char* name;
    // A plain function pointer is enough because the selection senders are static; they need no
    // project state, unlike sendDiscLayoutCommandStates().
    void (*send)();
    std::vector<std::string> messages;
};

TEST_F(CommandStateSenderTest, EachSelectionSenderPostsItsQuietMessagesInOrder)
{
    // Scope view, for example, first enables 56 to 60 one by one, then unticks 54 and ticks 55.
    // Groove depth sends a single list that ticks 51 and unticks the other three parameters, 53
    // first.
    const std::vector<SelectionCase> cases{
        {"digital master", &VxCommandStateSender::sendDigitalMasterSelected, {"36(45,1)", "36(46,0)"}},
        {"analog preview", &VxCommandStateSender::sendAnalogPreviewSelected, {"36(45,0)", "36(46,1)"}},
        {"scope view",
         &VxCommandStateSender::sendScopeViewSelected,
         {"35(56,1)", "35(57,1)", "35(58,1)", "35(59,1)", "35(60,1)", "36(54,0)", "36(55,1)"}},
        {"groove view",
         &VxCommandStateSender::sendGrooveViewSelected,
         {"35(56,0)", "35(57,0)", "35(58,0)", "35(59,0)", "35(60,0)", "36(54,1)", "36(55,0)"}},
        {"groove width", &VxCommandStateSender::sendGrooveWidthSelected, {"38[50|53,51,52]"}},
        {"groove depth", &VxCommandStateSender::sendGrooveDepthSelected, {"38[51|53,50,52]"}},
        {"land", &VxCommandStateSender::sendLandSelected, {"38[52|53,50,51]"}},
        {"stylus velocity", &VxCommandStateSender::sendStylusVelocitySelected, {"38[53|50,51,52]"}},
    };
    for (const auto& selection : cases)
    {
        SCOPED_TRACE(selection.name);
        m_recorder->m_messages.clear();
        m_log.clear();
        selection.send();
        EXPECT_TRUE(m_recorder->m_messages.empty()) << "posted, not delivered on the spot";
        deliverPosted();
        EXPECT_THAT(m_recorder->m_messages, ElementsAreArray(selection.messages));
        EXPECT_FALSE(m_log.contains("Post async message"));
    }
}

TEST_F(CommandStateSenderTest, TheTicksAndTheScopeCommandsFollowTheLatestSelection)
{
    VxCommandStateSender::sendStylusVelocitySelected();
    deliverPosted();
    EXPECT_EQ(tickedAmong(analysisParameters), IdList{AnalysisShowStylusVelocity});
    // Each choice differs from the one before it, starting from the stylus velocity ticked above,
    // so every step has to move the tick and clear the old one.
    const std::vector<std::pair<void (*)(), VxCommandIdentifier>> parameterChoices{
        {&VxCommandStateSender::sendGrooveWidthSelected, AnalysisShowGrooveWidth},
        {&VxCommandStateSender::sendLandSelected, AnalysisShowLand},
        {&VxCommandStateSender::sendGrooveDepthSelected, AnalysisShowGrooveDepth},
        {&VxCommandStateSender::sendStylusVelocitySelected, AnalysisShowStylusVelocity},
    };
    for (const auto& [send, chosen] : parameterChoices)
    {
        send();
        deliverPosted();
        EXPECT_EQ(tickedAmong(analysisParameters), IdList{chosen});
        EXPECT_TRUE(managerInfo(chosen).flags & juce::ApplicationCommandInfo::isTicked);
    }

    // Entering the disc layout with analysis data enables the scope commands, also while the groove view shows.
    setFlags(true, true);
    // The order of these two calls decides the result: the groove view switches 56 to 60 off, and
    // the disc layout list, delivered after it, switches them on again.
    VxCommandStateSender::sendGrooveViewSelected();
    m_sender->sendDiscLayoutCommandStates();
    deliverPosted();
    EXPECT_EQ(tickedAmong({AnalysisShowGrooveView, AnalysisShowScopeView}), IdList{AnalysisShowGrooveView});
    // The scope commands are enabled here but not ticked; the two states are kept apart.
    EXPECT_EQ(tickedAmong(scopeCommands), IdList{});
    for (auto id : scopeCommands)
        EXPECT_TRUE(enabled(id)) << id;

    VxCommandStateSender::sendScopeViewSelected();
    VxCommandStateSender::sendAnalogPreviewSelected();
    deliverPosted();
    EXPECT_EQ(tickedAmong({AnalysisShowGrooveView, AnalysisShowScopeView}), IdList{AnalysisShowScopeView});
    EXPECT_EQ(tickedAmong({TransportPlayDigitalMaster, TransportPlayAnalogPreview}), IdList{TransportPlayAnalogPreview});
    for (auto id : scopeCommands)
        EXPECT_TRUE(enabled(id)) << id;

    // Without analysis data the entry is followed by the groove view and the digital master.
    setFlags(true, false);
    // Both this list and the groove view message after it switch the scope commands off, so here
    // their order does not affect the outcome.
    m_sender->sendDiscLayoutCommandStates();
    VxCommandStateSender::sendGrooveViewSelected();
    VxCommandStateSender::sendDigitalMasterSelected();
    deliverPosted();
    for (auto id : scopeCommands)
    {
        EXPECT_FALSE(enabled(id)) << id;
        EXPECT_TRUE(managerInfo(id).flags & juce::ApplicationCommandInfo::isDisabled) << id;
    }
    EXPECT_EQ(tickedAmong({AnalysisShowGrooveView, AnalysisShowScopeView}), IdList{AnalysisShowGrooveView});
    EXPECT_EQ(tickedAmong({TransportPlayDigitalMaster, TransportPlayAnalogPreview}), IdList{TransportPlayDigitalMaster});
    // The digital master is ticked and still disabled: a selection sender sets only the ticks of
    // the two play commands, and the disc layout list keeps both off whatever the flags are.
    EXPECT_FALSE(enabled(TransportPlayDigitalMaster));
    EXPECT_FALSE(enabled(TransportPlayAnalogPreview));
}
} // namespace VX::UI
