#pragma once

#include "UserInterface/Appearance/VxIStyle.h"

#include <cstddef>
#include <future>
#include <mutex>
#include <unordered_map>

namespace VX::UI::Style
{
// The style service: its tables are empty until initialise and read-only afterwards (message thread), except
// that a picture is decoded in the background and becomes its drawable when it is first asked for.
class VxStyle : public VxIStyle
{
public:
    // Fills the tables: drawables, colours, dimensions, fonts; entries already present stay as they are.
    void initialise() override;
    // The tables stay until the style is destroyed.
    void release() override;

    const juce::Font& getFont(VxFontId id) const override;
    juce::Typeface::Ptr getDefaultTypeface() const override;
    const juce::Colour& getColour(VxColourId id) const override;
    const juce::ColourGradient& getColourGradient(VxColourId id) const override;
    const std::unique_ptr<juce::Drawable>& getDrawable(VxDrawableId id) const override;
    float getDimension(VxDimensionId id) const override;

    void drawRaisedFrame(juce::Graphics& g, const juce::Rectangle<float>& area) const override;
    void drawSunkenFrame(juce::Graphics& g, const juce::Rectangle<float>& area) const override;
    void drawHighlightFrame(juce::Graphics& g, const juce::Rectangle<float>& area, juce::uint8 outlineVariant,
                            juce::uint8 fillVariant) const override;
    void drawSeparator(juce::Graphics& g, const juce::Rectangle<float>& area) const override;

private:
    void initialiseDrawables();
    void initialiseColours();
    void initialiseDimensions();
    void initialiseFonts();
    // Waits for the picture's decoding, if it is still pending, and makes its drawable.
    void finishPicture(int id) const;

    struct PendingPicture
    {
        std::future<juce::Image> image;
        const void* data;
        std::size_t size;
    };

    std::unordered_map<int, juce::Font> m_fonts;
    std::unordered_map<int, juce::Colour> m_colours;
    std::unordered_map<int, juce::ColourGradient> m_colour_gradients;
    std::unordered_map<int, float> m_dimensions;
    mutable std::unordered_map<int, std::unique_ptr<juce::Drawable>> m_drawables;
    mutable std::unordered_map<int, PendingPicture> m_pending_pictures;
    mutable std::mutex m_pictures_mutex;
};
} // namespace VX::UI::Style
