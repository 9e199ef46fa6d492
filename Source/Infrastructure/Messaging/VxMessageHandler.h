#pragma once

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessage.h"
#include "Infrastructure/Messaging/VxMessageCallbackRegistry.h"
#include "InterfaceManagement/Interfaceable.h"
#include "Util/TypeName.h"

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

class VxMessageHandlerInterfaceBase;
class VxMessageListenerBase;

namespace VX::Messaging
{
class VxIMessaging;
}

// The process-wide hub of the typed messages: hands out send ids, keeps the callbacks per message id and
// delivers each message to the callbacks of its id, at once on the posting thread (synchronous post) or on
// the message thread through JUCE's queue (asynchronous post).
class VxMessageHandler
{
public:
    VxMessageHandler() = delete;

    // A new message on the heap; the arguments build its payload (a payload object is copied).
    template <typename Msg, typename... Args>
    static Msg* createMessage(Args&&... arguments);

    // Takes ownership of the message; answers its send id (0 when the handler is not initialised).
    static std::uint32_t postMessageAsync(VxMessageBase* message);
    // Delivers at once on the calling thread; the caller keeps the message. Answers its send id.
    static std::uint32_t postMessageSync(VxMessageBase& message);

    template <VxMessageId Id, std::int32_t F>
    static std::uint32_t postEmptyMessageAsync()
    {
        return postMessageAsync(new VxMessage<Id, VxMessageEmptyPayload, VxMessageFlags<F>>());
    }

    // Registers a member function of the receiver for the messages of Msg's id (Msg may be const); each call
    // of it runs in its own try/catch/finally scope. A callback may register, also for the message it receives:
    // a delivery calls the callbacks registered when it began.
    template <typename Msg, typename Receiver, typename Class>
    static void registerMessageCallback(Receiver* receiver, void (Class::*method)(Msg&));

    // Removes every callback of the receiver; answers how many. None of them is called afterwards, and calls of
    // them running on other threads have ended when this returns; a callback may remove its own receiver's.
    template <typename Receiver>
    static int unregisterReceiver(Receiver* receiver)
    {
        return unregisterReceiverObject(receiverKeyOf(receiver));
    }

    // Delivers one message to the callbacks of its id on the calling thread; the registry lock is not held while
    // they run.
    static void deliverMessage(juce::Message& message);

    // True when the interface and the registry exist; otherwise raises the not-initialised error and
    // reports the failed check.
    static bool checkIfInitialized();
    // The same question without any report.
    static bool isInitialized();

    // Initializing makes the messaging facade known when it is registered: from then on delivery consults
    // its message filters and wakes its filter thread.
    static void setRunLevel(Interfaceable::RunLevel runLevel);
    // Called before the facade is destroyed; waits for the deliveries that use it (their filter checks). Must not
    // be called from a message filter.
    static void forgetMessagingFacade();
    static void checkAllReleased();
    static std::int32_t getLastDeliveredMessageNumber();
    // Whether no post is in flight: each one counts from its send id until its delivery has ended, delivered,
    // taken by a filter, thrown in a callback, or freed undelivered. Queues may deliver against the order of
    // the send ids, so neither this nor the next answer compares them.
    static bool areAllMessagesDelivered();
    // Whether the posts of this send id and of every earlier one have ended, as above; false for a send id
    // not handed out yet.
    static bool areMessagesDeliveredUpTo(std::int32_t sendId);

    // For tests only: called on the posting thread of an asynchronous post between taking its send id and
    // queuing it; an empty function removes it.
    static void setBeforeQueuingHook(std::function<void(std::int32_t sendId)> hook);

    // When set, asynchronous posts are delivered synchronously on the posting thread.
    static void setQuitting(bool quitting);

    // Start and end of the handler, by its component.
    static void initialize(::VxMessageHandlerInterfaceBase* handlerInterface);
    static void release();

private:
    friend class VxMessageBase;

    // The key under which the callbacks of a receiver are kept. A message listener is keyed by its listener
    // base, which its destructor reaches without a cast to the receiver's class: by then that part of the
    // object is already destroyed.
    template <typename Receiver>
    static void* receiverKeyOf(Receiver* receiver)
    {
        if constexpr (std::is_base_of_v<VxMessageListenerBase, Receiver>)
            return static_cast<VxMessageListenerBase*>(receiver);
        else
            return const_cast<void*>(static_cast<const void*>(receiver));
    }

    template <typename Msg, typename Receiver>
    static void registerCallback(Receiver* receiver, VX::Messaging::VxMessageCallbackRegistry::Callback callback);
    static void addCallback(std::int32_t id, void* receiver, VX::Messaging::VxMessageCallbackRegistry::Callback callback);
    static int unregisterReceiverObject(void* receiver);
    // Takes the next send id, stores it in the message and counts it in flight in place of any it had.
    static std::int32_t beginFlight(VxMessageBase& message);
    // Ends the message's flight, if it has one; the message's destructor calls it too.
    static void endFlight(VxMessageBase& message);
};

template <typename Msg, typename... Args>
Msg* VxMessageHandler::createMessage(Args&&... arguments)
{
    using Payload = typename Msg::PayloadType;
    if constexpr (sizeof...(Args) == 0 && std::is_same_v<Payload, VxMessageEmptyPayload>)
        return new Msg();
    else
        return new Msg(Payload(std::forward<Args>(arguments)...));
}

template <typename Msg, typename Receiver, typename Class>
void VxMessageHandler::registerMessageCallback(Receiver* receiver, void (Class::*method)(Msg&))
{
    using Message = std::remove_const_t<Msg>;
    static_assert(std::is_base_of_v<VxMessageBase, Message>, "Msg must be a VxMessage");
    registerCallback<Message>(receiver, [receiver, method](const juce::Message& message) {
        auto& typed = const_cast<Message&>(static_cast<const Message&>(dynamic_cast<const VxMessageBase&>(message)));
        VX::ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
            VX_SOURCE_LOCATION(), [&] { (receiver->*method)(typed); }, VX::ErrorHandling::defaultCatchFunction,
            VX::ErrorHandling::defaultFinallyInvocationData);
    });
}

template <typename Msg, typename Receiver>
void VxMessageHandler::registerCallback(Receiver* receiver, VX::Messaging::VxMessageCallbackRegistry::Callback callback)
{
    StringConcatCustom text;
    text.appendCString("Register callback for ");
    text.append(messageIdToText(Msg::MessageId));
    text.appendCString(", Receiver:");
    text.append(Ostrel::Lib::Util::typeNameOf<Receiver>());
    logMessage(LogLevelTrace, VxLogCategory::Messaging, text);

    addCallback(static_cast<std::int32_t>(Msg::MessageId), receiverKeyOf(receiver), std::move(callback));
}
