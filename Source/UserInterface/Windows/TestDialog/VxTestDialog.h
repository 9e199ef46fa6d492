#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The automated tests' dialog: a placeholder that holds the dialog's place until its content exists.
class VxTestDialog : public juce::Component
{
public:
    VxTestDialog()
    {
        setName("VxTestDialog");
    }
};
} // namespace VX::UI
