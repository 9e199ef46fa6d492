#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VX::UI
{
// The playhead over the waveform: a line with the playhead icon on top, neutral while disabled, in the accent
// colour normally and in the secondary accent while it is dragged.
class VxPlayhead : public juce::Component, public VxUIComponent
{
public:
    VxPlayhead();

    // 0 neutral, 1 accent, 2 secondary accent; null when the style's icon could not be parsed.
    const juce::Drawable* getDrawable(int index) const;

    void setDragging(bool dragging) { m_dragging = dragging; }
    bool isDragging() const { return m_dragging; }

    void paint(juce::Graphics& g) override;
    // The section listens to this component's mouse: passing the wheel on to it as well would apply it twice.
    void mouseWheelMove(const juce::MouseEvent& /*event*/, const juce::MouseWheelDetails& /*wheel*/) override {}

private:
    bool m_dragging = false;
    std::unique_ptr<juce::Drawable> m_drawable_neutral;
    std::unique_ptr<juce::Drawable> m_drawable_accent;
    std::unique_ptr<juce::Drawable> m_drawable_accent_secondary;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxPlayhead)
};
} // namespace VX::UI
