#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

namespace VX::UI
{
// A copy of a style icon in which opaque black is replaced by a style colour; null when the icon could not be
// parsed. An SVG icon parses to a composite drawable, so the copy stays a juce::Drawable.
std::unique_ptr<juce::Drawable> recolouredStyleDrawable(const Style::VxIStyle& style, Style::VxDrawableId drawable,
                                                        Style::VxColourId colour);

// The marker of a track's start over the waveform: the marker icon and the track's title in the secondary
// accent colour, with a dashed line down from the icon.
class VxTrackMarker : public juce::Component, public VxUIComponent
{
public:
    // The start is in samples from the start of the side.
    VxTrackMarker(const juce::String& title, std::int32_t start);

    const juce::String& getTitle() const { return m_title; }
    // The start of the title that a room of that many pixels can show: laying a text out takes time with its
    // length, so no more characters are kept than the room holds at a pixel each.
    static juce::String shownTitle(const juce::String& title, int room);
    std::int32_t getStartSample() const { return m_start_sample; }
    const juce::Drawable* getDrawable() const { return m_drawable.get(); }

    void paint(juce::Graphics& g) override;
    // The section listens to this component's mouse: passing the wheel on to it as well would apply it twice.
    void mouseWheelMove(const juce::MouseEvent& /*event*/, const juce::MouseWheelDetails& /*wheel*/) override {}

private:
    juce::String m_title;
    std::int32_t m_start_sample;
    std::unique_ptr<juce::Drawable> m_drawable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxTrackMarker)
};
} // namespace VX::UI
