#pragma once

#include "UserInterface/Appearance/VxIResource.h"
#include "UserInterface/Appearance/VxStyleIds.h"

#include <juce_graphics/juce_graphics.h>

namespace VX::UI::Style
{
// The one source of the application's colours and dimensions, looked up by id. Its tables exist from run
// level Initializing on.
class VxIStyle : public VxIResource, public InterfaceClass<VxIStyle>
{
public:
    ~VxIStyle() override = default;
    // An id without an entry is reported and throws std::out_of_range.
    virtual const juce::Colour& getColour(VxColourId id) const = 0;
    virtual float getDimension(VxDimensionId id) const = 0;
};
} // namespace VX::UI::Style
