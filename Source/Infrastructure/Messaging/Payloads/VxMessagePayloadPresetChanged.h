#pragma once

#include "Infrastructure/Messaging/Payloads/PresetsChangedType.h"
#include "Infrastructure/Messaging/VxMessagePayloadParameterTemplate.h"
#include "Util/EnumFlags.h"
#include "Utilities/VxUuid.h"

// What changed in the preset collection and the preset concerned (nil when none in particular).
struct VxMessagePayloadPresetChanged
    : public VxMessagePayloadParameterTemplate<Ostrel::Lib::Util::EnumFlags<VX::Preset::PresetsChangedType>,
                                               VX::Util::VxUuid>
{
    using VxMessagePayloadParameterTemplate::VxMessagePayloadParameterTemplate;
};
