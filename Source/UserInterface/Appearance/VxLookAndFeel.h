#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The application's look and feel; every component draws with it once the main window has made it the
// desktop's default.
class VxLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VxLookAndFeel() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxLookAndFeel)
};
} // namespace VX::UI
