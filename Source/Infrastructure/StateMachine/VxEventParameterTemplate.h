#pragma once

#include "StateMachine/VxEvent.h"

#include <cstdint>
#include <utility>

// An event carrying one value; its text stays empty.
template <std::int32_t EventIdValue, typename T>
class VxEventParameterTemplate : public Ostrel::Lib::StateMachine::VxEvent<EventIdValue>
{
public:
    explicit VxEventParameterTemplate(T parameter)
        : m_parameter(std::move(parameter))
    {
    }

    const T& getParameter() const { return m_parameter; }

private:
    const T m_parameter;
};
