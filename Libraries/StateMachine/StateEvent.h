#pragma once

#include <cstdint>
#include <string>

namespace Ostrel::Lib::StateMachine
{
// An event handed to the state machine; the transition table is looked up by its id. Events are shared
// between threads and never changed after construction.
class StateEvent
{
public:
    virtual ~StateEvent();
    virtual std::int32_t getId() const = 0;
    // The text of the event's data for log lines; empty for an event without data.
    virtual std::string toString() const;
};
} // namespace Ostrel::Lib::StateMachine
