#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemTrack.h"

#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentTrack.h"

namespace VX::UI
{
VxTracksTreeViewItemTrack::VxTracksTreeViewItemTrack(Data::VxTrack& track, std::int32_t sideIndex,
                                                     std::int32_t trackIndex, std::int32_t startSample, bool readOnly)
    : VxTracksTreeViewItemBase(sideIndex, trackIndex, startSample, readOnly)
    , m_track(track)
{
}

std::unique_ptr<juce::Component> VxTracksTreeViewItemTrack::createItemComponent()
{
    return std::make_unique<VxTracksTreeViewComponentTrack>(*this);
}
} // namespace VX::UI
