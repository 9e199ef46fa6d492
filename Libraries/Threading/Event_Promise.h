#pragma once

#include "Exception/OstrelException.h"
#include "Threading/EventBase.h"
#include "Util/FunctionName.h"

#include <atomic>
#include <future>

namespace Ostrel::Lib::Threading
{
// A one-shot event over a promise: signal and wait each work once; a second call throws the standard
// future error. It cannot be rearmed.
template <typename IdType>
class Event_Promise : public EventBase
{
public:
    OSTREL_PRINTED_TEMPLATE_ARGUMENTS(IdType)

    explicit Event_Promise(IdType id)
        : m_id(id)
    {
    }
    ~Event_Promise() override = default;

    Event_Promise(const Event_Promise&) = delete;
    Event_Promise& operator=(const Event_Promise&) = delete;

    void wait() override { m_promise.get_future().wait(); }

    void signal() override
    {
        m_promise.set_value();
        m_signalled = true;
    }

    void rearm() override
    {
        Exception::throwOstrelException(
            Exception::OstrelException(OSTREL_SOURCE_LOCATION(), "Rearm() not allowed for std::promise"));
    }

    virtual void signal(IdType) { Event_Promise::signal(); }
    virtual void wait(IdType) { Event_Promise::wait(); }

    bool isSignalled() const { return m_signalled.load(); }
    IdType getId() const { return m_id; }

private:
    std::promise<void> m_promise;
    std::atomic<bool> m_signalled{false};
    IdType m_id;
};
} // namespace Ostrel::Lib::Threading
