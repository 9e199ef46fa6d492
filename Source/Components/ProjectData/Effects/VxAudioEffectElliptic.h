/*
 * Describes the bass-to-mono effect by one cutoff frequency and a display flag, and turns the
 * current frequency into a new processor on request.
 */
#pragma once

#include "Components/ProjectData/Effects/VxAudioEffectBase.h"
#include "SignalProcessing/Processors/VxAudioProcessorElliptic.h"

namespace VX::Data
{
// Makes the bass below its frequency mono. Whether the effects dialog draws its curve does not change the
// processing.
class VxAudioEffectElliptic : public VxAudioEffectBase
{
public:
    VxAudioEffectElliptic()
    {
        // The arguments are minimum, maximum and initial value: 20 to 300 Hz, starting at 200 Hz.
        m_frequency.setRangeAndInitialValue(Util::Units::hertz_t(20.0), Util::Units::hertz_t(300.0),
                                            Util::Units::hertz_t(200.0));
    }
    // Used by the container's clone. Assignment is not available, since the base class deletes it.
    VxAudioEffectElliptic(const VxAudioEffectElliptic&) = default;
    ~VxAudioEffectElliptic() override = default;

    std::unique_ptr<SignalProcessing::VxAudioProcessor> createAudioProcessor() override
    {
        // Only the frequency is handed over; the enabled flag is not checked here but by the
        // container when it builds its chain.
        return std::make_unique<SignalProcessing::VxAudioProcessorElliptic>(
            static_cast<float>(m_frequency.get().value()));
    }

    VxProjectDataHertzRange& getFrequency() { return m_frequency; }
    const VxProjectDataHertzRange& getFrequency() const { return m_frequency; }
    VxProjectDataBool& getEffectShowCurve() { return m_effect_show_curve; }
    const VxProjectDataBool& getEffectShowCurve() const { return m_effect_show_curve; }

private:
    // The base class is constructed before these members, so its enabled flag and effect id come
    // first, in their own group.
    VX_DATA_SUB_CLASS_BEGIN(ItemGroupId::AudioEffectElliptic);
    VxProjectDataHertzRange m_frequency{ItemId::Frequency};
    VxProjectDataBool m_effect_show_curve{ItemId::EffectShowCurve, false};
    VX_DATA_SUB_CLASS_END(ItemGroupId::AudioEffectElliptic);
};
} // namespace VX::Data
