#pragma once

#include "Infrastructure/Messaging/Payloads/TrackSectionItemType.h"
#include "Utilities/VxUuid.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace VX::UI
{
// A row of the tracks tree: names its side and track by index (-1 where it has none), the first sample of
// a track row within its side, and whether the row may be edited. Side and track rows also carry the
// identifier of what they show, so that it can be found again after the project changed.
class VxTracksTreeViewItemBase : public juce::TreeViewItem
{
public:
    VxTracksTreeViewItemBase(std::int32_t sideIndex, std::int32_t trackIndex, std::int32_t startSample, bool readOnly,
                             Util::VxUuid identifier = {})
        : m_side_index(sideIndex)
        , m_track_index(trackIndex)
        , m_start_sample(startSample)
        , m_read_only(readOnly)
        , m_identifier(identifier)
    {
    }

    virtual TrackSectionItemType getItemType() const = 0;

    std::int32_t getSideIndex() const { return m_side_index; }
    std::int32_t getTrackIndex() const { return m_track_index; }
    std::int32_t getStartSample() const { return m_start_sample; }
    bool isReadOnly() const { return m_read_only; }
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current)
    {
        m_current = current;
        repaintItem();
    }
    // The identifier of the side or track shown; all zero for the header row.
    const Util::VxUuid& getIdentifier() const { return m_identifier; }

    // The component the row shows, or null while the row is out of view.
    juce::Component* getRowComponent() const;

protected:
    // Side and track rows repaint on every change and announce becoming selected.
    void selectionChangedNotify(bool isNowSelected);
    // Whether the project's sides and tracks may be touched through the references taken when the rows
    // were built: the state machine rests in DiscLayout and the read try-lock shows the object still at the
    // row's place.
    static bool isModelSettled();

private:
    std::int32_t m_side_index;
    std::int32_t m_track_index;
    std::int32_t m_start_sample;
    bool m_read_only;
    bool m_current = false;
    Util::VxUuid m_identifier;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxTracksTreeViewItemBase)
};
} // namespace VX::UI
