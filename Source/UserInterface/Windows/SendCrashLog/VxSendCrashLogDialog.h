#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The crash-log dialog: a placeholder that holds the dialog's place until its content exists.
class VxSendCrashLogDialog : public juce::Component
{
public:
    VxSendCrashLogDialog()
    {
        setName("VxSendCrashLogDialog");
    }
};
} // namespace VX::UI
