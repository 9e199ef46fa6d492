#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::Main
{
// The main window's content.
class MainComponent : public juce::Component
{
public:
    MainComponent();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComponent)
};
} // namespace VX::Main
