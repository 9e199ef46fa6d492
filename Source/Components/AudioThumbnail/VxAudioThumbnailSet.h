#pragma once

#include "Components/AudioThumbnail/VxAudioThumbnailType.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <map>
#include <memory>

namespace VX::Waveform
{
// The thumbnails of one type, one per side, made by the set's factory. Used on the message thread only.
struct VxAudioThumbnailSet
{
    using Factory = std::function<std::shared_ptr<juce::AudioThumbnail>(int samplesPerPoint)>;

    // Makes a new thumbnail for the side, replacing the one it had.
    void createThumbnail(int sideIndex);
    // The side's thumbnail; a new one when the side has none or an empty entry.
    std::shared_ptr<juce::AudioThumbnail> getThumbnail(int sideIndex);
    // Whether the side's thumbnail has received at least one sample.
    bool hasThumbnail(int sideIndex) const;
    // 1 for the detailed types, else the resolution the set was made with.
    int getSamplesPerThumbnailSample() const;

    VxAudioThumbnailType type = VxAudioThumbnailType::Master;
    Factory factory;
    std::map<int, std::shared_ptr<juce::AudioThumbnail>> thumbnails;
    int samples_per_thumbnail_sample = 0;
};
} // namespace VX::Waveform
