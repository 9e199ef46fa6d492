/*
 * Builds a track's row from copies of what it shows and reaches the live track later only after
 * checking that it is still in place. findSettledTrack tries a read lock without waiting and hands
 * over to locateTrack, which compares the indices, the address and the id. Clicks go to the audio
 * controller or to the row's own component. A drag carries indices, not a pointer.
 */
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemTrack.h"

#include "Components/AudioController/VxIAudioController.h"
#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentTrack.h"

namespace VX::UI
{
VxTracksTreeViewItemTrack::VxTracksTreeViewItemTrack(Data::VxTrack& track, std::int32_t sideIndex,
                                                     std::int32_t trackIndex, std::int32_t startSample, bool readOnly)
    : VxTracksTreeViewItemBase(sideIndex, trackIndex, startSample, readOnly, track.getId())
    , m_track(track)
    , m_title(track.getTitle())
    , m_sample_count(track.getSampleCount())
    , m_any_filter_enabled(track.getEffects().isAnyFilterEnabled())
    , m_gain_when_built(track.getEffects().getEffect<Data::VxAudioEffectGain>()->getAudioGain())
{
}

Data::VxTrack* VxTracksTreeViewItemTrack::findSettledTrack() const
{
    if (!isModelSettled())
        return nullptr;
    // A deferred lock that is only tried: while a writer has the project, the caller gets null at
    // once instead of waiting.
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return nullptr;
    return locateTrack(lock.getAccess().getProjectData());
}

Data::VxTrack* VxTracksTreeViewItemTrack::locateTrack(Data::VxProjectData& project) const
{
    auto& sides = project.getSides();
    // A negative index becomes a huge unsigned value in the cast, so the one bound check turns it
    // away too.
    const auto sideIndex = static_cast<std::size_t>(getSideIndex());
    if (sideIndex >= sides.size())
        return nullptr;
    auto& tracks = sides[sideIndex].getTracks();
    const auto trackIndex = static_cast<std::size_t>(getTrackIndex());
    // The bound check has to come first, as the tests after it index the tracks. The address is
    // compared without reading through m_track, which may refer to a track that is gone; the id
    // then tells apart another track now stored at the same address.
    if (trackIndex >= tracks.size() || &tracks[trackIndex] != &m_track || tracks[trackIndex].getId() != getIdentifier())
        return nullptr;
    return &m_track;
}

std::unique_ptr<juce::Component> VxTracksTreeViewItemTrack::createItemComponent()
{
    return std::make_unique<VxTracksTreeViewComponentTrack>(*this);
}

void VxTracksTreeViewItemTrack::itemClicked(const juce::MouseEvent& /*event*/)
{
    if (auto* audio = InterfaceManager::getTypedInterface<VxIAudioController>())
        audio->setPlayheadPosition(getStartSample());
}

void VxTracksTreeViewItemTrack::itemDoubleClicked(const juce::MouseEvent& event)
{
    if (isReadOnly())
        return;
    // The cast of a null row component gives null as well, so a row without a component ends here.
    auto* row = dynamic_cast<VxTracksTreeViewComponentTrack*>(getRowComponent());
    if (row == nullptr)
        return;
    auto& title = row->getTitleLabel();
    if (title.getBounds().contains(event.getPosition()))
        title.showEditor();
}

juce::var VxTracksTreeViewItemTrack::getDragSourceDescription()
{
    if (isReadOnly())
        return {};
    // Side 1, track 2 becomes the bytes 01 00 00 00 02 00 00 00; a reader has to take the side
    // first.
    juce::MemoryOutputStream stream;
    stream.writeInt(getSideIndex());
    stream.writeInt(getTrackIndex());
    return juce::var(stream.getMemoryBlock());
}
} // namespace VX::UI
