#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemSide.h"

#include "Components/ProjectData/Sides/VxSide.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentSide.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemTrack.h"

namespace VX::UI
{
VxTracksTreeViewItemSide::VxTracksTreeViewItemSide(Data::VxSide& side, std::int32_t sideIndex, bool readOnly,
                                                   bool current)
    : VxTracksTreeViewItemBase(sideIndex, -1, -1, readOnly)
    , m_side(side)
{
    setCurrent(current);
    std::int32_t startSample = 0;
    for (int trackIndex = 0; trackIndex < side.getTrackCount(); ++trackIndex)
    {
        auto& track = side.getTrackRef(trackIndex);
        addSubItem(new VxTracksTreeViewItemTrack(track, sideIndex, trackIndex, startSample, readOnly));
        startSample += track.getSampleCount();
    }
    setOpen(true);
}

VxTracksTreeViewItemSide::~VxTracksTreeViewItemSide()
{
    clearSubItems();
}

void VxTracksTreeViewItemSide::itemOpennessChanged(bool isNowOpen)
{
    if (!isNowOpen)
        setOpen(true);
}

std::unique_ptr<juce::Component> VxTracksTreeViewItemSide::createItemComponent()
{
    return std::make_unique<VxTracksTreeViewComponentSide>(*this);
}
} // namespace VX::UI
