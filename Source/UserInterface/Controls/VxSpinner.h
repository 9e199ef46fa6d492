#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// A busy indicator over what lies beneath it: a spinning progress bar with a text below it on a dimmed area.
class VxSpinner : public juce::Component, public VxUIComponent
{
public:
    VxSpinner();

    void paint(juce::Graphics& g) override;
    void resized() override;
    // JUCE's bar spins on a timer for as long as it is visible itself: it follows the spinner, so that a hidden
    // spinner keeps no timer running.
    void visibilityChanged() override;

private:
    static constexpr int barSize = 40;

    double m_progress = -1.0;
    juce::ProgressBar m_progress_bar{m_progress};
    juce::Label m_label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxSpinner)
};
} // namespace VX::UI
