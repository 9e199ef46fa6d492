#pragma once

#include "Components/ProjectData/Effects/VxAudioEffectBase.h"
#include "Utilities/VxAssertUtils.h"
#include "SignalProcessing/Processors/VxAudioProcessorIIRFilter.h"
#include <cstdint>

namespace VX::Data
{
// A DC blocker for the filter test: a Butterworth high pass of the slope's order, designed as the
// processor's DCBlocker2 (which reports that higher orders do not suit DC blocking).
class VxAudioEffectDCBlocker : public VxAudioEffectBase
{
public:
    VxAudioEffectDCBlocker()
    {
        m_frequency.setRangeAndInitialValue(Util::Units::hertz_t(5.0), Util::Units::hertz_t(50.0),
                                            Util::Units::hertz_t(10.0));
        m_filter_slope.setPool(slopePool(), Util::Units::decibel_t(12.0));
    }
    VxAudioEffectDCBlocker(const VxAudioEffectDCBlocker&) = default;
    ~VxAudioEffectDCBlocker() override = default;

    std::unique_ptr<SignalProcessing::VxAudioProcessor> createAudioProcessor() override
    {
        const auto cutoff = static_cast<float>(m_frequency.get().value());
        const auto order = filterOrderOfSlope(m_filter_slope.get());
        return std::make_unique<SignalProcessing::VxAudioProcessorIIRFilter>(
            SignalProcessing::VxAudioProcessorIIRFilter::FilterType::DCBlocker2, cutoff, order);
    }

    VxProjectDataHertzRange& getFrequency() { return m_frequency; }
    const VxProjectDataHertzRange& getFrequency() const { return m_frequency; }
    VxProjectDataDecibelPool& getFilterSlope() { return m_filter_slope; }
    const VxProjectDataDecibelPool& getFilterSlope() const { return m_filter_slope; }

    // A test-only kind: no document holds it, so serialising one is reported and stores nothing.
    template <typename Archive>
    void serialize(Archive& /*archive*/, std::uint32_t /*version*/)
    {
        VX_ASSERT(!"This class is not meant to be serialized. For testing purposes only.");
    }

private:
    VX_DATA_SUB_CLASS_BEGIN(ItemGroupId::AudioEffectDCBlocker);
    VxProjectDataHertzRange m_frequency{ItemId::Frequency};
    VxProjectDataDecibelPool m_filter_slope{ItemId::FilterSlope};
    VX_DATA_SUB_CLASS_END(ItemGroupId::AudioEffectDCBlocker);
};
} // namespace VX::Data
