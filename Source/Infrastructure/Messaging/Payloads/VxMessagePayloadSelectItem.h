#pragma once

#include "Infrastructure/Messaging/Payloads/TrackSectionItemType.h"
#include "Infrastructure/Messaging/VxMessagePayloadParameterTemplate.h"

// A row of the tracks section to select: its kind, side index and track index.
struct VxMessagePayloadSelectItem : public VxMessagePayloadParameterTemplate<VX::UI::TrackSectionItemType, int, int>
{
    using VxMessagePayloadParameterTemplate::VxMessagePayloadParameterTemplate;

    // "Type: " + kind name + ", SideIndex:" + side index + ", TrackIndex:" + track index
    std::string toString() const override
    {
        return "Type: " + std::string(VX::UI::getTrackSectionItemTypeName(getParameter<0>())) +
               ", SideIndex:" + std::to_string(getParameter<1>()) + ", TrackIndex:" + std::to_string(getParameter<2>());
    }
};
