#pragma once

#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "StateMachine/StateEvent.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace VX::StateMachine
{
// A new event of class E built from the arguments (copied), held by a shared pointer.
template <class E, class... Args>
std::shared_ptr<E> createStateMachineEvent(Args&&... arguments)
{
    return std::make_shared<E>(std::forward<Args>(arguments)...);
}

// Creates the event and posts it asynchronously to the state machine as the message StateMachineEvent;
// answers the send id of the post, which the machine uses as the event's number.
template <class E, class... Args>
std::uint32_t sendStateMachineEvent(Args&&... arguments)
{
    std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent> event =
        createStateMachineEvent<E>(std::forward<Args>(arguments)...);
    return VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageStateMachineEvent>(std::move(event)));
}
} // namespace VX::StateMachine
