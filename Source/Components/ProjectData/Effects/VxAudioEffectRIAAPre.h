#pragma once

#include "Components/ProjectData/Effects/VxAudioEffectBase.h"
#include "SignalProcessing/Processors/VxAudioProcessorRIAAFilter.h"

namespace VX::Data
{
// The RIAA recording curve (pre-emphasis), for the filter test; it has no parameters.
class VxAudioEffectRIAAPre : public VxAudioEffectBase
{
public:
    VxAudioEffectRIAAPre() = default;
    VxAudioEffectRIAAPre(const VxAudioEffectRIAAPre&) = default;
    ~VxAudioEffectRIAAPre() override = default;

    std::unique_ptr<SignalProcessing::VxAudioProcessor> createAudioProcessor() override
    {
        return std::make_unique<SignalProcessing::VxAudioProcessorRIAAFilter>(
            SignalProcessing::VxAudioProcessorRIAAFilter::FilterType::RIAAPre);
    }
};
} // namespace VX::Data
