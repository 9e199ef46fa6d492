#pragma once

#include "Infrastructure/Messaging/Payloads/MessageBoxInvocationMode.h"
#include "Infrastructure/Messaging/VxMessagePayloadParameterTemplate.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A message box to show: title, icon, invocation mode and text.
struct VxMessagePayloadShowMessageBox
    : public VxMessagePayloadParameterTemplate<juce::String, juce::MessageBoxIconType, VX::UI::MessageBoxInvocationMode,
                                               juce::String>
{
    using VxMessagePayloadParameterTemplate::VxMessagePayloadParameterTemplate;

    // "Title:" + title + ", Text:" + text
    std::string toString() const override
    {
        return "Title:" + getParameter<0>().toStdString() + ", Text:" + getParameter<3>().toStdString();
    }

    // Set by the sender to have the box shown even where the receiver otherwise suppresses message boxes.
    bool m_force_show = false;
};
