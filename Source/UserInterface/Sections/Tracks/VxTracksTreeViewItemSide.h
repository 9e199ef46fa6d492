#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemBase.h"

namespace VX::Data
{
class VxSide;
}

namespace VX::UI
{
// The row of one side, with one track row per track of the side below it. Track rows dropped onto it are
// moved here. What the row shows is taken when it is built: the project's sides are held by value, so the
// side itself is reached only while it still sits at this row's place (findSettledSide).
class VxTracksTreeViewItemSide : public VxTracksTreeViewItemBase
{
public:
    VxTracksTreeViewItemSide(Data::VxSide& side, std::int32_t sideIndex, bool readOnly, bool current);
    ~VxTracksTreeViewItemSide() override;

    TrackSectionItemType getItemType() const override { return TrackSectionItemType::Side; }
    // The side the row was built from; valid only until the project's sides change.
    Data::VxSide& getSide() const { return m_side; }
    // The side when the state machine rests in DiscLayout and the side still sits at this row's place; null
    // otherwise or when the project data is busy.
    Data::VxSide* findSettledSide() const;

    const juce::String& getLabel() const { return m_label; }
    int getAudioSampleCount() const { return m_audio_sample_count; }
    bool isAnyFilterEnabled() const { return m_any_filter_enabled; }
    // A detached copy of the side's gain as it was when the row was built, for a gain control that cannot
    // reach the side.
    Data::VxProjectDataDecibelRange& getGainWhenBuilt() { return m_gain_when_built; }

    bool mightContainSubItems() override { return true; }
    void itemOpennessChanged(bool isNowOpen) override;
    int getItemHeight() const override { return getSideIndex() == 0 ? 35 : 45; }
    std::unique_ptr<juce::Component> createItemComponent() override;
    void itemSelectionChanged(bool isNowSelected) override { selectionChangedNotify(isNowSelected); }
    bool isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails& details) override;
    void itemDropped(const juce::DragAndDropTarget::SourceDetails& details, int insertIndex) override;

private:
    Data::VxSide& m_side;
    juce::String m_label;
    int m_audio_sample_count;
    bool m_any_filter_enabled;
    Data::VxProjectDataDecibelRange m_gain_when_built;
};
} // namespace VX::UI
