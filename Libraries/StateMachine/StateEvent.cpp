#include "StateMachine/StateEvent.h"

namespace Ostrel::Lib::StateMachine
{
StateEvent::~StateEvent() = default;
} // namespace Ostrel::Lib::StateMachine
