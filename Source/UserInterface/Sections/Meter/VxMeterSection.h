#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class VxIAudioController;

namespace VX::UI
{
// The output level of the two playback channels: two VU bars around a common dB scale, a peak-hold mark and a
// latching clip indicator per channel, or "MUTED" in both bars while playback is muted. The audio controller
// computes the ballistics; the owner repaints the section on every tick of its playback timer.
class VxMeterSection : public juce::Component, public VxUIComponent
{
public:
    // Where everything sits at a width and height (component pixels) on a display of the given scale; frames,
    // inner bars and caption column are in background-image pixels, the areas in component pixels.
    struct Geometry
    {
        float scale = 1.0f;
        float width = 0.0f;
        float height = 0.0f;
        std::array<juce::Rectangle<float>, 2> frames;
        std::array<juce::Rectangle<float>, 2> innerBars;
        float captionX = 0.0f;
        float captionWidth = 0.0f;
        std::array<juce::Rectangle<int>, 2> areas;
    };
    static Geometry computeGeometry(int width, int height, float scale);

    // Above this level (+3 dB as an amplitude) a channel counts as clipped.
    static constexpr double clipLevel = 1.4125375446;

    VxMeterSection();

    void resized() override;
    void paint(juce::Graphics& g) override;
    // A click anywhere clears both clip latches.
    void mouseDown(const juce::MouseEvent& event) override;

    // Playback starting clears both clip latches too.
    void clearHoldFlags();
    bool isClipLatched(int channel) const { return m_clip_latches.at(static_cast<size_t>(channel)); }
    const juce::Rectangle<int>& getChannelArea(int channel) const { return m_channel_areas.at(static_cast<size_t>(channel)); }
    const juce::Image& getBackground() const { return m_background; }

private:
    static float displayScale();
    void renderBackground(const Geometry& geometry);
    void paintMuted(juce::Graphics& g) const;
    void paintChannel(juce::Graphics& g, int channel);

    VxIAudioController* m_audio_controller = nullptr;
    juce::Image m_background;
    std::array<juce::Rectangle<int>, 2> m_channel_areas;
    juce::ColourGradient m_level_gradient;
    std::array<bool, 2> m_clip_latches{false, false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxMeterSection)
};
} // namespace VX::UI
