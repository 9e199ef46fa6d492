#pragma once

#include "StateMachine/StateEvent.h"

#include <cstdint>

namespace Ostrel::Lib::StateMachine
{
// An event whose id is fixed by its type.
template <std::int32_t EventIdValue>
class StateEventObject : public StateEvent
{
public:
    static constexpr std::int32_t Id = EventIdValue;

    std::int32_t getId() const override { return EventIdValue; }
};
} // namespace Ostrel::Lib::StateMachine
