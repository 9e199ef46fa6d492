#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VX::UI
{
// The playhead over the waveform: the playhead icon in three colours (neutral, accent, secondary accent).
class VxPlayhead : public juce::Component, public VxUIComponent
{
public:
    VxPlayhead();

    // 0 neutral, 1 accent, 2 secondary accent; null when the style's icon could not be parsed.
    const juce::Drawable* getDrawable(int index) const;

private:
    bool m_highlighted = false;
    std::unique_ptr<juce::Drawable> m_drawable_neutral;
    std::unique_ptr<juce::Drawable> m_drawable_accent;
    std::unique_ptr<juce::Drawable> m_drawable_accent_secondary;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxPlayhead)
};
} // namespace VX::UI
