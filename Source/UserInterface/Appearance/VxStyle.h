#pragma once

#include "UserInterface/Appearance/VxIStyle.h"

#include <unordered_map>

namespace VX::UI::Style
{
// The style service: its tables are empty until initialise and read-only afterwards (message thread).
class VxStyle : public VxIStyle
{
public:
    // Fills the tables; entries already present stay as they are.
    void initialise() override;
    void release() override;
    const juce::Colour& getColour(VxColourId id) const override;
    float getDimension(VxDimensionId id) const override;

private:
    std::unordered_map<VxColourId, juce::Colour> m_colours;
    std::unordered_map<VxDimensionId, float> m_dimensions;
};
} // namespace VX::UI::Style
