/*
 * Passes the markers' constructor calls on to the single group handler, packing id and location
 * into the record it takes. Members are constructed in declaration order, so the begin call comes
 * before the items of a class and the end call after them.
 */
#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"

#include "Components/ProjectData/Typewrapper/VxProjectDataItemGroupHandler.h"

namespace VX::Data
{
void declareDataClassBegin(const VxDataClassBeginMarker& /*marker*/, ItemGroupId groupId,
                           const VxSourceLocationInfo& location)
{
    VxProjectDataItemGroupHandler::getInstance().dataClassBegin(ItemGroupLocationInfo(groupId, location));
}

void declareDataClassEnd(const VxDataClassEndMarker& /*marker*/, ItemGroupId groupId,
                         const VxSourceLocationInfo& location)
{
    VxProjectDataItemGroupHandler::getInstance().dataClassEnd(ItemGroupLocationInfo(groupId, location));
}

void declareDataSubClassBegin(const VxDataSubClassBeginMarker& /*marker*/, ItemGroupId groupId,
                              const VxSourceLocationInfo& location)
{
    // The base is fixed here, so an effect names only its own group: AudioEffectGain goes in as 6
    // with base 2.
    VxProjectDataItemGroupHandler::getInstance().dataSubClassBegin(
        ItemGroupLocationInfo2(groupId, ItemGroupId::AudioEffectsBase, location));
}

void declareDataSubClassEnd(const VxDataSubClassEndMarker& /*marker*/, ItemGroupId groupId,
                            const VxSourceLocationInfo& location)
{
    // Closes through the same call as a plain class, since the base group is given only when the
    // group is opened.
    VxProjectDataItemGroupHandler::getInstance().dataClassEnd(ItemGroupLocationInfo(groupId, location));
}
} // namespace VX::Data
