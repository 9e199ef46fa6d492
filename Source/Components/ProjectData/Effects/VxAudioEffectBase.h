#pragma once

#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "SignalProcessing/Common/VxAudioProcessor.h"

#include <memory>
#include <vector>

namespace VX::Data
{
// One signal-processing step of a side or a track: whether it is enabled, its identity, and (in the kinds)
// its parameters as project-data items. An effect does no processing itself; it creates processors
// configured from its current values, and a processor does not follow later changes of the items.
class VxAudioEffectBase
{
public:
    VxAudioEffectBase() = default;
    // The copy carries every item unchanged, the effect id included, and declares no item group.
    VxAudioEffectBase(const VxAudioEffectBase&) = default;
    VxAudioEffectBase& operator=(const VxAudioEffectBase&) = delete;
    virtual ~VxAudioEffectBase() = default;

    // A new processor from the current values, whether the effect is enabled or not.
    virtual std::unique_ptr<SignalProcessing::VxAudioProcessor> createAudioProcessor() = 0;

    VxProjectDataBool& getEffectEnabled() { return m_effect_enabled; }
    const VxProjectDataBool& getEffectEnabled() const { return m_effect_enabled; }
    VxProjectDataUuid& getEffectId() { return m_effect_id; }
    const VxProjectDataUuid& getEffectId() const { return m_effect_id; }

    // The slopes a filter offers, in decibels per octave: 12 for each second-order section.
    static std::vector<Util::Units::decibel_t> slopePool()
    {
        return {Util::Units::decibel_t(12.0), Util::Units::decibel_t(24.0), Util::Units::decibel_t(36.0),
                Util::Units::decibel_t(48.0)};
    }
    // The number of second-order sections of a slope: 12 dB per octave each, truncated.
    static int filterOrderOfSlope(Util::Units::decibel_t slope) { return static_cast<int>(slope.value() / 12.0); }

private:
    VX_DATA_CLASS_BEGIN(ItemGroupId::AudioEffectsBase);
    VxProjectDataBool m_effect_enabled{ItemId::EffectEnabled, false};
    // No initial value: value and default are each a new random identifier.
    VxProjectDataUuid m_effect_id{ItemId::EffectId};
    VX_DATA_CLASS_END(ItemGroupId::AudioEffectsBase);
};
} // namespace VX::Data
