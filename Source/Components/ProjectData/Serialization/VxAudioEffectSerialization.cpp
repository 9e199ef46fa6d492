/*
 * Stores the effects container as one polymorphic pointer per kind and rebuilds it from the
 * document. Saving writes each effect under the name of its kind; cereal adds the registered class
 * name, from which loading creates the right object. Both directions then run through the same
 * serialize template of that class, which handles the base items first and the kind's parameters
 * after them. Loading a container collects all effects, checks each against its key, and only then
 * hands them over. The registrations at the end connect the stored names with the classes.
 */
#include "Components/ProjectData/Serialization/VxAudioEffectSerialization.h"

#include "Components/ProjectData/Effects/VxAudioEffectDCBlocker.h"
#include "Components/ProjectData/Effects/VxAudioEffectElliptic.h"
#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighShelf.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowShelf.h"
#include "Components/ProjectData/Effects/VxAudioEffectRIAAPost.h"
#include "Components/ProjectData/Effects/VxAudioEffectRIAAPre.h"
#include "Components/ProjectData/Serialization/VxJsonClassVersions.h"
#include "Components/ProjectData/Serialization/VxJsonItemSerialization.h"

#include <cereal/types/memory.hpp>
#include <cereal/types/polymorphic.hpp>

#include <string>
#include <typeinfo>

namespace VX::Data
{
// The getters return the settings items themselves, not bare values, so the same getters serve
// writing here and reading below.
void writeEffectBaseItems(cereal::JSONOutputArchive& archive, const VxAudioEffectBase& effect)
{
    saveProjectDataItem(archive, effect.getEffectId());
    saveProjectDataItem(archive, effect.getEffectEnabled());
}

// Fills the items in place through the getters. No rule for unreadable values is passed, unlike in
// the application settings, so loadItem acts as it does without one.
void loadEffectBaseItems(cereal::JSONInputArchive& archive, VxAudioEffectBase& effect)
{
    loadItem(archive, effect.getEffectId());
    loadItem(archive, effect.getEffectEnabled());
}

namespace
{
// Lets one serialize template serve both directions by choosing the base function from the archive
// type.
template <typename Archive, typename Effect>
void serializeEffectBase(Archive& archive, Effect& effect)
{
    // The choice must be made at compile time: with a plain if, the branch for the other archive
    // type would not compile.
    if constexpr (Archive::is_loading::value)
        loadEffectBaseItems(archive, effect);
    else
        writeEffectBaseItems(archive, effect);
}

// Does for a single item what serializeEffectBase does for the base. The order of these calls in a
// serialize function is the order of the members in the written object.
template <typename Archive, typename Item>
void serializeEffectItem(Archive& archive, Item& item)
{
    if constexpr (Archive::is_loading::value)
        loadItem(archive, item);
    else
        saveProjectDataItem(archive, item);
}
} // namespace

// The effect kinds' own objects: the base items, then the kind's parameters. The Elliptic's curve display
// switch is not stored.
template <typename Archive>
void serialize(Archive& archive, VxAudioEffectGain& effect, std::uint32_t)
{
    serializeEffectBase(archive, effect);
    serializeEffectItem(archive, effect.getAudioGain());
}

// Works for any effect with a frequency and a filter slope. High pass and low pass therefore have
// objects of the same shape, and only the registered class name tells them apart in the document.
template <typename Archive, typename Filter>
void serializePassFilter(Archive& archive, Filter& effect)
{
    serializeEffectBase(archive, effect);
    serializeEffectItem(archive, effect.getFrequency());
    serializeEffectItem(archive, effect.getFilterSlope());
}

// cereal looks for a serialize of each registered class, so every kind keeps its own overload even
// where the work is shared.
template <typename Archive>
void serialize(Archive& archive, VxAudioEffectHighPass& effect, std::uint32_t)
{
    serializePassFilter(archive, effect);
}

template <typename Archive>
void serialize(Archive& archive, VxAudioEffectLowPass& effect, std::uint32_t)
{
    serializePassFilter(archive, effect);
}

// The shared form of both shelves: frequency, Q and gain. A parameter added here enters the
// documents of both kinds.
template <typename Archive, typename Shelf>
void serializeShelf(Archive& archive, Shelf& effect)
{
    serializeEffectBase(archive, effect);
    serializeEffectItem(archive, effect.getFrequency());
    serializeEffectItem(archive, effect.getFilterQ());
    serializeEffectItem(archive, effect.getAudioGain());
}

template <typename Archive>
void serialize(Archive& archive, VxAudioEffectLowShelf& effect, std::uint32_t)
{
    serializeShelf(archive, effect);
}

template <typename Archive>
void serialize(Archive& archive, VxAudioEffectHighShelf& effect, std::uint32_t)
{
    serializeShelf(archive, effect);
}

template <typename Archive>
void serialize(Archive& archive, VxAudioEffectElliptic& effect, std::uint32_t)
{
    serializeEffectBase(archive, effect);
    // Loading builds a new effect, so whatever is not read here keeps the value its constructor
    // gives it.
    serializeEffectItem(archive, effect.getFrequency());
}

namespace
{
// The kind each key of the effects object must hold.
bool isOfKind(const VxAudioEffectBase& effect, VxEffectId type)
{
    // typeid on the reference yields the class of the actual object and matches it exactly, so a
    // class derived from the expected one would not pass. A kind added to the chain order needs a
    // case here, otherwise the default makes load refuse every document.
    switch (type)
    {
    case VxEffectId::Gain:
        return typeid(effect) == typeid(VxAudioEffectGain);
    case VxEffectId::HighPass:
        return typeid(effect) == typeid(VxAudioEffectHighPass);
    case VxEffectId::LowPass:
        return typeid(effect) == typeid(VxAudioEffectLowPass);
    case VxEffectId::LowShelf:
        return typeid(effect) == typeid(VxAudioEffectLowShelf);
    case VxEffectId::HighShelf:
        return typeid(effect) == typeid(VxAudioEffectHighShelf);
    case VxEffectId::Elliptic:
        return typeid(effect) == typeid(VxAudioEffectElliptic);
    default:
        return false;
    }
}
} // namespace

// The chain order decides which kinds are written and in what order; load walks the same list, so
// both agree on the keys.
void save(cereal::JSONOutputArchive& archive, const VxAudioEffectsContainer& effects, std::uint32_t)
{
    for (const auto type : VxAudioEffectsContainer::chainOrder)
        archive(cereal::make_nvp(std::string(getEnumValueName(type)), effects.getEffectByType(type)));
}

// Every entry is read before the container changes, so a refused document leaves it as it was.
void load(cereal::JSONInputArchive& archive, VxAudioEffectsContainer& effects, std::uint32_t)
{
    // One slot per kind, empty until read. Both loops walk the chain order with the same running
    // index, which pairs each slot with its kind.
    std::shared_ptr<VxAudioEffectBase> read[std::size(VxAudioEffectsContainer::chainOrder)];
    std::size_t index = 0;
    for (const auto type : VxAudioEffectsContainer::chainOrder)
    {
        const auto key = std::string(getEnumValueName(type));
        auto& effect = read[index++];
        // cereal creates the object from the class name stored in the entry and throws if that
        // name is not registered. A stored null pointer is no error to cereal and leaves the slot
        // empty.
        archive(cereal::make_nvp(key, effect));
        // Must come before the kind check, which dereferences the pointer.
        if (!effect)
            throw VxRefusedDocumentContent("the effect \"" + key + "\" is empty");
        // A low pass stored under the high pass key reads without error, as both have the same
        // members; only this comparison of classes refuses it.
        if (!isOfKind(*effect, type))
            throw VxRefusedDocumentContent("the effect \"" + key + "\" is of another kind");
    }
    // Back to the first slot: from here on nothing is read from the document any more.
    index = 0;
    for (const auto type : VxAudioEffectsContainer::chainOrder)
        effects.setEffect(type, read[index++]);
}
} // namespace VX::Data

// These names stand in stored documents, so they must stay as they are even if a class is renamed
// or moved. The relations below are declared by hand because the effects write their base items
// through plain functions and not through cereal's base_class, from which cereal would learn them.
// The DC blocker and both RIAA classes can be created by name too, but isOfKind accepts them under
// no key.
CEREAL_REGISTER_TYPE_WITH_NAME(VX::Data::VxAudioEffectGain, "VX::Data::VxAudioEffectGain")
CEREAL_REGISTER_TYPE_WITH_NAME(VX::Data::VxAudioEffectHighPass, "VX::Data::VxAudioEffectHighPass")
CEREAL_REGISTER_TYPE_WITH_NAME(VX::Data::VxAudioEffectLowPass, "VX::Data::VxAudioEffectLowPass")
CEREAL_REGISTER_TYPE_WITH_NAME(VX::Data::VxAudioEffectLowShelf, "VX::Data::VxAudioEffectLowShelf")
CEREAL_REGISTER_TYPE_WITH_NAME(VX::Data::VxAudioEffectHighShelf, "VX::Data::VxAudioEffectHighShelf")
CEREAL_REGISTER_TYPE_WITH_NAME(VX::Data::VxAudioEffectElliptic, "VX::Data::VxAudioEffectElliptic")
CEREAL_REGISTER_TYPE_WITH_NAME(VX::Data::VxAudioEffectDCBlocker, "VX::Data::VxAudioEffectDCBlocker")
CEREAL_REGISTER_TYPE_WITH_NAME(VX::Data::VxAudioEffectRIAAPre, "VX::Data::VxAudioEffectRIAAPre")
CEREAL_REGISTER_TYPE_WITH_NAME(VX::Data::VxAudioEffectRIAAPost, "VX::Data::VxAudioEffectRIAAPost")
CEREAL_REGISTER_POLYMORPHIC_RELATION(VX::Data::VxAudioEffectBase, VX::Data::VxAudioEffectGain)
CEREAL_REGISTER_POLYMORPHIC_RELATION(VX::Data::VxAudioEffectBase, VX::Data::VxAudioEffectHighPass)
CEREAL_REGISTER_POLYMORPHIC_RELATION(VX::Data::VxAudioEffectBase, VX::Data::VxAudioEffectLowPass)
CEREAL_REGISTER_POLYMORPHIC_RELATION(VX::Data::VxAudioEffectBase, VX::Data::VxAudioEffectLowShelf)
CEREAL_REGISTER_POLYMORPHIC_RELATION(VX::Data::VxAudioEffectBase, VX::Data::VxAudioEffectHighShelf)
CEREAL_REGISTER_POLYMORPHIC_RELATION(VX::Data::VxAudioEffectBase, VX::Data::VxAudioEffectElliptic)
CEREAL_REGISTER_POLYMORPHIC_RELATION(VX::Data::VxAudioEffectBase, VX::Data::VxAudioEffectDCBlocker)
CEREAL_REGISTER_POLYMORPHIC_RELATION(VX::Data::VxAudioEffectBase, VX::Data::VxAudioEffectRIAAPre)
CEREAL_REGISTER_POLYMORPHIC_RELATION(VX::Data::VxAudioEffectBase, VX::Data::VxAudioEffectRIAAPost)
