/*
 * Builds, looks up, copies and chains the effects of a side or a track. The constructor fills a
 * map with one effect of each kind, and every later access goes through the lookup by type.
 * Processing order comes from chainOrder and not from the map, whose iteration order is
 * unspecified. Typed access combines the lookup with a checked cast, and clone uses it to copy
 * each effect as its concrete type.
 */
#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"

#include "Components/ProjectData/Effects/VxAudioEffectElliptic.h"
#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighShelf.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowShelf.h"
#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Utilities/VxAssertUtils.h"

namespace VX::Data
{
VxAudioEffectsContainer::VxAudioEffectsContainer()
    : m_effects(makeEmptyMap())
{
    // The effects declare item groups of their own while they are constructed, so they have to be
    // built between this marker and the end marker to lie within the container's group.
    const VxDataClassBeginMarker begin(ItemGroupId::AudioEffectsContainer, VX_DATA_CLASS_LOCATION());
    // Gain reads its range from the configuration, so that must be loaded before the first
    // container is built.
    auto gain = std::make_shared<VxAudioEffectGain>();
    auto highPass = std::make_shared<VxAudioEffectHighPass>();
    auto lowPass = std::make_shared<VxAudioEffectLowPass>();
    auto lowShelf = std::make_shared<VxAudioEffectLowShelf>();
    auto highShelf = std::make_shared<VxAudioEffectHighShelf>();
    auto elliptic = std::make_shared<VxAudioEffectElliptic>();
    m_effects.clear();
    m_effects.emplace(VxEffectId::Gain, std::move(gain));
    m_effects.emplace(VxEffectId::HighPass, std::move(highPass));
    m_effects.emplace(VxEffectId::LowPass, std::move(lowPass));
    m_effects.emplace(VxEffectId::LowShelf, std::move(lowShelf));
    m_effects.emplace(VxEffectId::HighShelf, std::move(highShelf));
    m_effects.emplace(VxEffectId::Elliptic, std::move(elliptic));
    const VxDataClassEndMarker end(ItemGroupId::AudioEffectsContainer, VX_DATA_CLASS_LOCATION());
}

VxAudioEffectsContainer::EffectMap VxAudioEffectsContainer::makeEmptyMap()
{
    // At least eight buckets with a load factor of 1 hold the six effects without a rehash.
    EffectMap effects(8);
    effects.max_load_factor(1.0f);
    return effects;
}

// Empty both for a type without an entry and for an entry that holds an empty pointer, so callers
// need a single null check.
std::shared_ptr<VxAudioEffectBase> VxAudioEffectsContainer::getEffectByType(VxEffectId type) const
{
    const auto found = m_effects.find(type);
    return found == m_effects.end() ? nullptr : found->second;
}

template <typename T>
std::shared_ptr<T> VxAudioEffectsContainer::getEffect() const
{
    const auto effect_base_ptr = getEffectByType(VxEffectTypeOf<T>::value);
    VX_ASSERT(effect_base_ptr != nullptr);
    // The map stores base pointers and setEffect accepts any effect under any type, so the cast
    // checks that the entry really is a T. An empty pointer stays empty through the cast.
    auto effect = std::dynamic_pointer_cast<T>(effect_base_ptr);
    VX_ASSERT(effect != nullptr);
    return effect;
}

// The template's body is visible only in this file, so other files link to these instantiations. A
// further kind needs a line here and in the header, an effect type entry, a place in chainOrder,
// and its lines in the constructor and in clone.
template std::shared_ptr<VxAudioEffectGain> VxAudioEffectsContainer::getEffect<VxAudioEffectGain>() const;
template std::shared_ptr<VxAudioEffectHighPass> VxAudioEffectsContainer::getEffect<VxAudioEffectHighPass>() const;
template std::shared_ptr<VxAudioEffectLowPass> VxAudioEffectsContainer::getEffect<VxAudioEffectLowPass>() const;
template std::shared_ptr<VxAudioEffectLowShelf> VxAudioEffectsContainer::getEffect<VxAudioEffectLowShelf>() const;
template std::shared_ptr<VxAudioEffectHighShelf> VxAudioEffectsContainer::getEffect<VxAudioEffectHighShelf>() const;
template std::shared_ptr<VxAudioEffectElliptic> VxAudioEffectsContainer::getEffect<VxAudioEffectElliptic>() const;

SignalProcessing::VxAudioProcessorChain VxAudioEffectsContainer::createAudioProcessors() const
{
    SignalProcessing::VxAudioProcessorChain chain;
    // With HighPass and Elliptic enabled, the chain gets the high pass first and the elliptic
    // second, whatever order the map holds them in.
    for (const auto type : chainOrder)
    {
        const auto effect = getEffectByType(type);
        if (effect != nullptr && effect->getEffectEnabled().get())
            chain.add(effect->createAudioProcessor());
    }
    return chain;
}

bool VxAudioEffectsContainer::isAnyFilterEnabled() const
{
    for (const auto type : chainOrder)
    {
        const auto effect = getEffectByType(type);
        // Gain is left out because a new one starts enabled; counting it would give true with
        // every filter switched off.
        if (type != VxEffectId::Gain && effect != nullptr && effect->getEffectEnabled().get())
            return true;
    }
    return false;
}

// Naming the concrete type makes the copy keep the parameters of T; copying through the base class
// could not, as the base is abstract.
template <typename T>
void VxAudioEffectsContainer::copyEffectInto(EffectMap& effects) const
{
    if (const auto effect = getEffect<T>())
        effects[VxEffectTypeOf<T>::value] = std::make_shared<T>(*effect);
}

std::shared_ptr<VxAudioEffectsContainer> VxAudioEffectsContainer::clone() const
{
    // The new container starts with default effects, which are then replaced one by one. A kind
    // that is missing or mismatched in the source therefore keeps its default effect in the clone.
    auto copy = std::make_shared<VxAudioEffectsContainer>();
    copyEffectInto<VxAudioEffectGain>(copy->m_effects);
    copyEffectInto<VxAudioEffectHighPass>(copy->m_effects);
    copyEffectInto<VxAudioEffectLowPass>(copy->m_effects);
    copyEffectInto<VxAudioEffectLowShelf>(copy->m_effects);
    copyEffectInto<VxAudioEffectHighShelf>(copy->m_effects);
    copyEffectInto<VxAudioEffectElliptic>(copy->m_effects);
    return copy;
}

// Replaces the entry of that type, or adds one. Neither an empty pointer nor an effect of another
// kind is rejected here; getEffect reports both later. Whoever still shares the previous effect
// keeps it, and so does a container copied earlier, since each has its own map.
void VxAudioEffectsContainer::setEffect(VxEffectId type, std::shared_ptr<VxAudioEffectBase> effect)
{
    m_effects[type] = std::move(effect);
}
} // namespace VX::Data
