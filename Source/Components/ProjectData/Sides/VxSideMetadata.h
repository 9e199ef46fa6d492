#pragma once

#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"

namespace VX::Data
{
// The label of a side, the total sample count of its tracks and the capacity its groove uses.
struct VxSideMetadata
{
    VX_DATA_CLASS_BEGIN(ItemGroupId::SideMetadata);
    VxProjectDataString m_side_label{ItemId::SideLabel, "A"};
    VxProjectDataInt m_audio_sample_count{ItemId::AudioSampleCount, 0};
    VxProjectDataDouble m_used_capacity{ItemId::UsedCapacity, 0.0};
    VX_DATA_CLASS_END(ItemGroupId::SideMetadata);
};
} // namespace VX::Data
