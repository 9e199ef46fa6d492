#pragma once

#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemBase.h"

namespace VX::Data
{
class VxTrack;
}

namespace VX::UI
{
// The row of one track.
class VxTracksTreeViewItemTrack : public VxTracksTreeViewItemBase
{
public:
    VxTracksTreeViewItemTrack(Data::VxTrack& track, std::int32_t sideIndex, std::int32_t trackIndex,
                              std::int32_t startSample, bool readOnly);

    TrackSectionItemType getItemType() const override { return TrackSectionItemType::Track; }
    Data::VxTrack& getTrack() const { return m_track; }

    bool mightContainSubItems() override { return false; }
    int getItemHeight() const override { return 30; }
    std::unique_ptr<juce::Component> createItemComponent() override;
    void itemSelectionChanged(bool isNowSelected) override { selectionChangedNotify(isNowSelected); }

private:
    Data::VxTrack& m_track;
};
} // namespace VX::UI
