/*
 * Gives each accepted post a send id, counts it in flight, passes it through the facade's filters
 * and calls the callbacks registered for its message id. Synchronous posts go straight to
 * deliverMessage(); asynchronous ones go to the interface's queue, or are delivered at once when
 * the application is quitting. The state is process-wide and shared by all threads. initialize()
 * must come before posts and registrations, and receivers have to be unregistered before
 * release(), which checks for leftovers.
 */
#include "Infrastructure/Messaging/VxMessageHandler.h"

#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/Messaging/Filter/VxMessageFilterManager.h"
#include "Infrastructure/Messaging/VxIMessaging.h"
#include "Infrastructure/Messaging/VxMessageFilterThread.h"
#include "Infrastructure/Messaging/VxMessageHandlerInterfaceBase.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Threading/MutexWrapper.h"
#include "Threading/SharedMutexWrapper.h"
#include "Infrastructure/Threading/VxNoModalLock.h"
#include "Threading/UniqueLock.h"
#include "Util/FinalAction.h"
#include "Utilities/VxAssertUtils.h"

#include <boost/thread/shared_mutex.hpp>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

using VX::Messaging::VxIMessaging;
using VX::Messaging::VxMessageCallbackRegistry;
using VX::Messaging::VxMessageFilterThread;
using VX::Messaging::VxMessageHandlerInterfaceBase;

namespace
{
using Ostrel::Lib::Threading::MutexWrapper;
using Ostrel::Lib::Threading::SharedMutexWrapper;
using Ostrel::Lib::Threading::UniqueLock;

// Deliveries take it shared to read the registry and the facade; registration, removal, start and
// release take it exclusively.
SharedMutexWrapper<boost::shared_mutex> registryLock;
// Guards the send-id counter, the last delivered number and the set of ids in flight. No other
// lock is taken while it is held.
MutexWrapper<std::mutex> sendIdMutex;
std::int32_t sendIdCounter = 0;
std::int32_t lastDeliveredNumber = 0;
MutexWrapper<std::mutex> beforeQueuingHookMutex;
std::function<void(std::int32_t)> beforeQueuingHook;
// Atomic so that isInitialized() can test it without a lock; using the registry behind it needs
// the registry lock.
std::atomic<VxMessageCallbackRegistry*> m_callbacks{nullptr};
std::atomic<VxMessageHandlerInterfaceBase*> handlerInterface{nullptr};
std::atomic<bool> quitting{false};
// Set and cleared under the registry lock held exclusively, so no delivery uses a facade that is going.
std::atomic<VxIMessaging*> messagingFacade{nullptr};

// The send ids whose posts are in flight, under the send-id mutex. Never freed: a message left in a queue
// may be freed as late as the end of the process.
std::set<std::int32_t>& sendIdsInFlight()
{
    static auto* sendIds = new std::set<std::int32_t>();
    return *sendIds;
}

// Registry reads of deliveries running on this thread. Only the outermost one takes the registry lock shared:
// a message filter that posts synchronously would otherwise ask again for a lock its thread holds, and a
// writer-preferring lock blocks that second shared request for as long as another thread waits to register.
thread_local int registryReadDepth = 0;

void logMessaging(LogLevel level, const char* prefix, const std::string& messageText)
{
    StringConcatCustom text;
    text.appendCString(prefix);
    text.append(messageText);
    logMessage(level, VxLogCategory::Messaging, text);
}

void runBeforeQueuingHook(std::int32_t sendId)
{
    // The hook is copied and then run without the mutex, so it may itself post or replace the
    // hook.
    std::function<void(std::int32_t)> hook;
    {
        UniqueLock lock(beforeQueuingHookMutex);
        hook = beforeQueuingHook;
    }
    if (hook)
        hook(sendId);
}

void logMessageIdList()
{
    StringConcatCustom heading;
    heading.appendCString("VxMessageId list:");
    logMessage(LogLevelInfo, VxLogCategory::Commanding, heading);

    StringConcatCustom list;
    for (std::int32_t id = 1; id < VxMessageIdCount; ++id)
    {
        const auto name = getMessageIdName(id);
        list.append(name);
        // Pads the name to 45 columns: 12 characters get 33 spaces, and a name of 45 or more gets
        // none.
        for (auto width = name.size(); width < 45; ++width)
            list.appendChar(' ');
        list.appendCString(" = ");
        list.appendInt(id);
        list.appendChar('\n');
    }
    logMessage(LogLevelDebug, VxLogCategory::Messaging, list);
}

// Holds the registry lock shared while a delivery reads the registry and the facade, never while callbacks run:
// a callback may then register and remove callbacks, also from a modal loop it opens.
class RegistryReadScope
{
public:
    RegistryReadScope()
    {
        // Only the step from 0 to 1 locks. A nested delivery goes from 1 to 2 and back, and the
        // outer scope unlocks on reaching 0.
        if (registryReadDepth == 0)
            registryLock.lock_shared();
        ++registryReadDepth;
    }
    ~RegistryReadScope()
    {
        if (--registryReadDepth == 0)
            registryLock.unlock_shared();
    }
    RegistryReadScope(const RegistryReadScope&) = delete;
    RegistryReadScope& operator=(const RegistryReadScope&) = delete;

private:
    VX::Threading::VxNoModalLock m_marked;
};
} // namespace

std::uint32_t VxMessageHandler::postMessageSync(VxMessageBase& message)
{
    if (!checkIfInitialized())
        return 0;
    // Comes before the trace line, whose text includes the send id set here.
    const auto sendId = beginFlight(message);
    if (!message.isFlagSet(VxMessageFlagQuiet))
        logMessaging(LogLevelTrace, "Post sync message ", message.toString());
    deliverMessage(message);
    return static_cast<std::uint32_t>(sendId);
}

std::uint32_t VxMessageHandler::postMessageAsync(VxMessageBase* rawMessage)
{
    // Owned here until JUCE's queue takes it; every other way out frees it.
    std::unique_ptr<VxMessageBase> message(rawMessage);
    if (quitting.load())
    {
        logMessaging(LogLevelInfo,
                     "Message sent async but message loop not running (any more, user requested quit). "
                     "Dispatching message sync : ",
                     message->toString());
        return postMessageSync(*message);
    }
    if (!checkIfInitialized())
        return 0;

    const auto sendId = beginFlight(*message);
    const bool quiet = message->isFlagSet(VxMessageFlagQuiet);
    const auto text = message->toString();

    auto* const target = handlerInterface.load();
    if (target->isQuitMessagePosted())
    {
        logMessaging(LogLevelWarning, "Post async message failed. Dispatching message sync: ", message->toString());
        // The message gets a second send id: if the failed post took 7, the synchronous one takes
        // 8, and 8 is the answer. Id 7 leaves the set, so nobody waits for it forever.
        return postMessageSync(*message);
    }
    runBeforeQueuingHook(sendId);
    if (!quiet)
        logMessaging(LogLevelTrace, "Post async message ", text);
    // Once queued, the message may be delivered and freed on another thread before this call
    // returns, so the answer comes from the local send id.
    target->postMessage(message.release());
    return static_cast<std::uint32_t>(sendId);
}

void VxMessageHandler::deliverMessage(juce::Message& juceMessage)
{
    // A juce::Message of another kind makes this cast throw std::bad_cast before anything else
    // happens.
    auto& message = dynamic_cast<VxMessageBase&>(juceMessage);
    // However the delivery ends.
    Ostrel::Lib::Util::FinalAction endOfFlight([&message]() noexcept { endFlight(message); });
    std::vector<VxMessageCallbackRegistry::Callback> callbacks;
    bool registered = false;
    {
        RegistryReadScope scope;
        // Tested with the lock held, so the registry cannot be deleted between the test and its
        // use below.
        if (!checkIfInitialized())
            return;

        // Without a facade, messages go to their callbacks unfiltered and no filter thread is
        // woken.
        if (auto* const facade = messagingFacade.load())
        {
            // A message taken by a filter ends its flight here, without calling callbacks or
            // changing the last delivered number.
            if (facade->getMessageFilterManager()->filterMessage(message))
                return;
            facade->getMessageFilterThread()->wakeUp(VxMessageFilterThread::WakeReason::MessageDelivered);
        }
        registered = m_callbacks.load()->getCallbacks(static_cast<std::int32_t>(message.getMessageId()), callbacks);
    }

    // An id whose receivers have all been removed still counts as registered: the list is empty,
    // nothing is called and nothing is reported.
    if (registered)
    {
        if (!message.isFlagSet(VxMessageFlagQuiet))
            logMessaging(LogLevelTrace, "Delivering message ", message.toString());
        // An exception leaving a callback skips the remaining ones and the update of the last
        // delivered number; the flight still ends.
        for (const auto& callback : callbacks)
            callback(message);
    }
    else if (!message.isFlagSet(VxMessageFlagReceiversOptional))
    {
        logMessaging(LogLevelWarning, "Message has no registered receivers. Id: ", message.toString());
        VX::Util::VxAssertionControl::failedCheck(VX_SOURCE_LOCATION(), "!\"Callback not registered for message\"");
    }

    // Holds the delivery that finished last, not the highest id: if a callback of message 5
    // synchronously posts 6, then 6 is stored first and 5 afterwards.
    UniqueLock lock(sendIdMutex);
    lastDeliveredNumber = message.getSendId();
}

bool VxMessageHandler::checkIfInitialized()
{
    if (isInitialized())
        return true;
    VX::ErrorHandling::VxErrorHandler::setErrorAndThrow<VX::ErrorHandling::VxErrorData_NotInitialized>(
        VX_SOURCE_LOCATION());
    VX::Util::VxAssertionControl::failedCheck(VX_SOURCE_LOCATION(), "!\"MessageHandler not initialized\"");
    return false;
}

bool VxMessageHandler::isInitialized()
{
    return handlerInterface.load() != nullptr && m_callbacks.load() != nullptr;
}

void VxMessageHandler::setRunLevel(Interfaceable::RunLevel runLevel)
{
    switch (runLevel)
    {
        case Interfaceable::Initializing:
            if (InterfaceManager::isInterfaceRegistered<VxIMessaging>())
            {
                UniqueLock lock(registryLock);
                messagingFacade = InterfaceManager::getTypedInterface<VxIMessaging>();
            }
            return;
        case Interfaceable::Running:
        case Interfaceable::Shutdown:
            return;
        default:
            VX_ASSERT(!"Unknown Interfaceable state");
    }
}

void VxMessageHandler::forgetMessagingFacade()
{
    UniqueLock lock(registryLock);
    messagingFacade = nullptr;
}

void VxMessageHandler::checkAllReleased()
{
    // A missing registry counts as released. The result is taken under the lock but reported after
    // it, so the reaction to a failed check does not block deliveries.
    bool released = true;
    {
        UniqueLock lock(registryLock);
        const auto* registry = m_callbacks.load();
        released = registry == nullptr || registry->isEmpty();
    }
    if (!released)
        VX::Util::VxAssertionControl::failedCheck(VX_SOURCE_LOCATION(), "m_callbacks->isEmpty()");
}

std::int32_t VxMessageHandler::getLastDeliveredMessageNumber()
{
    UniqueLock lock(sendIdMutex);
    return lastDeliveredNumber;
}

bool VxMessageHandler::areAllMessagesDelivered()
{
    UniqueLock lock(sendIdMutex);
    return sendIdsInFlight().empty();
}

bool VxMessageHandler::areMessagesDeliveredUpTo(std::int32_t sendId)
{
    UniqueLock lock(sendIdMutex);
    const auto& inFlight = sendIdsInFlight();
    // The set is ordered, so its first element is the oldest open post. With counter 9 and {5, 8}
    // in flight, 4 answers true, 5 and 8 answer false, and so does 10, which was never handed out.
    return sendId <= sendIdCounter && (inFlight.empty() || *inFlight.begin() > sendId);
}

void VxMessageHandler::setBeforeQueuingHook(std::function<void(std::int32_t)> hook)
{
    UniqueLock lock(beforeQueuingHookMutex);
    beforeQueuingHook = std::move(hook);
}

void VxMessageHandler::setQuitting(bool newQuitting)
{
    quitting = newQuitting;
}

void VxMessageHandler::initialize(VxMessageHandlerInterfaceBase* newInterface)
{
    logMessageIdList();
    {
        UniqueLock lock(registryLock);
        // A registry left from an earlier start is deleted together with its callbacks.
        delete m_callbacks.exchange(new VxMessageCallbackRegistry());
    }
    // Set after the registry, so that on a first start isInitialized() turns true only when both
    // exist.
    handlerInterface = newInterface;
}

void VxMessageHandler::release()
{
    // Cleared first, so new posts and registrations fail the initialization check while the rest
    // is taken down.
    handlerInterface = nullptr;
    forgetMessagingFacade();
    // The registry goes also when the check's reaction throws.
    Ostrel::Lib::Util::FinalAction deleteRegistry([]() noexcept {
        // Waits for deliveries still reading the registry. Those already calling callbacks hold
        // their own slots and do not need it any more.
        UniqueLock lock(registryLock);
        delete m_callbacks.exchange(nullptr);
    });
    checkAllReleased();
}

void VxMessageHandler::addCallback(std::int32_t id, void* receiver, VxMessageCallbackRegistry::Callback callback)
{
    // Locked before the check, so that release() cannot delete the registry in between.
    UniqueLock lock(registryLock);
    if (!checkIfInitialized())
        return;
    m_callbacks.load()->addCallback(id, receiver, std::move(callback));
}

int VxMessageHandler::unregisterReceiverObject(void* receiver)
{
    // Collected under the lock but waited for after it is freed: a callback still running
    // elsewhere may need that lock to register or remove, and neither side would then get on.
    std::vector<VxMessageCallbackRegistry::Slot> removed;
    int count = 0;
    {
        UniqueLock lock(registryLock);
        if (!checkIfInitialized())
            return 0;
        count = m_callbacks.load()->removeCallbacksOfReceiver(receiver, &removed);
    }
    // The receiver may be destroyed once this returns: no call of its callbacks may still run elsewhere.
    for (const auto& slot : removed)
        slot->waitForCallsOnOtherThreads();
    return count;
}

std::int32_t VxMessageHandler::beginFlight(VxMessageBase& message)
{
    UniqueLock lock(sendIdMutex);
    auto& inFlight = sendIdsInFlight();
    // A message posted again (the fallback to a synchronous post) leaves its first send id behind.
    inFlight.erase(message.m_send_id_in_flight.exchange(0));
    // The first id is 1, which leaves 0 to mean no flight; erasing 0 above therefore does nothing.
    const auto sendId = ++sendIdCounter;
    inFlight.insert(sendId);
    message.m_send_id_in_flight = sendId;
    message.setSendId(sendId);
    return sendId;
}

void VxMessageHandler::endFlight(VxMessageBase& message)
{
    // The exchange lets just one caller end the flight. After a normal delivery the destructor
    // finds 0 and returns without taking the mutex.
    const auto sendId = message.m_send_id_in_flight.exchange(0);
    if (sendId == 0)
        return;
    UniqueLock lock(sendIdMutex);
    sendIdsInFlight().erase(sendId);
}

