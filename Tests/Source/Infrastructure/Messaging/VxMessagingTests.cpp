/*
 * Runs messages through the static message handler, a messaging facade, its filters and the filter
 * thread, and checks what is held back, what is released and how the thread ends. Once the handler
 * knows a facade, a message whose filter condition holds goes to the filter's action instead of
 * the receivers. The action here stores a copy in the cache, and a later pass of the filter thread
 * asks the condition again and resends what may go. The handler and the InterfaceManager are
 * shared by the whole process, so what a test registers there must be removed before the objects
 * behind it die. For the same reason caches and filters are declared before the facade that uses
 * them.
 */
#include "MessageHandlerFixture.h"

#include "Infrastructure/Messaging/Filter/VxMessageCache.h"
#include "Infrastructure/Messaging/Filter/VxMessageFilter.h"
#include "Infrastructure/Messaging/Filter/VxMessageFilterManager.h"
#include "Infrastructure/Messaging/VxComponent_Messaging.h"
#include "Infrastructure/Messaging/VxIMessaging.h"
#include "Infrastructure/Messaging/VxMessageFilterThread.h"
#include "Infrastructure/Messaging/VxMessagePayloadParameterTemplate.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Source/Infrastructure/Threading/RecordingShutdownSynchronizer.h"
#include "Support/WaitUntil.h"

#include <gmock/gmock.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

using namespace VX::Messaging;
using Quorvin::Test::waitUntil;
using VX::Lifecycle::VxAsyncTaskId;
using testing::ElementsAre;

namespace
{
using NumberedMessage = VxMessage<VxMessageId::TestMessage, VxMessagePayloadParameterTemplate<int>, VxMessageFlags<0>>;
using OtherMessage = VxMessageTrackTitlesChanged;
// The same number serves as the key in the filter manager's table and as the id handed to the
// filter itself.
constexpr auto NumberedId = static_cast<std::int32_t>(VxMessageId::TestMessage);

// A facade like the application's, whose filter manager has the filters a test gives it.
class FilteringFacade : public VxIMessaging
{
public:
    // The manager takes a copy of the cache pointer before the next initializer moves it away.
    // Manager, cache and facade getter therefore all refer to one cache.
    FilteringFacade(std::shared_ptr<VxMessageCache> cache, VxMessageFilterManager::Filters filters)
        : m_filter_manager(std::make_shared<VxMessageFilterManager>(cache, std::move(filters)))
        , m_cache(std::move(cache))
        , m_filter_thread(std::make_shared<VxMessageFilterThread>(this))
    {
        // Started in the body, when all members are set, because the thread holds a pointer to
        // this facade and may call its getters at once.
        m_filter_thread->start();
    }
    // The thread must have ended before the members go, since it works through this object.
    ~FilteringFacade() override { m_filter_thread->stopAndWait(); }

    void setRunLevel(RunLevel) override {}
    std::shared_ptr<VxMessageFilterManager> getMessageFilterManager() override { return m_filter_manager; }
    std::shared_ptr<VxMessageCache> getMessageCache() override { return m_cache; }
    std::shared_ptr<VxMessageFilterThread> getMessageFilterThread() override { return m_filter_thread; }

private:
    // Members are initialized in the order declared here, not in the order of the initializer
    // list. Putting m_cache first would move the pointer out before the manager gets its copy,
    // leaving the manager with null.
    std::shared_ptr<VxMessageFilterManager> m_filter_manager;
    std::shared_ptr<VxMessageCache> m_cache;
    std::shared_ptr<VxMessageFilterThread> m_filter_thread;
};

// Registers a facade and makes the message handler know it, as run level Initializing does at start-up.
class KnownFacade
{
public:
    explicit KnownFacade(VxIMessaging& facade)
    {
        // Registration has to come first: the handler picks up the registered facade when it is
        // told the run level Initializing.
        InterfaceManager::setInterface<VxIMessaging>(&facade);
        VxMessageHandler::setRunLevel(Interfaceable::Initializing);
    }
    ~KnownFacade()
    {
        // The handler drops its own reference before the registration goes. Declare this object
        // after the facade, so that it is destroyed first and the handler is not left pointing at
        // a dead facade.
        VxMessageHandler::forgetMessagingFacade();
        InterfaceManager::removeInterface<VxIMessaging>();
    }
    // A copy would undo the registration a second time, and too early for the object that is still
    // in use.
    KnownFacade(const KnownFacade&) = delete;
    KnownFacade& operator=(const KnownFacade&) = delete;
};

// Records on the message thread the numbers of the numbered messages and how many other messages came.
class Receiver : public VxMessageListener<Receiver>
{
public:
    Receiver()
    {
        // The parameter type of each member function decides which message type it receives, so
        // the two registrations do not compete.
        VxMessageHandler::registerMessageCallback(this, &Receiver::onNumbered);
        VxMessageHandler::registerMessageCallback(this, &Receiver::onOther);
    }

    void onNumbered(const NumberedMessage& message) { m_numbers.push_back(message.getPayload().getParameter<0>()); }
    void onOther(const OtherMessage&) { ++m_others; }

    std::vector<int> m_numbers;
    int m_others = 0;
};

// Adds a recording shutdown synchronizer to the message handler fixture, so tests can check which
// background tasks reported their end.
class VxMessagingTest : public MessageHandlerFixture
{
protected:
    void SetUp() override
    {
        MessageHandlerFixture::SetUp();
        InterfaceManager::setInterface<VX::Lifecycle::VxIShutdownSynchronizer>(&m_synchronizer);
    }

    void TearDown() override
    {
        // Removed in the reverse order of SetUp, while m_synchronizer still exists.
        InterfaceManager::removeInterface<VX::Lifecycle::VxIShutdownSynchronizer>();
        MessageHandlerFixture::TearDown();
    }

    // Counts log messages that contain the text; a message with the text in it twice counts once.
    int count(const std::string& text) const
    {
        int found = 0;
        for (const auto& message : m_log.messages())
            if (message.find(text) != std::string::npos)
                ++found;
        return found;
    }

    RecordingShutdownSynchronizer m_synchronizer;
};

// Holds numbered messages while `holding` is true: the action keeps a copy in the cache (delivered
// messages belong to their poster or to JUCE's queue), the resend action posts a new one asynchronously.
struct HoldingFilter
{
    // The filter's lambdas keep a plain pointer to this object but share ownership of the cache.
    // This object must therefore outlive every facade that uses the filter.
    std::shared_ptr<VxMessageFilter> make(const std::shared_ptr<VxMessageCache>& cache)
    {
        return std::make_shared<VxMessageFilter>(
            VxMessageFilter::Conditions{[this] { return holding.load(); }},
            [this, cache](VxMessageBase& message) {
                // The downcast relies on the filter being registered under NumberedId alone, the
                // id of NumberedMessage.
                const auto number = static_cast<NumberedMessage&>(message).getPayload().getParameter<0>();
                // The cache is given a raw pointer, so something else has to own the copy. It
                // stays in this vector until the filter object dies, even after a resend, and
                // growth of the vector moves the owning pointers, not the messages.
                copies.push_back(std::make_unique<NumberedMessage>(VxMessagePayloadParameterTemplate<int>(number)));
                // The cache is itself the lock. Holding it here keeps a pass on the filter thread
                // from walking the cache while it changes.
                std::lock_guard<VxMessageCache> lock(*cache);
                cache->add(copies.back().get());
            },
            NumberedId,
            [](VxMessageBase* message) {
                const auto number = static_cast<NumberedMessage*>(message)->getPayload().getParameter<0>();
                VxMessageHandler::postMessageAsync(
                    VxMessageHandler::createMessage<NumberedMessage>(VxMessagePayloadParameterTemplate<int>(number)));
            });
    }

    // Atomic because the test changes it while the filter thread may be reading it in a pass.
    std::atomic<bool> holding{true};
    std::vector<std::unique_ptr<NumberedMessage>> copies;
};

// Takes the cache's lock for the whole walk, so the caller must not already hold it.
std::size_t heldCount(VxMessageCache& cache)
{
    std::lock_guard<VxMessageCache> lock(cache);
    return static_cast<std::size_t>(std::distance(cache.begin(), cache.end()));
}
} // namespace

TEST_F(VxMessagingTest, AFilteredMessageIsHeldBackWhileItsConditionHoldsAndTheResendPassReleasesItInOrder)
{
    Receiver receiver;
    auto cache = std::make_shared<VxMessageCache>();
    HoldingFilter filter;
    FilteringFacade facade(cache, {{NumberedId, filter.make(cache)}});
    KnownFacade known(facade);

    for (int number = 1; number <= 3; ++number)
        VxMessageHandler::postMessageAsync(
            VxMessageHandler::createMessage<NumberedMessage>(VxMessagePayloadParameterTemplate<int>(number)));
    // Posted after the three numbered messages, so its arrival shows that the queue has got past
    // them.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<OtherMessage>());
    ASSERT_TRUE(pumpUntil([&] { return receiver.m_others == 1; }));

    // Unfiltered ids pass straight through; a held message leaves the last delivered number alone.
    const auto lastDelivered = VxMessageHandler::getLastDeliveredMessageNumber();
    // Lives on the stack and is posted synchronously, yet it can be held like the others because
    // the action caches a copy. That makes four held messages: three posted ones and this.
    NumberedMessage fourth(VxMessagePayloadParameterTemplate<int>(4));
    VxMessageHandler::postMessageSync(fourth);
    EXPECT_EQ(VxMessageHandler::getLastDeliveredMessageNumber(), lastDelivered);
    EXPECT_TRUE(receiver.m_numbers.empty());
    EXPECT_EQ(heldCount(*cache), 4u);
    EXPECT_EQ(count("Delivering message <TestMessage>"), 0);

    // Changing the flag does not start a pass by itself. The delivery of the next message wakes
    // the filter thread, which then finds the condition false for all four.
    filter.holding = false;
    OtherMessage wakeUp;
    VxMessageHandler::postMessageSync(wakeUp);
    // The resend action posts asynchronously, so the queue has to be pumped before the numbers can
    // arrive.
    ASSERT_TRUE(pumpUntil([&] { return receiver.m_numbers.size() == 4; }));
    EXPECT_THAT(receiver.m_numbers, ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(heldCount(*cache), 0u);
    EXPECT_EQ(count("Sending cached message: <TestMessage>"), 4);
    EXPECT_EQ(count("Removing message from cache.<TestMessage>"), 4);
}

TEST_F(VxMessagingTest, AMessageAFilterTookIsNoLongerInFlight)
{
    Receiver receiver;
    auto cache = std::make_shared<VxMessageCache>();
    HoldingFilter filter;
    FilteringFacade facade(cache, {{NumberedId, filter.make(cache)}});
    KnownFacade known(facade);

    const auto sendId = VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<NumberedMessage>(VxMessagePayloadParameterTemplate<int>(1)));
    // Nothing has pumped the queue yet, so the message is still on its way.
    EXPECT_FALSE(VxMessageHandler::areAllMessagesDelivered());
    ASSERT_TRUE(pumpUntil([&] { return heldCount(*cache) == 1; }));
    // A held message counts as dealt with although no receiver saw it. Otherwise code waiting for
    // the queue to drain would wait as long as the filter holds on.
    EXPECT_TRUE(pumpUntil([] { return VxMessageHandler::areAllMessagesDelivered(); }, std::chrono::seconds(2)));
    EXPECT_TRUE(VxMessageHandler::areMessagesDeliveredUpTo(static_cast<std::int32_t>(sendId)));
    EXPECT_TRUE(receiver.m_numbers.empty());
}

TEST_F(VxMessagingTest, FiltersAreConsultedOnlyWhileTheHandlerKnowsTheFacade)
{
    Receiver receiver;
    auto cache = std::make_shared<VxMessageCache>();
    HoldingFilter filter;
    FilteringFacade facade(cache, {{NumberedId, filter.make(cache)}});
    // Registered by hand instead of through KnownFacade, so that the test can post in the gap
    // between registration and Initializing.
    InterfaceManager::setInterface<VxIMessaging>(&facade);

    NumberedMessage beforeInitializing(VxMessagePayloadParameterTemplate<int>(1));
    VxMessageHandler::postMessageSync(beforeInitializing);
    VxMessageHandler::setRunLevel(Interfaceable::Initializing);
    NumberedMessage whileKnown(VxMessagePayloadParameterTemplate<int>(2));
    VxMessageHandler::postMessageSync(whileKnown);
    // The facade stays registered here, yet the handler stops asking its filters at once.
    VxMessageHandler::forgetMessagingFacade();
    NumberedMessage afterForgetting(VxMessagePayloadParameterTemplate<int>(3));
    VxMessageHandler::postMessageSync(afterForgetting);

    // The filter would have held all three. Number 2 is missing because it alone was posted
    // between Initializing and the forgetting.
    EXPECT_THAT(receiver.m_numbers, ElementsAre(1, 3));
    EXPECT_EQ(heldCount(*cache), 1u);
    InterfaceManager::removeInterface<VxIMessaging>();
}

TEST_F(VxMessagingTest, EveryDeliveredMessageAndEveryStateChangeWakesAPass)
{
    // One message stays held; each pass asks its filter's condition once.
    auto cache = std::make_shared<VxMessageCache>();
    // Counts calls of the condition. As the condition returns true, the message stays in the cache
    // and each pass has one thing to ask about.
    std::atomic<int> passes{0};
    auto counting = std::make_shared<VxMessageFilter>(
        VxMessageFilter::Conditions{[&] { ++passes; return true; }}, [](VxMessageBase&) {}, NumberedId,
        [](VxMessageBase*) {});
    NumberedMessage held(VxMessagePayloadParameterTemplate<int>(1));
    {
        std::lock_guard<VxMessageCache> lock(*cache);
        // Put straight into the cache, without the filter's action. The message is declared before
        // the facade, so it is still there when the facade's destructor stops the thread.
        cache->add(&held);
    }
    FilteringFacade facade(cache, {{NumberedId, counting}});
    KnownFacade known(facade);
    Receiver receiver;

    const std::vector<std::function<void()>> wakers{
        [] { OtherMessage message; VxMessageHandler::postMessageSync(message); },
        [&] { facade.getMessageFilterThread()->wakeUp(VxMessageFilterThread::WakeReason::StateEntry); },
        [&] { facade.getMessageFilterThread()->wakeUp(VxMessageFilterThread::WakeReason::StateExit); },
        [] { VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<OtherMessage>()); }};
    for (std::size_t waker = 0; waker < wakers.size(); ++waker)
    {
        const int before = passes;
        wakers[waker]();
        // Pumping rather than plain waiting is needed for the last waker, whose message is
        // delivered from the queue.
        EXPECT_TRUE(pumpUntil([&] { return passes > before; })) << "waker " << waker;
    }
    EXPECT_EQ(heldCount(*cache), 1u);
    EXPECT_EQ(count("Sending cached message: "), 0);
}

TEST_F(VxMessagingTest, AStopRequestDuringAPassEndsTheLoopAfterThatPass)
{
    auto cache = std::make_shared<VxMessageCache>();
    std::promise<void> passEntered;
    std::promise<void> passMayEnd;
    // A shared future can be copied, which lets the condition lambda carry its own copy.
    auto passMayEndFuture = passMayEnd.get_future().share();
    std::atomic<int> passes{0};
    auto blocking = std::make_shared<VxMessageFilter>(
        VxMessageFilter::Conditions{[&, passMayEndFuture] {
            // Blocks in the first pass alone. A later pass must not get here again, because
            // setting a promise twice throws.
            if (++passes == 1)
            {
                passEntered.set_value();
                passMayEndFuture.wait();
            }
            return true;
        }},
        [](VxMessageBase&) {}, NumberedId, [](VxMessageBase*) {});
    NumberedMessage held(VxMessagePayloadParameterTemplate<int>(1));
    {
        std::lock_guard<VxMessageCache> lock(*cache);
        cache->add(&held);
    }
    FilteringFacade facade(cache, {{NumberedId, blocking}});
    auto thread = facade.getMessageFilterThread();

    thread->wakeUp(VxMessageFilterThread::WakeReason::StateEntry);
    // Does not leave the test on failure: the facade's destructor would then wait for a thread
    // that may itself be waiting for passMayEnd.
    EXPECT_EQ(passEntered.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // The request arrives while the pass is blocked inside the condition, and the pass is let go
    // just afterwards. The thread has to notice it once the pass is over, without another wake-up.
    thread->requestStop();
    passMayEnd.set_value();

    EXPECT_TRUE(waitUntil([&] { return thread->isFinished(); }));
    EXPECT_THAT(m_synchronizer.reports(), ElementsAre(VxAsyncTaskId::MessageFilterThread));
}

TEST_F(VxMessagingTest, TheComponentPublishesTheFacadeWhoseThreadEndsOnApplicationIsShuttingDown)
{
    VX::Lifecycle::VxComponent_Messaging component;
    EXPECT_EQ(component.getComponentId(), VX::Lifecycle::VxComponentId::Messaging);
    component.create();
    auto* facade = InterfaceManager::getTypedInterface<VxIMessaging>();
    ASSERT_NE(facade, nullptr);
    EXPECT_EQ(Ostrel::Lib::Util::typeNameOf<VxIMessaging>(), "class VX::Messaging::VxIMessaging");
    EXPECT_NE(facade->getMessageFilterManager(), nullptr);
    EXPECT_NE(facade->getMessageCache(), nullptr);
    auto thread = facade->getMessageFilterThread();
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->getThreadType(), VxAsyncTaskId::MessageFilterThread);
    // The thread logs its start from its own context, so the line may appear some time after
    // create returns.
    ASSERT_TRUE(waitUntil([&] { return m_log.contains("Thread started : VxMessageFilterThread"); }));

    // Lets the handler pick up the facade, which the shutdown message below depends on to end the
    // thread.
    VxMessageHandler::setRunLevel(Interfaceable::Initializing);
    VxMessageApplicationIsShuttingDown shuttingDown;
    VxMessageHandler::postMessageSync(shuttingDown);
    ASSERT_TRUE(waitUntil([&] { return thread->isFinished(); }));
    EXPECT_TRUE(m_log.contains("Thread leaving ..."));
    EXPECT_THAT(m_synchronizer.reports(), ElementsAre(VxAsyncTaskId::MessageFilterThread));

    component.destroy();
    EXPECT_FALSE(InterfaceManager::isInterfaceRegistered<VxIMessaging>());
    // Still a single report: destroying the component after its thread has ended must not announce
    // that end again.
    EXPECT_THAT(m_synchronizer.reports(), ElementsAre(VxAsyncTaskId::MessageFilterThread));
    // The handler has forgotten the facade: delivery goes on without it.
    OtherMessage afterwards;
    Receiver receiver;
    VxMessageHandler::postMessageSync(afterwards);
    EXPECT_EQ(receiver.m_others, 1);
}

TEST_F(VxMessagingTest, DestroyingTheComponentStopsTheFilterThreadAndWaitsForItsEnd)
{
    VX::Lifecycle::VxComponent_Messaging component;
    component.create();
    // This shared pointer keeps the thread object alive past destroy, so its state can still be
    // read.
    auto thread = InterfaceManager::getTypedInterface<VxIMessaging>()->getMessageFilterThread();
    VxMessageHandler::setRunLevel(Interfaceable::Initializing);

    component.destroy();
    // Checked without waiting, because destroy may return only after the thread has ended.
    EXPECT_TRUE(thread->isFinished());
    EXPECT_THAT(m_synchronizer.reports(), ElementsAre(VxAsyncTaskId::MessageFilterThread));
}
