#pragma once

#include "StateMachine/VxEvent.h"

#include <cstdint>
#include <string>

// Makes another side the current one.
class VxEventSwitchCurrentSide : public Ostrel::Lib::StateMachine::VxEvent<0>
{
public:
    explicit VxEventSwitchCurrentSide(std::int32_t sideIndex);

    std::int32_t getSideIndex() const { return m_side_index; }
    // "Index:" + side index.
    std::string toString() const override;

private:
    const std::int32_t m_side_index;
};
