#pragma once

#include "Components/ProjectData/Effects/VxAudioEffectBase.h"
#include "SignalProcessing/Processors/VxAudioProcessorRIAAFilter.h"

namespace VX::Data
{
// The RIAA playback curve (de-emphasis), for the filter test; it has no parameters.
class VxAudioEffectRIAAPost : public VxAudioEffectBase
{
public:
    VxAudioEffectRIAAPost() = default;
    VxAudioEffectRIAAPost(const VxAudioEffectRIAAPost&) = default;
    ~VxAudioEffectRIAAPost() override = default;

    std::unique_ptr<SignalProcessing::VxAudioProcessor> createAudioProcessor() override
    {
        return std::make_unique<SignalProcessing::VxAudioProcessorRIAAFilter>(
            SignalProcessing::VxAudioProcessorRIAAFilter::FilterType::RIAAPost);
    }
};
} // namespace VX::Data
