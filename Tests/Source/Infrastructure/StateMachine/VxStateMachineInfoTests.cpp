/*
 * Checks the object through which a client follows the state machine: it stores the latest state
 * and event and passes exits and entries on to callbacks. It registers with the machine on
 * construction, so the machine must exist by then, but it may be gone when the object is
 * destroyed. The tests post events, wait until they are processed and then compare the stored
 * values and the journals. Callbacks arrive on the message thread, while the stored state is also
 * read from a second thread.
 */
#include "StateMachineFixture.h"

#include "Exception/OstrelException.h"
#include "Infrastructure/StateMachine/VxStateMachineInfo.h"

#include <gmock/gmock.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using StateMachineTesting::JournalListener;
using VX::StateMachine::VxStateMachineInfo;
using testing::ElementsAre;
using testing::HasSubstr;

namespace
{
// "<kind> <state> <event> shows <stored state> <stored event> on <thread>": what a callback was told and
// what the info object held at that moment.
class StateInfoJournal
{
public:
    // The callbacks capture this and read the info object, so the journal must stay at its address
    // and both objects must live for as long as events are processed.
    explicit StateInfoJournal(VxStateMachineInfo& info) : m_info(info)
    {
        info.setExitCallback([this](auto state, auto event) { add("exit", state, event); });
        info.setEntryCallback([this](auto state, auto event) { add("entry", state, event); });
    }

    std::vector<std::string> m_entries;

private:
    void add(const char* kind, StateMachineClient::StateId state, StateMachineClient::EventId event)
    {
        // Reads the info object inside the callback, so an entry also proves that the stored
        // values were updated before the callback ran.
        m_entries.push_back(std::string(kind) + " " + StateMachineClient::getStateName(state) + " " +
                            StateMachineClient::getEventName(event) + " shows " +
                            StateMachineClient::getStateName(m_info.getState()) + " " +
                            StateMachineClient::getEventName(m_info.getEvent()) +
                            (juce::MessageManager::getInstance()->isThisTheMessageThread() ? " on message thread"
                                                                                            : " elsewhere"));
    }

    VxStateMachineInfo& m_info;
};
} // namespace

class VxStateMachineInfoTest : public StateMachineFixture
{
};

TEST_F(VxStateMachineInfoTest, FollowsEveryExitAndEntryWithOrWithoutCallbacks)
{
    VxStateMachineInfo plain;
    // Differs from plain only in having callbacks, so the pair shows that the stored values do not
    // depend on them.
    VxStateMachineInfo observed;
    StateInfoJournal journal(observed);
    // Nothing has been entered yet, so both values are still Invalid.
    EXPECT_EQ(plain.getState(), StateId::Invalid);
    EXPECT_EQ(plain.getEvent(), EventId::Invalid);

    enterInitialState();
    EXPECT_EQ(plain.getState(), StateId::DiscLayout);
    // The first entry has no posted event behind it and carries SetInitalState instead. No exit
    // comes before it, so the journal below starts with an entry.
    EXPECT_EQ(plain.getEvent(), EventId::SetInitalState);

    // Posting does not mean that the event has been handled, so the values are compared only after
    // the wait. If the wait fails, the later steps would start from the wrong state, hence the
    // ASSERT.
    ASSERT_TRUE(pumpUntilProcessed(post(EventId::AddSide)));
    EXPECT_EQ(plain.getState(), StateId::TracksProcessing);
    EXPECT_EQ(plain.getEvent(), EventId::AddSide);
    ASSERT_TRUE(pumpUntilProcessed(post(EventId::TracksProcessingDidFinish)));
    EXPECT_EQ(plain.getState(), StateId::DiscLayout);
    EXPECT_EQ(plain.getEvent(), EventId::TracksProcessingDidFinish);

    // Between an exit and its entry the old state stands with the new event.
    EXPECT_THAT(journal.m_entries,
                ElementsAre("entry [DiscLayout] <SetInitalState> shows [DiscLayout] <SetInitalState> on message thread",
                            "exit [DiscLayout] <AddSide> shows [DiscLayout] <AddSide> on message thread",
                            "entry [TracksProcessing] <AddSide> shows [TracksProcessing] <AddSide> on message thread",
                            "exit [TracksProcessing] <TracksProcessingDidFinish> shows [TracksProcessing] "
                            "<TracksProcessingDidFinish> on message thread",
                            "entry [DiscLayout] <TracksProcessingDidFinish> shows [DiscLayout] "
                            "<TracksProcessingDidFinish> on message thread"));
}

TEST_F(VxStateMachineInfoTest, ACallbackMayReplaceItselfAndAnotherThreadReadsWithoutALock)
{
    VxStateMachineInfo info;
    int firstCalls = 0;
    int secondCalls = 0;
    // Replaces itself while it is still running. The running call has to finish undisturbed, and
    // the new callback takes over from the next entry on.
    info.setEntryCallback([&](auto, auto) {
        ++firstCalls;
        info.setEntryCallback([&](auto, auto) { ++secondCalls; });
    });

    // Both variables are shared with the reader thread, so they have to be atomic.
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!stop)
        {
            // Only values the machine can have produced are ever seen.
            const auto state = info.getState();
            EXPECT_TRUE(state == StateId::Invalid || state == StateId::DiscLayout || state == StateId::TracksProcessing);
            ++reads;
        }
    });
    enterInitialState();
    ASSERT_TRUE(pumpUntilProcessed(post(EventId::AddSide)));
    ASSERT_TRUE(pumpUntilProcessed(post(EventId::TracksProcessingDidFinish)));
    stop = true;
    // The reader uses info and both atomics, so it must have ended before they go out of scope.
    reader.join();

    EXPECT_EQ(firstCalls, 1);
    // The run has three entries: DiscLayout at the start, TracksProcessing, and DiscLayout again.
    // The first goes to the original callback, the other two to its replacement.
    EXPECT_EQ(secondCalls, 2);
    // Without a single read the check inside the loop would have proved nothing.
    EXPECT_GT(reads.load(), 0);
}

TEST_F(VxStateMachineInfoTest, ListenersHearOnlyWhatHappensWhileTheyAreRegistered)
{
    enterInitialState();
    ASSERT_TRUE(pumpUntilProcessed(post(EventId::AddSide)));

    // Drops what the AddSide step has written, so that only the events after the listener's
    // registration are compared.
    m_journal.clear();

    // Made in the middle of a processing state: hears the way out of it, not the way in.
    auto late = std::make_unique<JournalListener>("late", m_journal);
    ASSERT_TRUE(pumpUntilProcessed(post(EventId::TracksProcessingDidFinish)));
    // The state after "now" shows the moment of the call: at the exit the machine is still in
    // TracksProcessing, at the entry it is already in DiscLayout.
    EXPECT_THAT(m_journal.entries(),
                ElementsAre("late exit [TracksProcessing] <TracksProcessingDidFinish> now [TracksProcessing]",
                            "late entry [DiscLayout] <TracksProcessingDidFinish> now [DiscLayout]"));

    // Gone before the next event: not called again.
    late.reset();
    m_journal.clear();
    ASSERT_TRUE(pumpUntilProcessed(post(EventId::SwitchCurrentSide)));
    // The action still writes to the same journal. SwitchCurrentSide also runs exit and entry, so
    // a listener that was still registered would have added two lines.
    EXPECT_THAT(m_journal.entries(), ElementsAre("action onSwitchCurrentSide(1) [DiscLayout]"));
}

TEST_F(VxStateMachineInfoTest, ListenersNeedTheMachineToRegisterButNotToUnregister)
{
    auto info = std::make_unique<VxStateMachineInfo>();
    auto listener = std::make_unique<JournalListener>("survivor", m_journal);
    // Takes the machine away while both listeners are still registered with it. Their destructors
    // below have to notice this and not reach for the machine.
    destroyMachine();
    EXPECT_FALSE(InterfaceManager::isInterfaceRegistered<VX::StateMachine::VxIStateMachine>());
    EXPECT_NO_THROW(info.reset());
    EXPECT_NO_THROW(listener.reset());

    try
    {
        // The constructor looks the machine up and throws if there is none. The object then never
        // comes into being, so its destructor does not run.
        VxStateMachineInfo orphan;
        // Reached only if the constructor did not throw, and ends the test at once.
        FAIL() << "a listener needs a registered machine";
    }
    catch (const Ostrel::Lib::Exception::OstrelException& exception)
    {
        EXPECT_EQ(exception.getDescription(), "Interface not found: class VX::StateMachine::VxIStateMachine");
    }
}
