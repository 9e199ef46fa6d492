#pragma once

#include "Threading/Event_ConditionVariable.h"

namespace Ostrel::Lib::Threading
{
// An Event_ConditionVariable tagged with the id of its synchronization point. The operations taking an id
// do what the plain ones do; subclasses override them to trace.
template <typename IdType>
class Event_NamedConditionVariable : public Event_ConditionVariable
{
public:
    explicit Event_NamedConditionVariable(IdType id)
        : m_id(id)
    {
    }
    ~Event_NamedConditionVariable() override = default;

    using Event_ConditionVariable::rearm;
    using Event_ConditionVariable::signal;
    using Event_ConditionVariable::wait;

    virtual void signal(IdType) { Event_ConditionVariable::signal(); }
    virtual void wait(IdType) { Event_ConditionVariable::wait(); }
    virtual void rearm(IdType) { Event_ConditionVariable::rearm(); }

    IdType getId() const { return m_id; }

private:
    IdType m_id;
};
} // namespace Ostrel::Lib::Threading
