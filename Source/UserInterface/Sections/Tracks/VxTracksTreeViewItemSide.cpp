/*
 * Represents one side in the tracks tree, builds its track rows and turns a drop of track rows
 * into a move event. The constructor copies the values to be shown, so they can be read later
 * without touching the side. Access to the side itself goes through findSettledSide, which checks
 * state, lock and place in turn. A drop changes no project data here; it only sends the indices to
 * the state machine.
 */
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemSide.h"

#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/StateMachine/VxEventMoveTracks.h"
#include "Infrastructure/StateMachine/VxStateMachineEventSending.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentSide.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemTrack.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>

namespace VX::UI
{
VxTracksTreeViewItemSide::VxTracksTreeViewItemSide(Data::VxSide& side, std::int32_t sideIndex, bool readOnly,
                                                   bool current)
    : VxTracksTreeViewItemBase(sideIndex, -1, -1, readOnly, side.getId())
    , m_side(side)
    , m_label(side.getLabel())
    , m_audio_sample_count(side.getMetadata().m_audio_sample_count.valueAccessor())
    , m_any_filter_enabled(side.getEffects().isAnyFilterEnabled())
    , m_gain_when_built(side.getEffects().getEffect<Data::VxAudioEffectGain>()->getAudioGain())
{
    setCurrent(current);
    // Running sum of the sample counts, so each track starts where the previous one ends: counts
    // of 1000, 500 and 700 give starts of 0, 1000 and 1500.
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

Data::VxSide* VxTracksTreeViewItemSide::findSettledSide() const
{
    if (!isModelSettled())
        return nullptr;
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return nullptr;
    auto& sides = lock.getAccess().getProjectData().getSides();
    const auto index = static_cast<std::size_t>(getSideIndex());
    // The bounds check has to come first. The address alone is not enough, since sides are held by
    // value and another side may have taken this place; the identifier tells them apart.
    if (index >= sides.size() || &sides[index] != &m_side || sides[index].getId() != getIdentifier())
        return nullptr;
    return &m_side;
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

bool VxTracksTreeViewItemSide::isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails& details)
{
    // Only track rows of this tree are dragged with a description of two indices.
    const auto* block = details.description.getBinaryData();
    return block != nullptr && block->getSize() == 2 * sizeof(std::int32_t) &&
           getOwnerView() != nullptr && details.sourceComponent == getOwnerView();
}

// The selection decides what moves; the first selected row decides whether anything moves at all.
void VxTracksTreeViewItemSide::itemDropped(const juce::DragAndDropTarget::SourceDetails& /*details*/, int insertIndex)
{
    auto* view = getOwnerView();
    if (view == nullptr)
        return;
    VxSideTrackIndexList moved;
    for (int index = 0; index < view->getNumSelectedItems(); ++index)
    {
        if (const auto* track = dynamic_cast<const VxTracksTreeViewItemTrack*>(view->getSelectedItem(index)))
            moved.add({track->getSideIndex(), track->getTrackIndex()});
        else
            VX_ASSERT(!"Unknown TreeView Item Dropped");
    }
    const auto* first = dynamic_cast<const VxTracksTreeViewItemTrack*>(view->getSelectedItem(0));
    if (first == nullptr)
        return;
    // Dropping a track just before or just after itself leaves it in place: for track 2 of this
    // side these are insert positions 2 and 3. Nothing is sent then, even if further rows are
    // selected.
    const bool ownPlace = first->getSideIndex() == getSideIndex() &&
                          (insertIndex == first->getTrackIndex() || insertIndex == first->getTrackIndex() + 1);
    if (ownPlace)
        return;
    // Sorting makes the event independent of the order in which the view lists the selection. The
    // insert index still counts the rows as they stand before the move.
    std::sort(moved.begin(), moved.end());
    StateMachine::sendStateMachineEvent<VxEventMoveTracks>(moved, getSideIndex(), insertIndex);
}
} // namespace VX::UI
