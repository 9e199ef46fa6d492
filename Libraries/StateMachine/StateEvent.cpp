/*
 * Supplies the event defaults, including the empty text for log lines.
 */
#include "StateMachine/StateEvent.h"

namespace Ostrel::Lib::StateMachine
{
StateEvent::~StateEvent() = default;

std::string StateEvent::toString() const
{
    return {};
}
} // namespace Ostrel::Lib::StateMachine
