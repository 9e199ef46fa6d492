#pragma once

#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemBase.h"
#include "UserInterface/VxUIComponent.h"

#include <utility>
#include <vector>

namespace VX::UI
{
// The header row of the tracks tree; builds one side row per side of the project when any side has tracks.
class VxTracksTreeViewItemRoot : public VxTracksTreeViewItemBase, public VxUIComponent
{
public:
    explicit VxTracksTreeViewItemRoot(bool readOnly);
    ~VxTracksTreeViewItemRoot() override;

    TrackSectionItemType getItemType() const override { return TrackSectionItemType::Root; }

    bool mightContainSubItems() override { return true; }
    void itemOpennessChanged(bool isNowOpen) override;
    int getItemHeight() const override { return 18; }
    bool canBeSelected() const override { return false; }
    void paintItem(juce::Graphics& g, int width, int height) override;

    // The header texts with the x where each starts, for a row of the given width.
    static std::vector<std::pair<juce::Identifier, int>> getHeaderColumns(int rowWidth);

private:
    void addSideRows();
};
} // namespace VX::UI
