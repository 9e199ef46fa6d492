#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The effects test dialog: a placeholder that holds the dialog's place until its content exists.
class VxFilterTestDialog : public juce::Component
{
public:
    VxFilterTestDialog()
    {
        setName("VxFilterTestDialog");
        setSize(400, 300);
    }
};
} // namespace VX::UI
