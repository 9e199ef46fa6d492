#pragma once

#include "Infrastructure/Messaging/VxMessagePayloadParameterTemplate.h"
#include "UserInterface/Command/VxCommandIdentifier.h"

// One command and whether to switch its state (enabled or ticked) on.
struct VxMessagePayloadCommandIdAndBool : public VxMessagePayloadParameterTemplate<VX::UI::VxCommandIdentifier, bool>
{
    using VxMessagePayloadParameterTemplate::VxMessagePayloadParameterTemplate;

    // "CmdId:" + command + ", Enabled:" + flag, for enabling and ticking alike.
    std::string toString() const override
    {
        return "CmdId:" + std::to_string(static_cast<int>(getParameter<0>())) +
               ", Enabled:" + (getParameter<1>() ? "1" : "0");
    }
};
