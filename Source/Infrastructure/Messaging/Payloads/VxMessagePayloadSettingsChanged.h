#pragma once

#include "Infrastructure/Messaging/Payloads/SettingsChangeOrigin.h"
#include "Infrastructure/Messaging/VxMessagePayloadParameterTemplate.h"

// The origin of a change of the layout or analysis settings.
struct VxMessagePayloadSettingsChanged : public VxMessagePayloadParameterTemplate<VX::Data::SettingsChangeOrigin>
{
    using VxMessagePayloadParameterTemplate::VxMessagePayloadParameterTemplate;
};
