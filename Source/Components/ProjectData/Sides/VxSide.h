#pragma once

#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectData/Issues/VxIssueContainer.h"
#include "Components/ProjectData/Sides/VxGrooveAnalysisWindow.h"
#include "Components/ProjectData/Sides/VxGrooveSummaryPoint.h"
#include "Components/ProjectData/Sides/VxSideMetadata.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "SignalProcessing/Common/VxGrooveBuffer.h"
#include "Utilities/VxUuid.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace VX::Data
{
using VxTrackList = std::vector<VxTrack>;
using VxGrooveStatistics = juce::Array<VxGrooveAnalysisWindow>;

// One side of the record: its tracks in playing order, its label and sample count, its effects, the issues the
// analysis found on it and the results of its groove processing. AudioSampleCount stays the sum of the tracks'
// SampleCount as tracks come and go, and never passes MaximumSampleCount. Rearranging the track list moves tracks
// by construction, so it changes no item and notifies nobody. A side never deletes master files: tracks of other
// sides may play the same file, so only the project can tell when one is no longer needed.
class VxSide
{
public:
    VxSide();

    // Sample positions are 32-bit throughout the project, for a track and for the sum of a side.
    static constexpr std::int64_t MaximumSampleCount = std::numeric_limits<int>::max();

    int getTrackCount() const { return static_cast<int>(m_tracks.size()); }
    VxTrack& getTrackRef(int index);
    const VxTrack& getTrackRefConst(int index) const;

    // A track that would take the side past MaximumSampleCount throws std::length_error and changes nothing.
    VxTrack& addTrack(const VxTrack& track);
    // Takes the track over, its audio included, without copying it.
    VxTrack& addTrack(VxTrack&& track);
    // Inserts before the track at index; an index equal to the track count appends. Any other index throws
    // std::out_of_range and changes nothing.
    VxTrack& insertTrack(int index, const VxTrack& track);
    VxTrack& insertTrack(int index, VxTrack&& track);
    // Whether tracks of that many samples more keep the side within MaximumSampleCount.
    bool canTakeSamples(std::int64_t sampleCount) const;
    // Removes the track from the list; its master file stays in the working folder.
    void removeTrack(int index);
    void removeAllTracks();
    // to_index is an insertion point counted before the move.
    void moveTrack(int from_index, int to_index);

    juce::String getLabel() const;
    void setLabel(const juce::String& label);

    void clearIssues();
    // The side's chain becomes a copy of the given one, sharing its effects.
    void setEffects(const VxAudioEffectsContainer& effects) { m_effects = effects; }

    // The sum of the tracks' SampleCount, which AudioSampleCount holds while it fits an int.
    std::int64_t getTracksSampleCount() const;

    // Bytes of the side's sample data: statistics, groove, preview audio and the tracks' master audio.
    std::int64_t getMemorySize() const;

    const Util::VxUuid& getId() const { return m_id; }
    VxSideMetadata& getMetadata() { return m_metadata; }
    const VxSideMetadata& getMetadata() const { return m_metadata; }
    VxTrackList& getTracks() { return m_tracks; }
    const VxTrackList& getTracks() const { return m_tracks; }
    VxAudioEffectsContainer& getEffects() { return m_effects; }
    const VxAudioEffectsContainer& getEffects() const { return m_effects; }
    VxIssueContainer& getIssueContainer() { return m_issues; }
    const VxIssueContainer& getIssueContainer() const { return m_issues; }
    VxGrooveBuffer& getGrooveBuffer() { return m_groove_buffer; }
    const VxGrooveBuffer& getGrooveBuffer() const { return m_groove_buffer; }
    VxGrooveStatistics& getGrooveStatistics() { return m_groove_statistics; }
    const VxGrooveStatistics& getGrooveStatistics() const { return m_groove_statistics; }
    VxGrooveSummary& getGrooveSummary() { return m_groove_summary; }
    const VxGrooveSummary& getGrooveSummary() const { return m_groove_summary; }
    juce::AudioBuffer<float>& getPreviewAudio() { return m_preview_audio; }
    const juce::AudioBuffer<float>& getPreviewAudio() const { return m_preview_audio; }

    // Whether the document the side was read from says it held a groove when it was saved, until the groove is
    // cleared: the project is then processed again, and a save before that says so again. A side whose groove lies
    // wholly before the program area uses none of it, so its used capacity cannot tell.
    bool wasSavedWithGroove() const { return m_saved_with_groove; }
    void setSavedWithGroove(bool saved) { m_saved_with_groove = saved; }

private:
    void verifyRoomFor(const VxTrack& track) const;
    void addToSampleCount(std::int64_t delta);

    Util::VxUuid m_id = Util::VxUuid::createRandom();
    VX_DATA_CLASS_BEGIN(ItemGroupId::SideData);
    VxSideMetadata m_metadata;
    VxAudioEffectsContainer m_effects;
    VxIssueContainer m_issues;
    VX_DATA_CLASS_END(ItemGroupId::SideData);
    VxTrackList m_tracks;
    VxGrooveBuffer m_groove_buffer;
    VxGrooveStatistics m_groove_statistics;
    VxGrooveSummary m_groove_summary;
    juce::AudioBuffer<float> m_preview_audio{2, 0};
    bool m_saved_with_groove = false;
};
} // namespace VX::Data
