#pragma once

#include <cstdint>

namespace Ostrel::Lib::StateMachine
{
// An event handed to the state machine; the transition table is looked up by its id.
class StateEvent
{
public:
    virtual ~StateEvent();
    virtual std::int32_t getEventId() const = 0;
};
} // namespace Ostrel::Lib::StateMachine
