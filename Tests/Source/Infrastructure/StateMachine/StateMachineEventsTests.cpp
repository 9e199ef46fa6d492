/*
 * Fixes the observable behaviour of state machine events: their names, ids and text forms, the
 * data they keep, and how they travel as messages. Most of the tests build events directly and
 * need no message loop. The sending test uses the message handler fixture: a receiver registers a
 * callback, two events are sent, and the loop is pumped until both have arrived. Expected texts
 * are written out as literals, so a change to a name table or a toString() has to be repeated
 * here.
 */
#include "Source/Infrastructure/Messaging/MessageHandlerFixture.h"

#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Infrastructure/StateMachine/VxEventHolder.h"
#include "Infrastructure/StateMachine/VxEventParameterTemplate.h"
#include "Infrastructure/StateMachine/VxStateMachineEventSending.h"
#include "Infrastructure/StateMachine/VxStateMachineEvents.h"

#include <gmock/gmock.h>

#include <future>
#include <limits>
#include <thread>

using namespace VX::StateMachine;
using StateMachineClient::EventId;
using StateMachineClient::StateId;
using Source = VxEventGenerateGroove::SourceOfGenerateGroove;
using VX::Threading::SynchronizationId;

namespace
{
// Lets the rows below write tracks as nested braces. Each inner pair is side, then track: {2, -1}
// appears in the text as "Side/Track:2/-1".
VxSideTrackIndexList trackList(std::initializer_list<VxSideTrackIndex> tracks)
{
    return VxSideTrackIndexList(tracks);
}

// Joins the names into one string, so that a missing, added or shifted name shows up in a single
// comparison.
std::string allEventNames()
{
    std::string names;
    // Runs from Invalid at -2 to NumElements at 20, which makes 23 names with a comma after each
    // but the last.
    for (int id = -2; id <= 20; ++id)
        names.append(StateMachineClient::getEventNameText(id)).append(id < 20 ? "," : "");
    return names;
}
} // namespace

TEST(StateMachineEvents, NameTablesAndTheirBracketedForms)
{
    // Includes numbers outside the table on both sides: -2 and 7 have an empty bare name, yet the
    // bracketed form still has its brackets.
    const std::vector<std::tuple<int, std::string, std::string>> states = {
        {-2, "", "[]"}, {-1, "Invalid", "[Invalid]"}, {0, "DiscLayout", "[DiscLayout]"},
        {3, "TracksProcessing", "[TracksProcessing]"}, {4, "NumElements", "[NumElements]"}, {7, "", "[]"}};
    for (const auto& [id, bare, bracketed] : states)
    {
        EXPECT_EQ(StateMachineClient::getStateNameText(static_cast<StateId>(id)), bare) << id;
        EXPECT_EQ(StateMachineClient::getStateName(static_cast<StateId>(id)), bracketed) << id;
    }

    // The numbering differs from that of the states: Invalid is -1 there but -2 here, where -1
    // belongs to SetInitalState.
    const std::vector<std::tuple<int, std::string>> events = {
        {-3, "<>"}, {-2, "<Invalid>"}, {-1, "<SetInitalState>"}, {20, "<NumElements>"}, {21, "<>"}};
    for (const auto& [id, bracketed] : events)
    {
        // The overloads for a plain number and for the enumeration must agree, also for numbers
        // without a name.
        EXPECT_EQ(StateMachineClient::getEventName(id), bracketed) << id;
        EXPECT_EQ(StateMachineClient::getEventName(static_cast<EventId>(id)), bracketed) << id;
    }
    EXPECT_EQ(allEventNames(),
              "Invalid,SetInitalState,SwitchCurrentSide,SwitchCurrentTrackListSelection,AddTracks,AddSide,"
              "RemoveSides,RemoveTracks,MoveTracks,TracksProcessingDidFinish,TracksProcessingDidCancel,NewProject,"
              "LoadProject,SaveProject,ExportProject,ProjectProcessingDidFinish,ProjectProcessingDidCancel,"
              "GenerateGroove,ClearGroove,CancelGrooveProcessing,GrooveProcessingDidFinish,"
              "GrooveProcessingDidCancel,NumElements");
}

TEST(StateMachineEvents, EveryEventClassHasItsIdAndItsTextForm)
{
    const juce::File first("/music/a.wav");
    const juce::File second("/music/b c.flac");
    struct Case
    {
        // Held through the base class, so rows can mix event classes, and the checks go through
        // the same interface that the state machine sees.
        std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent> event;
        EventId id;
        std::string text;
    };
    // The texts hold only the payload, not the event's name. Files each get a ", " after them, the
    // last one included, while sides and tracks follow one another without a separator. An
    // AddTracks event leaves its side index and insert position out of the text, whereas
    // MoveTracks writes its destination as side/position.
    const std::vector<Case> cases = {
        {createStateMachineEvent<VxEvent<-1>>(), EventId::SetInitalState, ""},
        {createStateMachineEvent<VxEventSwitchCurrentSide>(-3), EventId::SwitchCurrentSide, "Index:-3"},
        {createStateMachineEvent<VxEventSwitchCurrentTrackListSelection>(), EventId::SwitchCurrentTrackListSelection, ""},
        {createStateMachineEvent<VxEventAddTracks>(juce::Array<juce::File>{first}, 0, -1), EventId::AddTracks,
         "/music/a.wav, "},
        {createStateMachineEvent<VxEventAddTracks>(juce::Array<juce::File>{first, second}, -1, 2), EventId::AddTracks,
         "/music/a.wav, /music/b c.flac, "},
        {createStateMachineEvent<VxEventAddTracks>(juce::Array<juce::File>(), 0, 0), EventId::AddTracks, ""},
        {createStateMachineEvent<VxEvent<3>>(), EventId::AddSide, ""},
        {createStateMachineEvent<VxEventRemoveSides>(juce::Array<int>()), EventId::RemoveSides, ""},
        {createStateMachineEvent<VxEventRemoveSides>(juce::Array<int>{0, 2}), EventId::RemoveSides, "Side:0Side:2"},
        {createStateMachineEvent<VxEventRemoveSides>(juce::Array<int>{1}, trackList({{0, 3}, {0, 1}})),
         EventId::RemoveSides, "Side:1Side/Track:0/3Side/Track:0/1"},
        {createStateMachineEvent<VxEventRemoveTracks>(trackList({{0, 1}, {2, -1}})), EventId::RemoveTracks,
         "Side/Track:0/1Side/Track:2/-1"},
        {createStateMachineEvent<VxEventMoveTracks>(trackList({{0, 1}, {0, 3}}), 1, 4), EventId::MoveTracks,
         "Side/Track:0/1Side/Track:0/3 --> 1/4"},
        {createStateMachineEvent<VxEventMoveTracks>(VxSideTrackIndexList(), -1, 0), EventId::MoveTracks, " --> -1/0"},
        {createStateMachineEvent<VxEvent<7>>(), EventId::TracksProcessingDidFinish, ""},
        {createStateMachineEvent<VxEvent<9>>(), EventId::NewProject, ""},
        {createStateMachineEvent<VxEventProjectProcessing<10>>(second, SynchronizationId::LoadProject),
         EventId::LoadProject, "File:/music/b c.flac"},
        {createStateMachineEvent<VxEventProjectProcessing<11>>(first, SynchronizationId::SaveProject),
         EventId::SaveProject, "File:/music/a.wav"},
        {std::make_shared<VxEventParameterTemplate<12, juce::File>>(first), EventId::ExportProject, ""},
        {createStateMachineEvent<VxEventGenerateGroove>(Source::UserInitiated), EventId::GenerateGroove,
         "SourceOfGenerateGroove:UserInitiated"},
        {createStateMachineEvent<VxEventGenerateGroove>(Source::LoadProject), EventId::GenerateGroove,
         "SourceOfGenerateGroove:LoadProject"},
        {createStateMachineEvent<VxEventGenerateGroove>(static_cast<Source>(2)), EventId::GenerateGroove,
         "SourceOfGenerateGroove:"},
        {createStateMachineEvent<VxEvent<19>>(), EventId::GrooveProcessingDidCancel, ""},
    };
    for (const auto& testCase : cases)
    {
        // Several rows have an empty text, so for those the ids in the failure output are what
        // identifies the row.
        EXPECT_EQ(testCase.event->getId(), static_cast<std::int32_t>(testCase.id)) << testCase.text;
        // Two rows show limits of the text form: a source value of 2 leaves nothing after
        // "SourceOfGenerateGroove:", and the ExportProject row carries a file that its text does
        // not mention.
        EXPECT_EQ(testCase.event->toString(), testCase.text);
    }
}

TEST(StateMachineEvents, HolderNamesTheEventAndItsNumber)
{
    // The text is the event's name with the number in parentheses. The number is printed as
    // signed, so the largest 32-bit value, 4294967295, appears as -1. An id without a name, such
    // as 40, leaves only "(7)" between the brackets.
    const std::vector<std::tuple<std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent>, std::uint32_t, std::string>>
        cases = {
            {std::make_shared<VxEvent<3>>(), 7u, "<AddSide(7)>"},
            {std::make_shared<VxEvent<-2>>(), 0u, "<Invalid(0)>"},
            {std::make_shared<VxEvent<40>>(), 7u, "<(7)>"},
            {std::make_shared<VxEvent<18>>(), std::numeric_limits<std::uint32_t>::max(),
             "<GrooveProcessingDidFinish(-1)>"},
        };
    for (const auto& [event, number, text] : cases)
    {
        const VxEventHolder holder(event, number);
        EXPECT_EQ(holder.toString(), text);
        // Compares the pointers: the holder must hand back the same event object, not an equal
        // copy.
        EXPECT_EQ(holder.getEvent(), event);
        EXPECT_EQ(holder.getEventNumber(), number);
    }
}

// An event is handled some time after it was created, so later changes to the sender's lists must
// not reach it.
TEST(StateMachineEvents, CreatedEventsKeepCopiesOfTheirLists)
{
    juce::Array<juce::File> files{juce::File("/a.wav")};
    VxSideTrackIndexList tracks = trackList({{1, 2}});
    juce::Array<int> sides{3};
    const auto add = createStateMachineEvent<VxEventAddTracks>(files, 1, 2);
    const auto move = createStateMachineEvent<VxEventMoveTracks>(tracks, 0, 5);
    const auto remove = createStateMachineEvent<VxEventRemoveSides>(sides);
    // Each original is changed in its own way: grown, emptied, overwritten. An event that merely
    // referred to its list would now show /b.wav, no tracks, or side 9.
    files.add(juce::File("/b.wav"));
    tracks.clear();
    sides.set(0, 9);

    EXPECT_EQ(add->getFiles(), juce::Array<juce::File>{juce::File("/a.wav")});
    EXPECT_EQ(add->getSideIndex(), 1);
    EXPECT_EQ(add->getInsertPosition(), 2);
    EXPECT_EQ(move->getTracks(), trackList({{1, 2}}));
    EXPECT_EQ(move->getDestinationSide(), 0);
    EXPECT_EQ(move->getDestinationPosition(), 5);
    EXPECT_EQ(remove->getSideIndices(), juce::Array<int>{3});
}

TEST(StateMachineEvents, ProjectEventReleasesAWaitingSenderOnceHandled)
{
    const auto save = createStateMachineEvent<VxEventProjectProcessing<11>>(juce::File("/p.quorvin"),
                                                                            SynchronizationId::SaveProject);
    EXPECT_EQ(save->getPromiseEvent().getId(), SynchronizationId::SaveProject);
    EXPECT_EQ(save->getProjectFile(), juce::File("/p.quorvin"));
    EXPECT_FALSE(save->getPromiseEvent().isSignalled());

    // The lambda copies the shared pointer, so the event lives as long as the waiting thread needs
    // it. std::launch::async is required: a deferred task would make wait_for() answer deferred
    // instead of timeout.
    auto waiter = std::async(std::launch::async, [save] { save->getPromiseEvent().wait(); });
    // Shows only that the waiter has not finished. Its thread may not even have reached wait()
    // yet, so wait() must also return when the signal came first.
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    save->getPromiseEvent().signal();
    // Blocks until the waiter has returned; a lost signal would make the test hang here.
    waiter.get();
    // The event stays signalled after a waiter has passed; it does not reset itself.
    EXPECT_TRUE(save->getPromiseEvent().isSignalled());

    EXPECT_EQ(createStateMachineEvent<VxEventProjectProcessing<10>>(juce::File(), SynchronizationId::LoadProject)
                  ->getPromiseEvent()
                  .getId(),
              SynchronizationId::LoadProject);
}

namespace
{
// Fills its three vectors together, so the same index in each describes the same message. They
// have no lock, so callbacks must arrive on the thread that reads them.
class StateMachineEventReceiver : public VxMessageListener<StateMachineEventReceiver>
{
public:
    StateMachineEventReceiver() { VxMessageHandler::registerMessageCallback(this, &StateMachineEventReceiver::onEvent); }

    void onEvent(VxMessageStateMachineEvent& message)
    {
        // Converted to the unsigned type of the expected ids, so that the vectors can be compared
        // directly.
        m_send_ids.push_back(static_cast<std::uint32_t>(message.getSendId()));
        m_events.push_back(message.getPayload().m_event);
        m_texts.push_back(message.getPayload().toString());
    }

    std::vector<std::uint32_t> m_send_ids;
    std::vector<std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent>> m_events;
    std::vector<std::string> m_texts;
};

class StateMachineEventSending : public MessageHandlerFixture
{
};
} // namespace

TEST_F(StateMachineEventSending, PostsTheEventAsStateMachineEventAndAnswersTheSendId)
{
    StateMachineEventReceiver receiver;

    const auto newProject = sendStateMachineEvent<VxEvent<9>>();
    const auto generate = sendStateMachineEvent<VxEventGenerateGroove>(Source::LoadProject);
    EXPECT_NE(newProject, generate);
    // Sending only posts the message, so the loop has to run before anything arrives. This is an
    // ASSERT because the lines below index both events.
    ASSERT_TRUE(pumpUntil([&] { return receiver.m_events.size() == 2; }));

    // Checks two things at once: the returned ids are those the receiver sees, and the messages
    // arrive in the order they were sent.
    EXPECT_EQ(receiver.m_send_ids, (std::vector<std::uint32_t>{newProject, generate}));
    // The message text names the event but leaves out its parameters, which is why the source is
    // checked on the event object below.
    EXPECT_THAT(receiver.m_texts, testing::ElementsAre("Event:<NewProject>. ", "Event:<GenerateGroove>. "));
    // The cast succeeds only if the event kept its concrete class on its way through the message.
    const auto groove = std::dynamic_pointer_cast<VxEventGenerateGroove>(receiver.m_events[1]);
    ASSERT_NE(groove, nullptr);
    EXPECT_EQ(groove->getSource(), Source::LoadProject);
    EXPECT_NE(std::dynamic_pointer_cast<VxEvent<9>>(receiver.m_events[0]), nullptr);
}
