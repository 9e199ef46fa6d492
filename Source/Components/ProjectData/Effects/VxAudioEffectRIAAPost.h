#pragma once

#include "Components/ProjectData/Effects/VxAudioEffectBase.h"
#include "Utilities/VxAssertUtils.h"
#include "SignalProcessing/Processors/VxAudioProcessorRIAAFilter.h"
#include <cstdint>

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

    // A test-only kind: no document holds it, so serialising one is reported and stores nothing.
    template <typename Archive>
    void serialize(Archive& /*archive*/, std::uint32_t /*version*/)
    {
        VX_ASSERT(!"This class is not meant to be serialized. For testing purposes only.");
    }
};
} // namespace VX::Data
