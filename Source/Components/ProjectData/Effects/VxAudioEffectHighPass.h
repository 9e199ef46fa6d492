/*
 * Describes a high pass by cutoff frequency and slope, and creates a filter processor from the
 * current values of both. The slope is chosen in decibels per octave but handed to the processor
 * as a number of second-order sections.
 */
#pragma once

#include "Components/ProjectData/Effects/VxAudioEffectBase.h"
#include "SignalProcessing/Processors/VxAudioProcessorIIRFilter.h"

namespace VX::Data
{
// A Butterworth high pass of 12 dB per octave and section.
class VxAudioEffectHighPass : public VxAudioEffectBase
{
public:
    VxAudioEffectHighPass()
    {
        m_frequency.setRangeAndInitialValue(Util::Units::hertz_t(10.0), Util::Units::hertz_t(1000.0),
                                            Util::Units::hertz_t(100.0));
        // The slope is limited to the base class's pool of 12, 24, 36 and 48 dB, so the order is 1
        // to 4 and starts at 1.
        m_filter_slope.setPool(slopePool(), Util::Units::decibel_t(12.0));
    }
    VxAudioEffectHighPass(const VxAudioEffectHighPass&) = default;
    ~VxAudioEffectHighPass() override = default;

    std::unique_ptr<SignalProcessing::VxAudioProcessor> createAudioProcessor() override
    {
        const auto cutoff = static_cast<float>(m_frequency.get().value());
        // A slope of 36 dB gives 36 / 12 = 3 sections. The division truncates, so a pool entry
        // that is no multiple of 12 would get a flatter filter than it names.
        const auto order = filterOrderOfSlope(m_filter_slope.get());
        return std::make_unique<SignalProcessing::VxAudioProcessorIIRFilter>(
            SignalProcessing::VxAudioProcessorIIRFilter::FilterType::HighPass, cutoff, order);
    }

    VxProjectDataHertzRange& getFrequency() { return m_frequency; }
    const VxProjectDataHertzRange& getFrequency() const { return m_frequency; }
    VxProjectDataDecibelPool& getFilterSlope() { return m_filter_slope; }
    const VxProjectDataDecibelPool& getFilterSlope() const { return m_filter_slope; }

private:
    VX_DATA_SUB_CLASS_BEGIN(ItemGroupId::AudioEffectHighPass);
    VxProjectDataHertzRange m_frequency{ItemId::Frequency};
    VxProjectDataDecibelPool m_filter_slope{ItemId::FilterSlope};
    VX_DATA_SUB_CLASS_END(ItemGroupId::AudioEffectHighPass);
};
} // namespace VX::Data
