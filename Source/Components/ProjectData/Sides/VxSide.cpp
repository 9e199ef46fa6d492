/*
 * Keeps the track list of a side and its stored sample count in step. Adding and inserting check
 * the room first, then change the list, then pass the difference to addToSampleCount; removing
 * reads the track's length before the track goes. Removing and moving build an order of old
 * indices and rebuild the list from it, so references to tracks do not outlast such a call.
 */
#include "Components/ProjectData/Sides/VxSide.h"

#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace VX::Data
{
namespace
{
// The tracks in the given order of their old indices, moved by construction: assigning tracks would
// announce every item of every track that changes place.
VxTrackList tracksInOrder(VxTrackList& tracks, const std::vector<int>& order)
{
    // Each index may appear once at most, since its track is moved out. An index left out drops
    // its track: the order 0, 2 keeps the first and third of three. The source list is left with
    // emptied tracks, so the caller must replace it at once.
    VxTrackList reordered;
    reordered.reserve(order.size());
    for (const int index : order)
        reordered.push_back(std::move(tracks[static_cast<std::size_t>(index)]));
    return reordered;
}

std::vector<int> identityTrackOrder(int count)
{
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    return order;
}
} // namespace

VxSide::VxSide() = default;

VxTrack& VxSide::getTrackRef(int index)
{
    VX_ASSERT(index < static_cast<int>(m_tracks.size()));
    // A negative index turns into a huge unsigned number, so at() throws std::out_of_range for it
    // as for one past the end.
    return m_tracks.at(static_cast<std::size_t>(index));
}

const VxTrack& VxSide::getTrackRefConst(int index) const
{
    VX_ASSERT(index >= 0 && index < static_cast<int>(m_tracks.size()));
    return m_tracks.at(static_cast<std::size_t>(index));
}

VxTrack& VxSide::addTrack(const VxTrack& track)
{
    // The copy is complete before the list changes, so a track of this same side can be passed in.
    return addTrack(VxTrack(track));
}

VxTrack& VxSide::addTrack(VxTrack&& track)
{
    verifyRoomFor(track);
    m_tracks.push_back(std::move(track));
    // The length comes from the stored track, because the parameter has been moved from by now.
    addToSampleCount(m_tracks.back().getSampleCount());
    return m_tracks.back();
}

VxTrack& VxSide::insertTrack(int index, const VxTrack& track)
{
    return insertTrack(index, VxTrack(track));
}

VxTrack& VxSide::insertTrack(int index, VxTrack&& track)
{
    // Checked before the list changes: a failure afterwards would leave the sample count behind the tracks.
    if (index < 0 || index > getTrackCount())
        throw std::out_of_range("VxSide::insertTrack: index outside the track list");
    verifyRoomFor(track);
    // A new list is built because vector::insert would shift the later tracks by assignment.
    // Inserting X at 1 into A, B gives A, X, B. The old list keeps its size while its tracks are
    // moved out, so getTrackCount still bounds the second loop.
    VxTrackList result;
    result.reserve(m_tracks.size() + 1);
    for (int position = 0; position < index; ++position)
        result.push_back(std::move(m_tracks[static_cast<std::size_t>(position)]));
    result.push_back(std::move(track));
    for (int position = index; position < getTrackCount(); ++position)
        result.push_back(std::move(m_tracks[static_cast<std::size_t>(position)]));
    m_tracks = std::move(result);
    auto& inserted = m_tracks.at(static_cast<std::size_t>(index));
    addToSampleCount(inserted.getSampleCount());
    return inserted;
}

bool VxSide::canTakeSamples(std::int64_t sampleCount) const
{
    // The sum is taken in 64 bits from the tracks themselves. With 2,000,000,000 samples present,
    // 147,483,647 more are accepted and one beyond that is refused.
    return sampleCount >= 0 && getTracksSampleCount() + sampleCount <= MaximumSampleCount;
}

void VxSide::verifyRoomFor(const VxTrack& track) const
{
    if (!canTakeSamples(track.getSampleCount()))
        throw std::length_error("VxSide: the track would take the side past the samples a side can hold");
}

void VxSide::removeTrack(int index)
{
    // at() throws for a bad index before the erase below, which has no check of its own.
    const int sampleCount = m_tracks.at(static_cast<std::size_t>(index)).getSampleCount();
    auto order = identityTrackOrder(getTrackCount());
    order.erase(order.begin() + index);
    m_tracks = tracksInOrder(m_tracks, order);
    addToSampleCount(-sampleCount);
}

void VxSide::removeAllTracks()
{
    // Going from the last track to the first keeps the remaining indices valid.
    for (int index = getTrackCount() - 1; index >= 0; --index)
        removeTrack(index);
    m_metadata.m_audio_sample_count.assign(0);
}

void VxSide::moveTrack(int from_index, int to_index)
{
    VX_ASSERT(from_index >= 0 && from_index < static_cast<int>(m_tracks.size()) && to_index >= 0 &&
              to_index <= static_cast<int>(m_tracks.size()));
    // With A, B, C, moving 0 to 2 puts A before C and gives B, A, C; moving 2 to 0 gives C, A, B.
    // The sample count needs no change.
    auto order = identityTrackOrder(getTrackCount());
    if (from_index < to_index)
        std::rotate(order.begin() + from_index, order.begin() + from_index + 1, order.begin() + to_index);
    else if (from_index > to_index)
        std::rotate(order.begin() + to_index, order.begin() + from_index, order.begin() + from_index + 1);
    else
        return;
    m_tracks = tracksInOrder(m_tracks, order);
}

juce::String VxSide::getLabel() const
{
    return juce::String::fromUTF8(m_metadata.m_side_label.valueAccessor().c_str());
}

void VxSide::setLabel(const juce::String& label)
{
    m_metadata.m_side_label.set(label.toStdString(), Ostrel::Typewrapper::NotificationOptions::SendNotification,
                                Ostrel::Typewrapper::ChangeOrigin::Setter);
}

// Emptying the four lists leaves the container as a new one would be, without declaring its group again.
void VxSide::clearIssues()
{
    // The swap hands the old issues to a temporary that is destroyed at once, while the map keeps
    // its keys.
    for (auto& entry : m_issues.getIssueMap())
        VxIssueList().swap(entry.second);
}

std::int64_t VxSide::getTracksSampleCount() const
{
    // Two tracks of 2,000,000,000 samples would already overflow an int.
    std::int64_t sum = 0;
    for (const auto& track : m_tracks)
        sum += track.getSampleCount();
    return sum;
}

std::int64_t VxSide::getMemorySize() const
{
    const auto& groove = m_groove_buffer.getSampleBuffer();
    // Eleven is the number of 4-byte values in a VxGrooveAnalysisWindow. Ten windows, a groove of
    // 4 by 1000 and a preview of 2 by 1000 make 6110 values, or 24,440 bytes before the tracks.
    std::int64_t values = 11 * static_cast<std::int64_t>(m_groove_statistics.size());
    values += static_cast<std::int64_t>(groove.getNumChannels()) * groove.getNumSamples();
    values += static_cast<std::int64_t>(m_preview_audio.getNumChannels()) * m_preview_audio.getNumSamples();
    std::int64_t bytes = 4 * values;
    for (const auto& track : m_tracks)
        bytes += track.getMemorySize();
    return bytes;
}

void VxSide::addToSampleCount(std::int64_t delta)
{
    auto& count = m_metadata.m_audio_sample_count;
    // The difference is added to the stored count in 64 bits and clamped before the cast, so the
    // item stays between 0 and MaximumSampleCount.
    const auto sum = static_cast<std::int64_t>(count.valueAccessor()) + delta;
    count.assign(static_cast<int>(std::clamp<std::int64_t>(sum, 0, MaximumSampleCount)));
}
} // namespace VX::Data
