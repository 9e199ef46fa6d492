#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemBase.h"

namespace VX::Data
{
class VxProjectData;
class VxTrack;
}

namespace VX::UI
{
// The row of one track. A click moves the playhead to the track's start, a double click on the title opens
// its editor, and an editable row can be dragged onto a side. What the row shows is taken when it is built;
// the track itself is reached only while it still sits at this row's place (findSettledTrack).
class VxTracksTreeViewItemTrack : public VxTracksTreeViewItemBase
{
public:
    VxTracksTreeViewItemTrack(Data::VxTrack& track, std::int32_t sideIndex, std::int32_t trackIndex,
                              std::int32_t startSample, bool readOnly);

    TrackSectionItemType getItemType() const override { return TrackSectionItemType::Track; }
    // The track the row was built from; valid only until the project's tracks change.
    Data::VxTrack& getTrack() const { return m_track; }
    // The track when the state machine rests in DiscLayout and the track still sits at this row's place;
    // null otherwise or when the project data is busy.
    Data::VxTrack* findSettledTrack() const;
    // The track when it still sits at this row's place in the project; the caller holds the lock.
    Data::VxTrack* locateTrack(Data::VxProjectData& project) const;

    // The title the row shows, also after the row stored an edited one.
    void setShownTitle(const juce::String& title) { m_title = title; }

    const juce::String& getTitle() const { return m_title; }
    int getSampleCount() const { return m_sample_count; }
    bool isAnyFilterEnabled() const { return m_any_filter_enabled; }
    // A detached copy of the track's gain as it was when the row was built, for a gain control that cannot
    // reach the track.
    Data::VxProjectDataDecibelRange& getGainWhenBuilt() { return m_gain_when_built; }

    // The whole title, for rows too narrow to show it.
    juce::String getTooltip() override { return m_title; }
    bool mightContainSubItems() override { return false; }
    int getItemHeight() const override { return 30; }
    std::unique_ptr<juce::Component> createItemComponent() override;
    void itemSelectionChanged(bool isNowSelected) override { selectionChangedNotify(isNowSelected); }
    void itemClicked(const juce::MouseEvent& event) override;
    void itemDoubleClicked(const juce::MouseEvent& event) override;
    // Side index and track index as two little-endian 32-bit integers; void for a read-only row.
    juce::var getDragSourceDescription() override;

private:
    Data::VxTrack& m_track;
    juce::String m_title;
    int m_sample_count;
    bool m_any_filter_enabled;
    Data::VxProjectDataDecibelRange m_gain_when_built;
};
} // namespace VX::UI
