#pragma once

#include "UserInterface/Appearance/VxIResource.h"
#include "UserInterface/Appearance/VxStyleIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VX::UI::Style
{
// The one source of the application's fonts, colours, gradients, drawables and dimensions, looked up by id.
// Its tables exist from run level Initializing on; the returned references live as long as the style.
class VxIStyle : public VxIResource, public InterfaceClass<VxIStyle>
{
public:
    ~VxIStyle() override = default;
    // An id without an entry is reported and throws std::out_of_range.
    virtual const juce::Font& getFont(VxFontId id) const = 0;
    // A new typeface from the embedded regular font on every call.
    virtual juce::Typeface::Ptr getDefaultTypeface() const = 0;
    virtual const juce::Colour& getColour(VxColourId id) const = 0;
    virtual const juce::ColourGradient& getColourGradient(VxColourId id) const = 0;
    // Empty when the resource could not be parsed.
    virtual const std::unique_ptr<juce::Drawable>& getDrawable(VxDrawableId id) const = 0;
    virtual float getDimension(VxDimensionId id) const = 0;

    virtual void drawRaisedFrame(juce::Graphics& g, const juce::Rectangle<float>& area) const = 0;
    virtual void drawSunkenFrame(juce::Graphics& g, const juce::Rectangle<float>& area) const = 0;
    // Both variants take 0, 1 or 2.
    virtual void drawHighlightFrame(juce::Graphics& g, const juce::Rectangle<float>& area,
                                    juce::uint8 outlineVariant, juce::uint8 fillVariant) const = 0;
    virtual void drawSeparator(juce::Graphics& g, const juce::Rectangle<float>& area) const = 0;
};
} // namespace VX::UI::Style
