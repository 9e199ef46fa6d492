#pragma once

#include "Components/AudioThumbnail/VxAudioThumbnailType.h"
#include "Utilities/VxUuid.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <memory>

namespace VX::Data
{
class VxSide;
}

namespace VX::Waveform
{
// One queued thumbnail job: what it fills, from which side, in which blocks, and whom to tell at its end.
struct VxAudioThumbnailJobData
{
    std::shared_ptr<juce::AudioThumbnail> thumbnail;
    VxAudioThumbnailType type = VxAudioThumbnailType::Master;
    Util::VxUuid job_id;
    int expected_samples = 0;
    int block_size = 0;
    int position = 0;
    int side_index = 0;
    // Read by the job without the project-data lock; stays in place while thumbnail jobs run.
    const Data::VxSide* side = nullptr;
    std::function<void()> done;
    // Asked between blocks beside the pool's stop: true ends the job early. Empty: only the pool stops it.
    std::function<bool()> should_stop;
};
} // namespace VX::Waveform
