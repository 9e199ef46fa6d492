/*
 * Tests the message handler from posting to freeing: send ids, delivery order and thread,
 * registration and removal of receivers, and the count of posts still on their way. Receivers
 * register member functions; a synchronous post calls them before it returns, while an
 * asynchronous one waits in JUCE's queue until the test pumps the message loop. The fixture
 * switches the handler on before each test and off after it, and its log capture shows failed
 * checks, which are reported without stopping the run. A listener unregisters when it is destroyed
 * and reports a failed check if nothing was registered, so some tests register again just before
 * the end.
 */
#include "MessageHandlerFixture.h"

#include "Source/Infrastructure/ErrorHandler/FakeTranslation.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/Messaging/VxMessageHandlerInterface.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Support/HeldAsynchronousPost.h"
#include "Support/WaitUntil.h"
#include "Util/ThreadId.h"

#include <gmock/gmock.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

using testing::ElementsAre;
using namespace std::chrono_literals;

namespace
{
using TestMessage = VxMessageTestMessage;
using OptionalMessage = VxMessageEmpty<VxMessageId::UnitTestId1, 1>;
using QuietMessage = VxMessageEmpty<VxMessageId::UnitTestId2, 2>;
using PlainMessage = VxMessageEmpty<VxMessageId::UnitTestId4, 0>;

// Records the calls of its callbacks under its tag.
class Recorder : public VxMessageListener<Recorder>
{
public:
    // The receiver writes into the caller's vector, which therefore has to be declared before it
    // and outlive it.
    Recorder(std::vector<int>& calls, int tag, bool throws = false)
        : m_calls(calls)
        , m_tag(tag)
        , m_throws(throws)
    {
    }

    void onTest(TestMessage& message)
    {
        // The tag and the details of the delivery are recorded before the throw, so a failing
        // receiver still shows up in the list of calls.
        m_calls.push_back(m_tag);
        m_send_id = message.getSendId();
        m_thread = Ostrel::Lib::Util::currentThreadId();
        m_on_message_thread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        if (m_throws)
            throw std::runtime_error("receiver failed");
    }
    void onQuiet(const QuietMessage&) { m_calls.push_back(m_tag); }

    std::vector<int>& m_calls;
    int m_tag;
    bool m_throws;
    std::int32_t m_send_id = 0;
    std::int64_t m_thread = 0;
    bool m_on_message_thread = false;
};

// A receiver whose listener base lies behind another polymorphic base, so that the receiver's address and
// its listener base's differ.
class OtherPolymorphicBase
{
public:
    virtual ~OtherPolymorphicBase() = default;
    virtual int tag() const { return 0; }
};

// The order of the bases matters: with the other polymorphic base first, the listener base does
// not lie at the start of the object. Swapping them would take away the difference in addresses
// that the test needs.
class OffsetRecorder : public OtherPolymorphicBase, public VxMessageListener<OffsetRecorder>
{
public:
    explicit OffsetRecorder(std::vector<int>& calls)
        : m_calls(calls)
    {
    }
    int tag() const override { return 9; }
    // Goes through the virtual tag(), so a recorded 9 also shows that the call reached the object
    // as its full class.
    void onTest(TestMessage&) { m_calls.push_back(tag()); }

    std::vector<int>& m_calls;
};

// A payload that counts its live copies, to see that every message is freed.
struct CountedPayload : public VxMessagePayloadBase
{
    CountedPayload() { ++live; }
    // Written out because a copy must count too: the destructor counts down for every object, and
    // an uncounted copy would drive the number below zero. If a message copies a temporary payload
    // once, live goes 1, 2, back to 1 when the temporary ends, and to 0 when the message is freed.
    CountedPayload(const CountedPayload&)
        : VxMessagePayloadBase()
    {
        ++live;
    }
    ~CountedPayload() override { --live; }
    std::string toString() const override { return "counted"; }

    // One counter for the whole process, compared with 0 in several tests, so a message left over
    // from one test would show in the next. It is atomic because payloads may come and go on
    // different threads.
    static inline std::atomic<int> live{0};
};
using CountedMessage = VxMessage<VxMessageId::UnitTestId3, CountedPayload, VxMessageFlags<1>>;

// Ends the process when it is not dismissed in time: a delivery that deadlocks would hold the binary for ever.
class DeadlockGuard
{
public:
    explicit DeadlockGuard(const char* what, std::chrono::seconds bound = std::chrono::seconds(20))
        : m_thread([this, what, bound] {
            // The predicate covers a wake-up without a signal and a dismissal that comes before
            // the wait has begun; in both cases m_dismissed decides, not the signal.
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_dismissed_signal.wait_for(lock, bound, [this] { return m_dismissed; }))
            {
                std::fprintf(stderr, "%s\n", what);
                // Leaves without running destructors or exit handlers, which could themselves wait
                // for the lock that is stuck.
                std::_Exit(1);
            }
        })
    {
    }
    ~DeadlockGuard()
    {
        {
            // The flag changes under the mutex, so the waiting thread cannot miss it between its
            // check and its wait. The block ends before the signal, so the thread does not wake up
            // only to wait for the mutex.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_dismissed = true;
        }
        m_dismissed_signal.notify_all();
        m_thread.join();
    }
    // The thread works with this object's address, so the guard must stay where it was built;
    // deleting the copies also rules out moves.
    DeadlockGuard(const DeadlockGuard&) = delete;
    DeadlockGuard& operator=(const DeadlockGuard&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_dismissed_signal;
    bool m_dismissed = false;
    // Declared last because members are built in this order: the thread starts at once and uses
    // the mutex, the signal and the flag above.
    std::thread m_thread;
};

// A receiver whose reactions the test sets.
class Reactor : public VxMessageListener<Reactor>
{
public:
    void onOptional(OptionalMessage&)
    {
        // Counted before the reaction runs, so the reaction, and a test on another thread, already
        // sees the call that is under way.
        ++optional;
        // Calling an empty std::function would throw, so a test that sets no reaction gets a plain
        // counter.
        if (onOptionalDelivery)
            onOptionalDelivery();
    }
    void onPlain(PlainMessage&) { ++plain; }

    std::function<void()> onOptionalDelivery;
    std::atomic<int> optional{0};
    std::atomic<int> plain{0};
};

class VxMessageHandlerTest : public MessageHandlerFixture
{
};
} // namespace

TEST_F(VxMessageHandlerTest, FirstSendIdOfTheRunIsOne)
{
    // Checked in a process of its own, where no post came before.
    const auto style = GTEST_FLAG_GET(death_test_style);
    // In this style the child process starts the test program anew and runs only this test, so its
    // send ids begin afresh. A merely forked child would inherit the ids handed out by the tests
    // before it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<int> calls;
            Recorder recorder(calls, 1);
            VxMessageHandler::registerMessageCallback(&recorder, &Recorder::onTest);
            TestMessage message;
            const auto sendId = VxMessageHandler::postMessageSync(message);
            std::_Exit(sendId == 1 && message.getSendId() == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The flag applies to the whole process and is put back for the tests that follow. EXPECT_EXIT
    // does not end the test when it fails, so this line is still reached.
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(VxMessageHandlerTest, SendIdsRiseAndAreUniqueAcrossThreads)
{
    std::vector<int> calls;
    Recorder recorder(calls, 1);
    VxMessageHandler::registerMessageCallback(&recorder, &Recorder::onQuiet);

    QuietMessage first;
    const auto firstId = VxMessageHandler::postMessageSync(first);
    // The id is handed back in two ways, as the return value and in the message itself, and both
    // have to agree.
    EXPECT_EQ(static_cast<std::int32_t>(firstId), first.getSendId());
    QuietMessage second;
    EXPECT_EQ(VxMessageHandler::postMessageSync(second), firstId + 1);

    constexpr int postsPerThread = 500;
    std::vector<std::uint32_t> idsA;
    std::vector<std::uint32_t> idsB;
    // These posts only enter the queue; the test never runs the message loop, so what counts here
    // are the ids returned.
    const auto poster = [](std::vector<std::uint32_t>& ids) {
        for (int i = 0; i < postsPerThread; ++i)
            ids.push_back(VxMessageHandler::postMessageAsync(new PlainMessage()));
    };
    std::thread a(poster, std::ref(idsA));
    std::thread b(poster, std::ref(idsB));
    a.join();
    b.join();
    // A set drops duplicates, so it reaches 2 * 500 = 1000 entries only if no id was handed out
    // twice.
    std::set<std::uint32_t> all(idsA.begin(), idsA.end());
    all.insert(idsB.begin(), idsB.end());
    EXPECT_EQ(all.size(), 2u * postsPerThread);
    // The two synchronous posts took firstId and firstId + 1, so the lowest id of the threads has
    // to lie above both.
    EXPECT_GT(*all.begin(), firstId + 1);
    // Within one thread the ids rise in the order of its posts. Between the threads they may
    // interleave, so each list has to be looked at by itself.
    EXPECT_TRUE(std::is_sorted(idsA.begin(), idsA.end()));
}

TEST_F(VxMessageHandlerTest, CallbacksRunInRegistrationOrderEvenWhenOneThrows)
{
    std::vector<int> calls;
    Recorder first(calls, 1);
    Recorder second(calls, 2, true);
    Recorder third(calls, 3);
    for (auto* recorder : {&first, &second, &third})
        VxMessageHandler::registerMessageCallback(recorder, &Recorder::onTest);

    TestMessage message;
    // The exception of the second receiver stays inside the handler: the post returns normally and
    // the third receiver still gets its call.
    EXPECT_NO_THROW(VxMessageHandler::postMessageSync(message));
    EXPECT_THAT(calls, ElementsAre(1, 2, 3));
    EXPECT_TRUE(m_log.contains("Delivering message <TestMessage>, SendId:" + std::to_string(message.getSendId())));
    EXPECT_TRUE(m_log.contains("Register callback for <TestMessage>, Receiver:class `anonymous namespace'::Recorder"));
}

TEST_F(VxMessageHandlerTest, SameMethodRegisteredTwiceRunsTwiceAndUnregistersTwice)
{
    std::vector<int> calls;
    Recorder recorder(calls, 7);
    VxMessageHandler::registerMessageCallback(&recorder, &Recorder::onTest);
    VxMessageHandler::registerMessageCallback(&recorder, &Recorder::onTest);
    TestMessage message;
    VxMessageHandler::postMessageSync(message);
    // Registrations are not merged, so one receiver with the same method twice is called twice for
    // one message.
    EXPECT_THAT(calls, ElementsAre(7, 7));
    EXPECT_EQ(VxMessageHandler::unregisterReceiver(&recorder), 2);
    // Registered again so that its destruction finds something to remove.
    VxMessageHandler::registerMessageCallback(&recorder, &Recorder::onTest);
}

TEST_F(VxMessageHandlerTest, ListenerRemovesItsCallbacksWhenDestroyed)
{
    std::vector<int> calls;
    Recorder staying(calls, 1);
    VxMessageHandler::registerMessageCallback(&staying, &Recorder::onTest);
    {
        // Registered for two message types, so that its destruction has to clear callbacks under
        // more than one id.
        Recorder leaving(calls, 2);
        VxMessageHandler::registerMessageCallback(&leaving, &Recorder::onTest);
        VxMessageHandler::registerMessageCallback(&leaving, &Recorder::onQuiet);
    }
    EXPECT_TRUE(m_log.contains("Unregister callbacks for receiverclass `anonymous namespace'::Recorder"));

    TestMessage message;
    VxMessageHandler::postMessageSync(message);
    QuietMessage quiet;
    VxMessageHandler::postMessageSync(quiet);
    // Only the staying receiver is left for the first post. The quiet one has no receiver any
    // more, but its id had one before, so it counts as delivered and no failed check is logged.
    EXPECT_THAT(calls, ElementsAre(1));
    EXPECT_FALSE(m_log.contains("Expression failed"));

    // A receiver that registered nothing reports it when it goes.
    {
        Recorder idle(calls, 3);
    }
    EXPECT_TRUE(m_log.contains("Expression failed     : VxMessageHandler::unregisterReceiver(object) > 0"));
}

// The listener base finds the callbacks registered under the receiver's own address, also when that address
// is not the base's, both when unregistered explicitly and when destroyed (after the receiver's class is gone).
TEST_F(VxMessageHandlerTest, ListenerBehindAnotherBaseUnregistersWhatItsReceiverRegistered)
{
    std::vector<int> calls;
    Recorder staying(calls, 1);
    VxMessageHandler::registerMessageCallback(&staying, &Recorder::onTest);
    {
        OffsetRecorder recorder(calls);
        // Makes sure that the two addresses really differ; if they were equal, the rest of the
        // test would prove nothing.
        ASSERT_NE(static_cast<void*>(&recorder),
                  static_cast<void*>(static_cast<VxMessageListener<OffsetRecorder>*>(&recorder)));
        VxMessageHandler::registerMessageCallback(&recorder, &OffsetRecorder::onTest);
        VxMessageHandler::registerMessageCallback(&recorder, &OffsetRecorder::onTest);
        TestMessage message;
        VxMessageHandler::postMessageSync(message);
        EXPECT_EQ(VxMessageHandler::unregisterReceiver(&recorder), 2);
        // Registered once more because the explicit removal took everything away; the destructor
        // at the end of the block now has one callback to find by itself.
        VxMessageHandler::registerMessageCallback(&recorder, &OffsetRecorder::onTest);
    }
    EXPECT_FALSE(m_log.contains("Expression failed"));
    EXPECT_TRUE(m_log.contains("Unregister callbacks for receiverclass `anonymous namespace'::OffsetRecorder"));

    TestMessage afterwards;
    VxMessageHandler::postMessageSync(afterwards);
    // The first post gives 1, 9, 9 in order of registration, the second only 1. A callback left
    // behind by the destroyed receiver would add another 9 or call into a dead object.
    EXPECT_THAT(calls, ElementsAre(1, 9, 9, 1));
}

TEST_F(VxMessageHandlerTest, DeliveryWithoutReceiversReportsUnlessReceiversAreOptional)
{
    OptionalMessage optional;
    // The flag value 1 of this message type makes receivers optional, so a delivery to nobody
    // passes without a report.
    VxMessageHandler::postMessageSync(optional);
    EXPECT_FALSE(m_log.contains("Message has no registered receivers"));
    EXPECT_FALSE(m_log.contains("Expression failed"));

    QuietMessage quiet;
    // The flag value 2 only silences the trace lines; a missing receiver is still reported for
    // this type.
    VxMessageHandler::postMessageSync(quiet);
    EXPECT_TRUE(m_log.contains("Message has no registered receivers. Id: " + quiet.toString()));
    EXPECT_TRUE(m_log.contains("Expression failed     : !\"Callback not registered for message\""));
    // A message that found no receiver still becomes the last delivered one, so the number moves
    // on after a failed delivery too.
    EXPECT_EQ(VxMessageHandler::getLastDeliveredMessageNumber(), quiet.getSendId());

    // Once an id had a receiver, its message counts as delivered although no one is left.
    m_log.clear();
    {
        // Gives the id of TestMessage a receiver for the length of this block only, which leaves
        // an entry without callbacks in the registry.
        std::vector<int> calls;
        Recorder recorder(calls, 1);
        VxMessageHandler::registerMessageCallback(&recorder, &Recorder::onTest);
    }
    TestMessage message;
    VxMessageHandler::postMessageSync(message);
    EXPECT_TRUE(m_log.contains("Delivering message " + message.toString()));
    EXPECT_FALSE(m_log.contains("Message has no registered receivers"));
}

TEST_F(VxMessageHandlerTest, QuietMessagesWriteNoTraceLines)
{
    std::vector<int> calls;
    Recorder recorder(calls, 1);
    VxMessageHandler::registerMessageCallback(&recorder, &Recorder::onQuiet);
    QuietMessage quiet;
    const auto sendId = VxMessageHandler::postMessageSync(quiet);
    // The handler takes over the message, so the test does not delete it. Both ways of posting are
    // tried because each has a trace line of its own.
    VxMessageHandler::postMessageAsync(new QuietMessage());
    EXPECT_TRUE(pumpUntil([&] { return calls.size() == 2; }));
    EXPECT_GT(sendId, 0u);
    EXPECT_FALSE(m_log.contains("Post sync message"));
    EXPECT_FALSE(m_log.contains("Post async message"));
    EXPECT_FALSE(m_log.contains("Delivering message"));

    // The counterpart without the flag: it shows that the line is written at all, so its absence
    // above means something.
    TestMessage loud;
    VxMessageHandler::postMessageSync(loud);
    EXPECT_TRUE(m_log.contains("Post sync message " + loud.toString()));
}

TEST_F(VxMessageHandlerTest, AsynchronousPostsAreDeliveredOnTheMessageThreadInQueueOrder)
{
    std::vector<int> calls;
    Recorder recorder(calls, 1);
    VxMessageHandler::registerMessageCallback(&recorder, &Recorder::onTest);

    std::vector<std::uint32_t> sendIds;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i)
            sendIds.push_back(VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<TestMessage>()));
    });
    poster.join();
    // Nothing has been delivered although the posts are done, because the message loop runs only
    // inside pumpUntil(). Since the poster has been joined, reading the two vectors here is no
    // race.
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(pumpUntil([&] { return calls.size() == 3; }));
    EXPECT_TRUE(recorder.m_on_message_thread);
    // The recorder keeps the id of its latest call, so after three calls it has to hold the id
    // that was posted last.
    EXPECT_EQ(static_cast<std::uint32_t>(recorder.m_send_id), sendIds.back());
    EXPECT_EQ(static_cast<std::uint32_t>(VxMessageHandler::getLastDeliveredMessageNumber()), sendIds.back());
    EXPECT_TRUE(m_log.contains("Post async message <TestMessage>, SendId:" + std::to_string(sendIds.front())));
}

TEST_F(VxMessageHandlerTest, AfterQuitAnAsynchronousPostIsDeliveredOnThePostingThread)
{
    std::vector<int> calls;
    Recorder recorder(calls, 1);
    VxMessageHandler::registerMessageCallback(&recorder, &Recorder::onTest);
    // Posts JUCE's quit message. From here on the queue takes no more posts, and the handler has
    // to find another way to deliver.
    juce::MessageManager::getInstance()->stopDispatchLoop();

    std::uint32_t sendId = 0;
    std::int64_t posterThread = 0;
    std::thread poster([&] {
        posterThread = Ostrel::Lib::Util::currentThreadId();
        sendId = VxMessageHandler::postMessageAsync(new TestMessage());
        // Checked on the posting thread right after the call, which shows that the callback ran
        // inside the post and not later in the loop.
        EXPECT_THAT(calls, ElementsAre(1)); // delivered before the post returned
    });
    poster.join();
    EXPECT_EQ(recorder.m_thread, posterThread);
    EXPECT_EQ(static_cast<std::uint32_t>(recorder.m_send_id), sendId);
    // The failed attempt had already taken a send id, and the synchronous delivery in its place
    // takes the next one. If the attempt got 5, the log line names 5 and the post returns 6.
    EXPECT_TRUE(m_log.contains("Post async message failed. Dispatching message sync: <TestMessage>, SendId:" +
                               std::to_string(sendId - 1) + ", Payload: Empty payload."));
}

TEST_F(VxMessageHandlerTest, PostsQueuedAgainstTheOrderOfTheirSendIdsCountAsDeliveredOnceAllHaveArrived)
{
    std::vector<int> calls;
    Recorder recorder(calls, 1);
    VxMessageHandler::registerMessageCallback(&recorder, &Recorder::onTest);
    // Starts with nothing on its way, so that the answers below depend only on the two posts of
    // this test.
    ASSERT_TRUE(pumpUntil([] { return VxMessageHandler::areAllMessagesDelivered(); }));

    std::int32_t earlier = 0;
    std::int32_t later = 0;
    {
        // Stops the post after it has taken its send id but before it reaches the queue, so the
        // next post gets a higher id and still arrives first.
        Quorvin::Test::HeldAsynchronousPost held([] { VxMessageHandler::postMessageAsync(new TestMessage()); });
        earlier = held.sendId();
        ASSERT_GT(earlier, 0);
        later = static_cast<std::int32_t>(VxMessageHandler::postMessageAsync(new TestMessage()));
        ASSERT_TRUE(pumpUntil([&] { return calls.size() == 1; }));
        ASSERT_EQ(recorder.m_send_id, later) << "the later post overtook the held one";
        EXPECT_FALSE(VxMessageHandler::areAllMessagesDelivered());
        EXPECT_FALSE(VxMessageHandler::areMessagesDeliveredUpTo(earlier));
        // The later message itself has arrived, but the question covers all ids up to it. With ids
        // 7 and 8, the answer for 8 stays false as long as 7 is missing.
        EXPECT_FALSE(VxMessageHandler::areMessagesDeliveredUpTo(later));

        held.release();
        ASSERT_TRUE(pumpUntil([&] { return calls.size() == 2; }));
        EXPECT_EQ(recorder.m_send_id, earlier);
    }
    // Pumped with a time-out because the callback is seen to run before the handler has
    // necessarily finished with the message and taken it off the count.
    EXPECT_TRUE(pumpUntil([] { return VxMessageHandler::areAllMessagesDelivered(); }, 2s));
    EXPECT_TRUE(VxMessageHandler::areMessagesDeliveredUpTo(later));
    EXPECT_FALSE(VxMessageHandler::areMessagesDeliveredUpTo(later + 1)) << "a send id not handed out yet";
    // This is the id delivered most recently, not the highest one: with 7 arriving after 8 it says
    // 7. It therefore cannot tell whether all messages up to some id are delivered;
    // areMessagesDeliveredUpTo() can.
    EXPECT_EQ(VxMessageHandler::getLastDeliveredMessageNumber(), earlier);
}

TEST_F(VxMessageHandlerTest, AnAsynchronousPostLeavesTheCountHoweverItsDeliveryEnds)
{
    std::vector<int> calls;
    Recorder throwing(calls, 1, true);
    VxMessageHandler::registerMessageCallback(&throwing, &Recorder::onTest);
    // Two ways for a delivery to end without a normal return from a callback. The second uses the
    // type with optional receivers, so that having none is not reported as a failure.
    const std::vector<std::pair<const char*, std::function<void()>>> posts = {
        {"its callback throws", [] { VxMessageHandler::postMessageAsync(new TestMessage()); }},
        {"no receivers", [] { VxMessageHandler::postMessageAsync(new OptionalMessage()); }},
    };
    for (const auto& [name, post] : posts)
    {
        post();
        // A post counts from the moment it is made, before the loop has had a chance to run.
        EXPECT_FALSE(VxMessageHandler::areAllMessagesDelivered()) << name;
        EXPECT_TRUE(pumpUntil([] { return VxMessageHandler::areAllMessagesDelivered(); }, 2s)) << name;
    }
    // The throwing receiver was called once, for the first post; the second never reached a
    // callback.
    EXPECT_THAT(calls, ElementsAre(1));
}

TEST_F(VxMessageHandlerTest, AnAsynchronousPostThatIsNeverDeliveredLeavesTheCount)
{
    // The queue refuses it: the quit was posted after the handler looked.
    const auto quitBeforeQueuing = [](std::int32_t) { juce::MessageManager::getInstance()->stopDispatchLoop(); };
    // The hook runs between the handler's look at the quit state and the queuing, so the quit
    // falls exactly into that gap, which timing alone would hit only by luck.
    VxMessageHandler::setBeforeQueuingHook(quitBeforeQueuing);
    VxMessageHandler::postMessageAsync(new CountedMessage(CountedPayload()));
    // The hook belongs to the handler class, not to this test, and it captures nothing that would
    // end it, so it has to be taken out again by hand.
    VxMessageHandler::setBeforeQueuingHook({});
    EXPECT_EQ(CountedPayload::live, 0);
    EXPECT_TRUE(VxMessageHandler::areAllMessagesDelivered()) << "refused by the queue";

    // Delivered synchronously in place of the queue: the send id it took first is left behind.
    const auto sendId = VxMessageHandler::postMessageAsync(new CountedMessage(CountedPayload()));
    EXPECT_TRUE(VxMessageHandler::areAllMessagesDelivered()) << "delivered in place of the queue";
    // The returned id is the higher of the two used. If the one taken first still counted as on
    // its way, the answer up to here would be false.
    EXPECT_TRUE(VxMessageHandler::areMessagesDeliveredUpTo(static_cast<std::int32_t>(sendId)));
}

TEST_F(VxMessageHandlerTest, AQueuedPostWhoseHandlerEndsLeavesTheCountWhenTheQueueDropsIt)
{
    VxMessageHandler::postMessageAsync(new CountedMessage(CountedPayload()));
    EXPECT_FALSE(VxMessageHandler::areAllMessagesDelivered());
    // Ends the handler while its message still lies in JUCE's queue, so the message is dropped
    // rather than delivered once the loop runs.
    switchHandlerOff();
    EXPECT_TRUE(pumpUntil([] { return CountedPayload::live == 0; }));
    EXPECT_TRUE(VxMessageHandler::areAllMessagesDelivered());
}

TEST_F(VxMessageHandlerTest, MessagesThatAreNotDeliveredAreFreed)
{
    // Refused by JUCE's queue after quit.
    VX::Messaging::VxMessageHandlerInterface handlerInterface;
    juce::MessageManager::getInstance()->stopDispatchLoop();
    EXPECT_TRUE(handlerInterface.isQuitMessagePosted());
    // The interface takes ownership even when it refuses: the message is already freed when false
    // comes back, and a caller that deleted it again would free it twice.
    EXPECT_FALSE(handlerInterface.postMessage(new CountedMessage(CountedPayload())));
    EXPECT_EQ(CountedPayload::live, 0);

    // Delivered synchronously in place of the refused asynchronous post.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<CountedMessage>(CountedPayload()));
    EXPECT_EQ(CountedPayload::live, 0);

    // Abandoned because the handler is off.
    switchHandlerOff();
    // A return value of 0 means that no message was sent; real send ids start at 1. The message is
    // freed here as well, so the caller has nothing to clean up.
    EXPECT_EQ(VxMessageHandler::postMessageAsync(new CountedMessage(CountedPayload())), 0u);
    EXPECT_EQ(CountedPayload::live, 0);
    EXPECT_TRUE(m_log.contains("Expression failed     : !\"MessageHandler not initialized\""));
}

TEST_F(VxMessageHandlerTest, AsynchronouslyDeliveredMessagesAreFreed)
{
    struct Receiver : public VxMessageListener<Receiver>
    {
        void onCounted(const CountedMessage&) { ++received; }
        int received = 0;
    } receiver;
    VxMessageHandler::registerMessageCallback(&receiver, &Receiver::onCounted);
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<CountedMessage>());
    ASSERT_TRUE(pumpUntil([&] { return receiver.received == 1; }));
    // Pumped once more because the callback counts the message while it is still alive; it is
    // freed only after the delivery is over.
    EXPECT_TRUE(pumpUntil([] { return CountedPayload::live == 0; }));
}

// A registration from another thread does not wait for a delivery that runs: the delivery holds no lock while its
// callbacks run, and a synchronous post of a callback sees the new receiver.
TEST_F(VxMessageHandlerTest, CallbackMayPostSynchronouslyAfterAnotherThreadRegisteredDuringItsDelivery)
{
    struct Receiver : public VxMessageListener<Receiver>
    {
        void onOuter(OptionalMessage&) { onOuterDelivery(); }
        void onInner(PlainMessage&) { ++inner; }
        std::function<void()> onOuterDelivery;
        std::atomic<int> inner{0};
    };
    Receiver receiver;
    Receiver late;
    VxMessageHandler::registerMessageCallback(&receiver, &Receiver::onOuter);
    VxMessageHandler::registerMessageCallback(&receiver, &Receiver::onInner);

    // Joining inside the callback is the point of the test: if registering waited for the running
    // delivery, the registrar would wait for the callback and the callback for the registrar.
    receiver.onOuterDelivery = [&] {
        std::thread registrar([&] { VxMessageHandler::registerMessageCallback(&late, &Receiver::onInner); });
        registrar.join();
        PlainMessage nested;
        VxMessageHandler::postMessageSync(nested);
    };

    // Runs the outer delivery on another thread, so that the test can give up waiting when it
    // hangs.
    auto outer = std::async(std::launch::async, [] {
        OptionalMessage message;
        VxMessageHandler::postMessageSync(message);
    });
    if (outer.wait_for(20s) != std::future_status::ready)
    {
        // Ends the process here because the destructor of a future from std::async waits for its
        // thread and would hang as well.
        std::fputs("A registration deadlocked against a running delivery\n", stderr);
        std::_Exit(1);
    }
    // The nested post reached both receivers, including the one registered while the outer
    // delivery was running. One more post below brings both from 1 to 2.
    EXPECT_EQ(receiver.inner, 1);
    EXPECT_EQ(late.inner, 1);

    PlainMessage after;
    VxMessageHandler::postMessageSync(after);
    EXPECT_EQ(receiver.inner, 2);
    EXPECT_EQ(late.inner, 2);
}

// What a modal box does inside a delivery: its own message loop, in which a dialog registers its callbacks,
// receives a message and goes again.
TEST_F(VxMessageHandlerTest, ACallbackMayRegisterAndRemoveCallbacksInAMessageLoopItRuns)
{
    DeadlockGuard guard("A callback's message loop deadlocked on registering or removing a callback");
    Reactor outer;
    VxMessageHandler::registerMessageCallback(&outer, &Reactor::onOptional);
    std::unique_ptr<Reactor> dialog;
    int dialogReceived = -1;
    bool loopEnded = false;
    outer.onOptionalDelivery = [&] {
        // Only queues the work, so the dialog is built by the message loop that runs inside the
        // callback, as it would be under a modal box, and not by the callback itself.
        juce::MessageManager::callAsync([&] {
            dialog = std::make_unique<Reactor>();
            VxMessageHandler::registerMessageCallback(dialog.get(), &Reactor::onPlain);
            VxMessageHandler::postMessageAsync(new PlainMessage());
        });
        // The result is not looked at here; if the time runs out, dialogReceived shows it after
        // the loop.
        pumpUntil([&] { return dialog != nullptr && dialog->plain == 1; });
        // Read before the reset destroys the dialog. The starting value -1 stays if the dialog was
        // never built, which keeps that case apart from a dialog that received nothing, 0.
        dialogReceived = dialog != nullptr ? dialog->plain.load() : -1;
        // Unregisters the dialog while the outer delivery is still running on this thread; waiting
        // for that delivery to end would never finish.
        dialog.reset();
        // Set last, so that the outer pump does not return before the whole reaction is done.
        loopEnded = true;
    };

    VxMessageHandler::postMessageAsync(new OptionalMessage());
    ASSERT_TRUE(pumpUntil([&] { return loopEnded; }));
    EXPECT_EQ(dialogReceived, 1);
    EXPECT_FALSE(m_log.contains("Expression failed"));

    // The outer receiver still gets its messages.
    OptionalMessage again;
    // Without this the next delivery would queue a second dialog and run the nested loop again.
    outer.onOptionalDelivery = nullptr;
    VxMessageHandler::postMessageSync(again);
    EXPECT_EQ(outer.optional, 2);
}

// A callback removed while a delivery runs is not called by it, also when its removal comes from a callback of
// that delivery; a removal on another thread waits for a call of the callback that is running.
TEST_F(VxMessageHandlerTest, ARemovedCallbackIsNotCalledAgainAndItsRemovalWaitsForItsCallElsewhere)
{
    DeadlockGuard guard("Removing a callback during a delivery deadlocked");
    Reactor first;
    auto second = std::make_unique<Reactor>();
    VxMessageHandler::registerMessageCallback(&first, &Reactor::onOptional);
    VxMessageHandler::registerMessageCallback(second.get(), &Reactor::onOptional);
    // Destroys the second receiver before its turn comes in the same delivery. The delivery has to
    // notice the removal instead of calling an object that is gone.
    first.onOptionalDelivery = [&] { second.reset(); };
    OptionalMessage message;
    VxMessageHandler::postMessageSync(message);
    EXPECT_EQ(first.optional, 1);
    EXPECT_EQ(second, nullptr);

    // A receiver may remove its own callbacks from inside one of them.
    first.onOptionalDelivery = [&] { EXPECT_EQ(VxMessageHandler::unregisterReceiver(&first), 1); };
    VxMessageHandler::postMessageSync(message);
    EXPECT_EQ(first.optional, 2);
    VxMessageHandler::registerMessageCallback(&first, &Reactor::onOptional);

    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    // Keeps the callback running until the test lets go. The limit of 15 seconds lies below the 20
    // of the guard, so a test that fails early can still end by itself.
    first.onOptionalDelivery = [&] {
        entered = true;
        Quorvin::Test::waitUntil([&] { return release.load(); }, 15s);
    };
    std::thread deliverer([] {
        OptionalMessage elsewhere;
        VxMessageHandler::postMessageSync(elsewhere);
    });
    // The removal may start only once the callback is running; otherwise it could win the race and
    // there would be no call to wait for.
    ASSERT_TRUE(Quorvin::Test::waitUntil([&] { return entered.load(); }));
    std::atomic<bool> removed{false};
    std::thread remover([&] {
        VxMessageHandler::unregisterReceiver(&first);
        removed = true;
    });
    // The removal must still be waiting after 300 ms, because the callback has not been released.
    // Once unregisterReceiver() returns, its caller may destroy the receiver, so returning early
    // would be dangerous.
    EXPECT_FALSE(Quorvin::Test::waitUntil([&] { return removed.load(); }, 300ms));
    release = true;
    deliverer.join();
    remover.join();
    EXPECT_TRUE(removed);
    VxMessageHandler::postMessageSync(message);
    // One call from each of the first two posts and one from the other thread make 3; the post
    // after the removal adds nothing.
    EXPECT_EQ(first.optional, 3);
    VxMessageHandler::registerMessageCallback(&first, &Reactor::onOptional);
}

TEST_F(VxMessageHandlerTest, StartListsTheMessageIdsAndEndReportsReceiversLeft)
{
    EXPECT_TRUE(m_log.contains("VxMessageId list:"));
    // The list pads each name with blanks to 45 characters before the equals sign, so the 15
    // letters of this one are followed by 30 blanks.
    std::string runLevelLine = "RunLevelChanged";
    runLevelLine.resize(45, ' ');
    EXPECT_TRUE(m_log.contains(runLevelLine + " = 9\n"));
    EXPECT_FALSE(m_log.contains("MessageIdNotSet"));

    std::vector<int> calls;
    auto leftOver = std::make_unique<Recorder>(calls, 1);
    VxMessageHandler::registerMessageCallback(leftOver.get(), &Recorder::onTest);
    // The receiver is still registered at this point, and that is what the check at the handler's
    // end reports.
    switchHandlerOff();
    EXPECT_TRUE(m_log.contains("Expression failed     : m_callbacks->isEmpty()"));
    EXPECT_FALSE(VxMessageHandler::isInitialized());
    // The handler is switched on again so that the receiver left over has a registry to unregister
    // from. The flag is then set back by hand, so that TearDown() ends this second run too.
    m_component.create();
    leftOver.reset(); // unregisters from the new, empty registry and reports that nothing was there
    m_handler_on = true;
}

TEST_F(VxMessageHandlerTest, UnknownRunLevelIsReported)
{
    // A known run level comes first and must pass without a report, so the failed check found
    // afterwards can only come from the unknown one.
    VxMessageHandler::setRunLevel(Interfaceable::Running);
    EXPECT_FALSE(m_log.contains("Expression failed"));
    VxMessageHandler::setRunLevel(Interfaceable::Unknown);
    EXPECT_TRUE(m_log.contains("Expression failed     : !\"Unknown Interfaceable state\""));
}

TEST_F(VxMessageHandlerTest, ErrorHandlerAnnouncesErrorsAsMessagesAndHasItsOwnReceiver)
{
    FakeTranslation translation;
    // Registered by address, so the local object has to stay alive until the interface is removed
    // near the end, after the error handler has been destroyed.
    InterfaceManager::setInterface<VX::Resources::VxITextTranslationHandler>(&translation);
    VX::Lifecycle::VxComponent_ErrorHandler errorHandler;
    errorHandler.create();
    EXPECT_TRUE(m_log.contains("Register callback for <RunLevelChanged>, Receiver:"));

    struct ErrorListener : public VxMessageListener<ErrorListener>
    {
        // 15 and 16 serve as marks in the list, so that one comparison shows the kind of each
        // message as well as the order.
        void onOccurred(VxMessageErrorOccurred& message) { seen.emplace_back(15, message.getPayload().getParameter<0>()); }
        void onClearing(VxMessageClearingError& message) { seen.emplace_back(16, message.getPayload().getParameter<0>()); }
        std::vector<std::pair<int, VX::ErrorHandling::VxErrorHandler::ErrorDataPtr>> seen;
    };
    {
        // Lives in a block of its own, so that it has unregistered before the handlers are
        // switched off; a receiver left over would trip the check at the end.
        ErrorListener listener;
        VxMessageHandler::registerMessageCallback(&listener, &ErrorListener::onOccurred);
        VxMessageHandler::registerMessageCallback(&listener, &ErrorListener::onClearing);

        // Filled inside the wrapped function, so the messages can be compared with the very error
        // that was raised.
        VX::ErrorHandling::VxErrorHandler::ErrorDataPtr raised;
        VX::ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
            VX_SOURCE_LOCATION(),
            [&] {
                raised = VX::ErrorHandling::VxErrorHandler::setError<VX::ErrorHandling::VxErrorData_GeneralError>(
                    VX_SOURCE_LOCATION());
            },
            VX::ErrorHandling::defaultCatchFunction, VX::ErrorHandling::defaultFinallyInvocationData);

        // The announcements arrive through the message loop, so nothing is seen before it is
        // pumped.
        ASSERT_TRUE(pumpUntil([&] { return listener.seen.size() == 2; }));
        // The same error is announced twice, first when it occurs and then when it is cleared.
        EXPECT_THAT(listener.seen, ElementsAre(std::make_pair(15, raised), std::make_pair(16, raised)));
    }

    VxMessageRunLevelChanged runLevel(VxMessagePayloadRunLevel(Interfaceable::Running));
    VxMessageHandler::postMessageSync(runLevel);
    EXPECT_TRUE(m_log.contains("Delivering message <RunLevelChanged>"));

    // The error handler goes before the message handler, so that its own receiver is already
    // unregistered when the message handler checks for leftovers. No failed check in the whole log
    // confirms it.
    errorHandler.destroy();
    InterfaceManager::removeInterface<VX::Resources::VxITextTranslationHandler>();
    switchHandlerOff();
    EXPECT_FALSE(m_log.contains("Expression failed"));
}
