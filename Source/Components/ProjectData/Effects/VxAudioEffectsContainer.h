#pragma once

#include "Components/ProjectData/Effects/VxAudioEffectBase.h"
#include "Components/ProjectData/Effects/VxEffectId.h"
#include "SignalProcessing/Common/VxAudioProcessorChain.h"

#include <memory>
#include <unordered_map>

namespace VX::Data
{
class VxAudioEffectGain;
class VxAudioEffectHighPass;
class VxAudioEffectLowPass;
class VxAudioEffectLowShelf;
class VxAudioEffectHighShelf;
class VxAudioEffectElliptic;

// The effect chain of a side or a track: one effect of each kind Gain, HighPass, LowPass, LowShelf,
// HighShelf and Elliptic, always processed in this order. Copying a container shares its effects with the
// source; clone makes independent copies of them.
class VxAudioEffectsContainer
{
public:
    using EffectMap = std::unordered_map<VxEffectId, std::shared_ptr<VxAudioEffectBase>>;

    VxAudioEffectsContainer();
    VxAudioEffectsContainer(const VxAudioEffectsContainer&) = default;
    VxAudioEffectsContainer(VxAudioEffectsContainer&&) = default;
    VxAudioEffectsContainer& operator=(const VxAudioEffectsContainer&) = default;
    VxAudioEffectsContainer& operator=(VxAudioEffectsContainer&&) = default;
    ~VxAudioEffectsContainer() = default;

    // The stored effect, shared; empty when there is none of that kind.
    std::shared_ptr<VxAudioEffectBase> getEffectByType(VxEffectId type) const;
    // The effect of kind T (one of the six), shared; a missing or mismatched entry is reported as an
    // assertion and gives an empty pointer.
    template <typename T>
    std::shared_ptr<T> getEffect() const;

    // The processors of the enabled effects, in chain order; disabled effects contribute nothing.
    SignalProcessing::VxAudioProcessorChain createAudioProcessors() const;
    // Whether any effect other than Gain is enabled.
    bool isAnyFilterEnabled() const;
    // A new container whose effects are copies of these: same values, ranges, pools and effect ids.
    std::shared_ptr<VxAudioEffectsContainer> clone() const;

    // Puts an effect under a type (a project document read replaces the stored ones this way).
    void setEffect(VxEffectId type, std::shared_ptr<VxAudioEffectBase> effect);

    // The six types in chain order.
    static constexpr VxEffectId chainOrder[] = {VxEffectId::Gain,     VxEffectId::HighPass,  VxEffectId::LowPass,
                                                VxEffectId::LowShelf, VxEffectId::HighShelf, VxEffectId::Elliptic};

private:
    static EffectMap makeEmptyMap();
    // Puts a copy of this container's effect of kind T into the map; a missing one (reported by getEffect)
    // leaves the map's entry as it is.
    template <typename T>
    void copyEffectInto(EffectMap& effects) const;

    EffectMap m_effects;
};

// The effect type of each of the six container kinds.
template <typename T>
struct VxEffectTypeOf;

template <>
struct VxEffectTypeOf<VxAudioEffectGain>
{
    static constexpr VxEffectId value = VxEffectId::Gain;
};
template <>
struct VxEffectTypeOf<VxAudioEffectHighPass>
{
    static constexpr VxEffectId value = VxEffectId::HighPass;
};
template <>
struct VxEffectTypeOf<VxAudioEffectLowPass>
{
    static constexpr VxEffectId value = VxEffectId::LowPass;
};
template <>
struct VxEffectTypeOf<VxAudioEffectLowShelf>
{
    static constexpr VxEffectId value = VxEffectId::LowShelf;
};
template <>
struct VxEffectTypeOf<VxAudioEffectHighShelf>
{
    static constexpr VxEffectId value = VxEffectId::HighShelf;
};
template <>
struct VxEffectTypeOf<VxAudioEffectElliptic>
{
    static constexpr VxEffectId value = VxEffectId::Elliptic;
};

extern template std::shared_ptr<VxAudioEffectGain> VxAudioEffectsContainer::getEffect<VxAudioEffectGain>() const;
extern template std::shared_ptr<VxAudioEffectHighPass> VxAudioEffectsContainer::getEffect<VxAudioEffectHighPass>() const;
extern template std::shared_ptr<VxAudioEffectLowPass> VxAudioEffectsContainer::getEffect<VxAudioEffectLowPass>() const;
extern template std::shared_ptr<VxAudioEffectLowShelf> VxAudioEffectsContainer::getEffect<VxAudioEffectLowShelf>() const;
extern template std::shared_ptr<VxAudioEffectHighShelf> VxAudioEffectsContainer::getEffect<VxAudioEffectHighShelf>() const;
extern template std::shared_ptr<VxAudioEffectElliptic> VxAudioEffectsContainer::getEffect<VxAudioEffectElliptic>() const;
} // namespace VX::Data
