#pragma once

#include "Infrastructure/Messaging/Payloads/VxDialogId.h"
#include "Infrastructure/Messaging/VxMessagePayloadParameterTemplate.h"

// The dialog that is to close itself.
struct VxMessagePayloadCloseDialog : public VxMessagePayloadParameterTemplate<VX::UI::VxDialogId>
{
    using VxMessagePayloadParameterTemplate::VxMessagePayloadParameterTemplate;
};
