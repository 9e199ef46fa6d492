#pragma once

#include "Components/ProjectData/Effects/VxAudioEffectBase.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "SignalProcessing/Processors/VxAudioProcessorGain.h"
#include "Utilities/VxAssertUtils.h"

namespace VX::Data
{
// A constant gain. Its range and initial value come from the configuration (item EffectGainRange), which must
// exist when the first Gain is built; a new Gain is enabled, although its default stays disabled.
class VxAudioEffectGain : public VxAudioEffectBase
{
public:
    VxAudioEffectGain()
    {
        const auto* gainRange = Config::getConfigItem<Config::VxConfigItemId::EffectGainRange>();
        VX_PRECONDITION(gainRange != nullptr);
        if (gainRange != nullptr)
            m_audio_gain.setRangeAndInitialValue(gainRange->getMinimum(), gainRange->getMaximum(), gainRange->get());
        VxProjectDataChangePropagationInhibitor silently;
        getEffectEnabled().assign(true);
    }
    VxAudioEffectGain(const VxAudioEffectGain&) = default;
    ~VxAudioEffectGain() override = default;

    std::unique_ptr<SignalProcessing::VxAudioProcessor> createAudioProcessor() override
    {
        return std::make_unique<SignalProcessing::VxAudioProcessorGain>(static_cast<float>(m_audio_gain.get().value()));
    }

    VxProjectDataDecibelRange& getAudioGain() { return m_audio_gain; }
    const VxProjectDataDecibelRange& getAudioGain() const { return m_audio_gain; }

private:
    VX_DATA_SUB_CLASS_BEGIN(ItemGroupId::AudioEffectGain);
    VxProjectDataDecibelRange m_audio_gain{ItemId::AudioGain};
    VX_DATA_SUB_CLASS_END(ItemGroupId::AudioEffectGain);
};
} // namespace VX::Data
