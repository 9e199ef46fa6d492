#pragma once

#include "Components/ProjectData/Typewrapper/ItemGroupId.h"
#include "Utilities/VxSourceLocationInfo.h"

namespace VX::Data
{
enum class VxDataClassMarkerKind
{
    Begin,
    End,
    SubClassBegin,
    SubClassEnd
};

// A member that opens or closes its data class's item group when it is constructed. A data class declares a
// begin marker before its first item and an end marker after its last one (VX_DATA_CLASS_BEGIN/END);
// the items in between belong to the class's group. Copying a data class copies the markers silently.
template <VxDataClassMarkerKind Kind>
class VxDataClassMarker
{
public:
    VxDataClassMarker(ItemGroupId groupId, const VxSourceLocationInfo& location);
};

using VxDataClassBeginMarker = VxDataClassMarker<VxDataClassMarkerKind::Begin>;
using VxDataClassEndMarker = VxDataClassMarker<VxDataClassMarkerKind::End>;
using VxDataSubClassBeginMarker = VxDataClassMarker<VxDataClassMarkerKind::SubClassBegin>;
using VxDataSubClassEndMarker = VxDataClassMarker<VxDataClassMarkerKind::SubClassEnd>;

// Open and close a data class's group on the group handler in place.
void declareDataClassBegin(const VxDataClassBeginMarker& marker, ItemGroupId groupId,
                           const VxSourceLocationInfo& location);
void declareDataClassEnd(const VxDataClassEndMarker& marker, ItemGroupId groupId,
                         const VxSourceLocationInfo& location);
// A sub class of the audio effect base: its group takes the base group's items first.
void declareDataSubClassBegin(const VxDataSubClassBeginMarker& marker, ItemGroupId groupId,
                              const VxSourceLocationInfo& location);
void declareDataSubClassEnd(const VxDataSubClassEndMarker& marker, ItemGroupId groupId,
                            const VxSourceLocationInfo& location);

template <VxDataClassMarkerKind Kind>
VxDataClassMarker<Kind>::VxDataClassMarker(ItemGroupId groupId, const VxSourceLocationInfo& location)
{
    if constexpr (Kind == VxDataClassMarkerKind::Begin)
        declareDataClassBegin(*this, groupId, location);
    else if constexpr (Kind == VxDataClassMarkerKind::End)
        declareDataClassEnd(*this, groupId, location);
    else if constexpr (Kind == VxDataClassMarkerKind::SubClassBegin)
        declareDataSubClassBegin(*this, groupId, location);
    else
        declareDataSubClassEnd(*this, groupId, location);
}
} // namespace VX::Data

// The location a data class gives for its group: the header's path and the line of the declaration.
#define VX_DATA_CLASS_LOCATION() ::VxSourceLocationInfo(__FILE__, __LINE__, "NotInFunction")

// Inside a data class: the member before the first item and the member after the last one.
#define VX_DATA_CLASS_BEGIN(groupId)                                                                                   \
    ::VX::Data::VxDataClassBeginMarker m_data_class_begin_marker{groupId, VX_DATA_CLASS_LOCATION()}
#define VX_DATA_CLASS_END(groupId)                                                                                     \
    ::VX::Data::VxDataClassEndMarker m_data_class_end_marker{groupId, VX_DATA_CLASS_LOCATION()}
// The same for the effect kinds, whose groups are sub classes of AudioEffectsBase.
#define VX_DATA_SUB_CLASS_BEGIN(groupId)                                                                               \
    ::VX::Data::VxDataSubClassBeginMarker m_data_sub_class_begin_marker{groupId, VX_DATA_CLASS_LOCATION()}
#define VX_DATA_SUB_CLASS_END(groupId)                                                                                 \
    ::VX::Data::VxDataSubClassEndMarker m_data_sub_class_end_marker{groupId, VX_DATA_CLASS_LOCATION()}
