#pragma once

#include "StateMachine/StateEventObject.h"

#include <cstdint>

namespace Ostrel::Lib::StateMachine
{
// Base of every event class of the application; on its own the event without data.
template <std::int32_t EventIdValue>
class VxEvent : public StateEventObject<EventIdValue>
{
};
} // namespace Ostrel::Lib::StateMachine
