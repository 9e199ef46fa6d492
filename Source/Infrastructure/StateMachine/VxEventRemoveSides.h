#pragma once

#include "StateMachine/VxEvent.h"

#include <juce_core/juce_core.h>

#include <string>

// Removes sides.
class VxEventRemoveSides : public Ostrel::Lib::StateMachine::VxEvent<4>
{
public:
    explicit VxEventRemoveSides(juce::Array<int> sideIndices);

    const juce::Array<int>& getSideIndices() const { return m_side_indices; }
    // "Side:" + index for each side, nothing between two sides.
    std::string toString() const override;

private:
    const juce::Array<int> m_side_indices;
};
