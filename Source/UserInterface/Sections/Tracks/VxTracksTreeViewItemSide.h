#pragma once

#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemBase.h"

namespace VX::Data
{
class VxSide;
}

namespace VX::UI
{
// The row of one side, with one track row per track of the side below it.
class VxTracksTreeViewItemSide : public VxTracksTreeViewItemBase
{
public:
    VxTracksTreeViewItemSide(Data::VxSide& side, std::int32_t sideIndex, bool readOnly, bool current);
    ~VxTracksTreeViewItemSide() override;

    TrackSectionItemType getItemType() const override { return TrackSectionItemType::Side; }
    Data::VxSide& getSide() const { return m_side; }

    bool mightContainSubItems() override { return true; }
    void itemOpennessChanged(bool isNowOpen) override;
    int getItemHeight() const override { return getSideIndex() == 0 ? 35 : 45; }
    std::unique_ptr<juce::Component> createItemComponent() override;
    void itemSelectionChanged(bool isNowSelected) override { selectionChangedNotify(isNowSelected); }

private:
    Data::VxSide& m_side;
};
} // namespace VX::UI
