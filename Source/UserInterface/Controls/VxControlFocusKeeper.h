#pragma once

#include "Components/ProjectData/VxItemId.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

namespace VX::UI
{
// Keeps the keyboard focus on the same control while a page builds its controls anew: the control of the same
// item takes it back when the page is built, in the same part of the control (a knob, a label, the second of its
// radio buttons). Without it the focus of a deleted control would go to the page's first control. A page whose
// control of that item is gone gives the focus to its first control.
class VxControlFocusKeeper
{
public:
    explicit VxControlFocusKeeper(juce::Component& page);
    ~VxControlFocusKeeper();

    VxControlFocusKeeper(const VxControlFocusKeeper&) = delete;
    VxControlFocusKeeper& operator=(const VxControlFocusKeeper&) = delete;

private:
    juce::Component* findControlOfItem(juce::Component& parent) const;

    juce::Component::SafePointer<juce::Component> m_page;
    std::optional<Data::ItemId> m_item;
    // Child indices from the bound control down to the component that had the focus.
    std::vector<int> m_path;
};
} // namespace VX::UI
