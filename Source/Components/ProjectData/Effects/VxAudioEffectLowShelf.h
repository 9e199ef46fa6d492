/*
 * Describes a low shelf by corner frequency, Q and gain, and creates a filter processor from their
 * current values. The gain is kept in decibels as an item and converted to a linear factor only
 * when the processor is created.
 */
#pragma once

#include "Components/ProjectData/Effects/VxAudioEffectBase.h"
#include "SignalProcessing/Processors/VxAudioProcessorIIRFilter.h"

#include <cmath>

namespace VX::Data
{
// A second-order low shelf.
class VxAudioEffectLowShelf : public VxAudioEffectBase
{
public:
    VxAudioEffectLowShelf()
    {
        m_frequency.setRangeAndInitialValue(Util::Units::hertz_t(20.0), Util::Units::hertz_t(1000.0),
                                            Util::Units::hertz_t(200.0));
        // Q stays between 0.2 and 0.7 and starts at 0.5.
        m_filter_q.setRangeAndInitialValue(Util::Units::scalar_t(0.2), Util::Units::scalar_t(0.7),
                                           Util::Units::scalar_t(0.5));
        // Negative values lower the bass and positive ones raise it; a new shelf starts as a cut
        // of 6 dB.
        m_audio_gain.setRangeAndInitialValue(Util::Units::decibel_t(-12.0), Util::Units::decibel_t(12.0),
                                             Util::Units::decibel_t(-6.0));
    }
    VxAudioEffectLowShelf(const VxAudioEffectLowShelf&) = default;
    ~VxAudioEffectLowShelf() override = default;

    std::unique_ptr<SignalProcessing::VxAudioProcessor> createAudioProcessor() override
    {
        const auto cutoff = static_cast<float>(m_frequency.get().value());
        const auto q = static_cast<float>(m_filter_q.get().value());
        // Decibels become an amplitude factor, hence the division by 20: -6 dB gives 10^(-0.3),
        // about 0.5, 0 dB gives exactly 1, and the limits of -12 and 12 dB give about 0.25 and
        // 3.98. The factor is therefore always positive.
        const auto gainFactor = std::pow(10.0f, static_cast<float>(m_audio_gain.get().value() / 20.0));
        // The third argument is the Q here, whereas the high pass passes its number of sections in
        // that place.
        return std::make_unique<SignalProcessing::VxAudioProcessorIIRFilter>(
            SignalProcessing::VxAudioProcessorIIRFilter::FilterType::LowShelf, cutoff, q, gainFactor);
    }

    VxProjectDataHertzRange& getFrequency() { return m_frequency; }
    const VxProjectDataHertzRange& getFrequency() const { return m_frequency; }
    VxProjectDataScalarRange& getFilterQ() { return m_filter_q; }
    const VxProjectDataScalarRange& getFilterQ() const { return m_filter_q; }
    VxProjectDataDecibelRange& getAudioGain() { return m_audio_gain; }
    const VxProjectDataDecibelRange& getAudioGain() const { return m_audio_gain; }

private:
    VX_DATA_SUB_CLASS_BEGIN(ItemGroupId::AudioEffectLowShelf);
    VxProjectDataHertzRange m_frequency{ItemId::Frequency};
    VxProjectDataScalarRange m_filter_q{ItemId::FilterQ};
    VxProjectDataDecibelRange m_audio_gain{ItemId::AudioGain};
    VX_DATA_SUB_CLASS_END(ItemGroupId::AudioEffectLowShelf);
};
} // namespace VX::Data
