/*
 * Defines the virtual destructor through which Transition deletes its guards.
 */
#include "StateMachine/Guard.h"

namespace Ostrel::Lib::StateMachine
{
Guard::~Guard() = default;
} // namespace Ostrel::Lib::StateMachine
