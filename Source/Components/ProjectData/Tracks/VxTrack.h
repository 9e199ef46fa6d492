#pragma once

#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Utilities/VxUuid.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <string>

namespace VX::ProjectHandling
{
class VxIProjectHandler;
}

namespace VX::FileHandling
{
class VxAudioFileReader;
}

class VxSourceLocationInfo;

namespace VX::Data
{
class VxMasterFileReaders;

// One track of a side: a stretch of a master audio file in the project's working folder, given by its first
// sample and its number of samples, with a title, an effect chain and the samples of that stretch in memory
// (two channels).
// A track declares no item group of its own; its items belong to the group open where it is built.
class VxTrack
{
public:
    // Both constructors need the project handler registered.
    VxTrack();
    VxTrack(const juce::String& masterFile, const juce::String& title, int startSample, int sampleCount);

    // Reads the stretch of the master file into the master audio. Raises File::NotFound (track unchanged),
    // File::Corrupt for a master file name that is not a plain name inside the working folder, a negative
    // start or count (track unchanged) or a file too short for the stretch (start and count then 0), and
    // passes the reader's errors on to the caller's scope after emptying title, master file and audio. The
    // errors name the master file by the given name, what the user knows of it, when one is given.
    void readMasterFile(const juce::String& nameInErrors = {});
    // The same through the given readers, which the tracks of one master file share.
    void readMasterFile(VxMasterFileReaders& readers, const juce::String& nameInErrors = {});
    // The checks of readMasterFile without reading the audio or changing the track, as a save makes them: file is
    // where the master file lies, none when it has none, and projectRate the rate of the project the track belongs
    // to. A master file that is not there raises File::NotFound naming it, with the track and that removing the
    // track lets the save go on below the message.
    // Answers whether every check passed, also while the error handler is off and nothing is raised.
    bool verifyMasterFile(VxMasterFileReaders& readers, const juce::File& file, const juce::String& nameInErrors,
                          double projectRate) const;

    juce::String getTitle() const;
    void setTitle(const juce::String& title);
    // The name of the master file in the working folder, not a path.
    juce::String getMasterFilePath() const;
    int getStartSample() const { return m_start_sample.valueAccessor(); }
    int getSampleCount() const { return m_sample_count.valueAccessor(); }

    // Bytes of the master audio samples.
    std::int64_t getMemorySize() const;

    juce::AudioBuffer<float>& getMasterAudio() { return m_master_audio; }
    const juce::AudioBuffer<float>& getMasterAudio() const { return m_master_audio; }

    // The track's chain becomes a copy of the given one, sharing its effects.
    void setEffects(const VxAudioEffectsContainer& effects) { m_effects = effects; }
    VxAudioEffectsContainer& getEffects() { return m_effects; }
    const VxAudioEffectsContainer& getEffects() const { return m_effects; }

    const Util::VxUuid& getId() const { return m_id; }

    // The order number with which a side's tracks are reordered as a block.
    int m_sort_key = 0;

private:
    Util::VxUuid m_id = Util::VxUuid::createRandom();
    ProjectHandling::VxIProjectHandler* m_project_handler;

public:
    VxProjectDataString m_track_title{ItemId::TrackTitle, ""};
    VxProjectDataString m_master_file{ItemId::MasterFile, ""};
    VxProjectDataInt m_start_sample{ItemId::StartSample, 0};
    VxProjectDataInt m_sample_count{ItemId::SampleCount, 0};

private:
    bool hasPlayableStretch(const VxSourceLocationInfo& location, const std::string& title) const;
    // The reader of the file when it holds the track's stretch at the project's rate, else none (the error raised);
    // onShortfall runs before a shortfall is raised.
    FileHandling::VxAudioFileReader* readerOfFittingMaster(VxMasterFileReaders& readers, const juce::File& file,
                                                           const juce::String& nameInErrors, const std::string& title,
                                                           double projectRate,
                                                           const std::function<void()>& onShortfall) const;
    void clearAfterFailedRead();

    juce::AudioBuffer<float> m_master_audio{2, 0};
    VxAudioEffectsContainer m_effects;
};
} // namespace VX::Data
