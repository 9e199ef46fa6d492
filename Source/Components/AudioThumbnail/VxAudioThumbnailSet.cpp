/*
 * Keeps one thumbnail per side index and makes it through the factory when first asked for.
 * hasThumbnail only looks and adds no entry.
 */
#include "Components/AudioThumbnail/VxAudioThumbnailSet.h"

namespace VX::Waveform
{
void VxAudioThumbnailSet::createThumbnail(int sideIndex)
{
    // Without a factory the entry is null; getThumbnail then returns null and tries again on the
    // next call.
    thumbnails[sideIndex] = factory ? factory(getSamplesPerThumbnailSample()) : nullptr;
}

std::shared_ptr<juce::AudioThumbnail> VxAudioThumbnailSet::getThumbnail(int sideIndex)
{
    const auto found = thumbnails.find(sideIndex);
    if (found == thumbnails.end() || found->second == nullptr)
        createThumbnail(sideIndex);
    return thumbnails[sideIndex];
}

bool VxAudioThumbnailSet::hasThumbnail(int sideIndex) const
{
    const auto found = thumbnails.find(sideIndex);
    return found != thumbnails.end() && found->second != nullptr && found->second->getNumSamplesFinished() > 0;
}

int VxAudioThumbnailSet::getSamplesPerThumbnailSample() const
{
    return isDetailedThumbnailType(type) ? 1 : samples_per_thumbnail_sample;
}
} // namespace VX::Waveform
