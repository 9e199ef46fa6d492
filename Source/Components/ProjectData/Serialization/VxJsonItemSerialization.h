#pragma once

#include "Components/ProjectData/Serialization/VxAudioEffectSerialization.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataType.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Components/ProjectData/VxItemId.h"
#include "Utilities/VxUtf8Text.h"
#include "Utilities/VxUuid.h"

#include <cereal/archives/json.hpp>
#include <cereal/cereal.hpp>
#include <juce_core/juce_core.h>
#include <units.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// One typed item as one member of the JSON object that is open: the item id's name is the key. Plain values
// are read straight into the stored value (no validation, no write hooks, no notification); enumerations are
// written by name and read through the item's assign, which checks them against the item's pool.
namespace VX::Data
{
namespace detail
{
template <typename T>
inline constexpr bool isUnitValue = units::traits::is_unit_t<T>::value;

inline std::string jsonKeyOf(ItemId id) { return std::string(getEnumValueName(id)); }

// The value with the given name; false when no name of the table matches exactly.
template <typename Enum>
bool enumValueFromName(const std::string& name, Enum& value)
{
    for (int index = 0;; ++index)
    {
        const auto candidate = getEnumValueName(static_cast<Enum>(index));
        if (candidate.empty())
            return false;
        if (candidate == name)
        {
            value = static_cast<Enum>(index);
            return true;
        }
    }
}
// A text longer than any item holds is refused before the project takes it: drawing or laying out a text of
// hundreds of megabytes holds the user interface for minutes.
inline void refuseOverlongText(const std::string& key, const std::string& text)
{
    if (text.size() > MaximumTextBytes)
        throw VxRefusedDocumentContent("the text of " + key + " is longer than " + std::to_string(MaximumTextBytes)
                                       + " bytes");
}
} // namespace detail

template <typename Archive, typename Item>
void saveProjectDataItem(Archive& archive, const Item& item)
{
    using T = typename Item::ValueType;
    const auto key = detail::jsonKeyOf(item.getItemId());
    const auto& value = item.valueAccessor();
    if constexpr (std::is_enum_v<T>)
    {
        item.lockRead();
        const auto current = item.valueAccessor();
        item.unlockRead();
        archive(cereal::make_nvp(key, std::string(getEnumValueName(current))));
    }
    else if constexpr (detail::isUnitValue<T>)
        archive(cereal::make_nvp(key, static_cast<double>(value.value())));
    else if constexpr (std::is_same_v<T, Util::VxUuid>)
        archive(cereal::make_nvp(key, value.toStdString()));
    else if constexpr (std::is_same_v<T, juce::File>)
        archive(cereal::make_nvp(key, Util::VxUtf8Text::of(value.getFullPathName())));
    else if constexpr (std::is_same_v<T, std::string>)
        archive(cereal::make_nvp(key, Util::VxUtf8Text::repaired(value)));
    else
        archive(cereal::make_nvp(key, value));
}

// A plain item, stored as read.
template <typename Archive, typename Item>
void loadItem(Archive& archive, Item& item)
{
    using T = typename Item::ValueType;
    static_assert(!std::is_enum_v<T>, "enumerations are read by loadProjectDataItem");
    const auto key = detail::jsonKeyOf(item.getItemId());
    if constexpr (detail::isUnitValue<T>)
    {
        double number = 0.0;
        archive(cereal::make_nvp(key, number));
        item.valueAccessor() = T(number);
    }
    else if constexpr (std::is_same_v<T, Util::VxUuid>)
    {
        std::string text;
        archive(cereal::make_nvp(key, text));
        item.valueAccessor() = Util::VxUuid(juce::String::fromUTF8(text.c_str()));
    }
    else if constexpr (std::is_same_v<T, juce::File>)
    {
        std::string text;
        archive(cereal::make_nvp(key, text));
        const auto path = juce::String::fromUTF8(text.c_str());
        if (path.isEmpty())
            item.valueAccessor() = juce::File();
        else if (juce::File::isAbsolutePath(path))
            item.valueAccessor() = juce::File(path);
        else
            item.valueAccessor() = juce::File::getCurrentWorkingDirectory().getChildFile(path);
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        std::string text;
        archive(cereal::make_nvp(key, text));
        detail::refuseOverlongText(key, text);
        item.valueAccessor() = std::move(text);
    }
    else
        archive(cereal::make_nvp(key, item.valueAccessor()));
}

// An enumeration item by name; an unknown name, or a value outside the item's pool, leaves the item as it was.
template <typename Archive, typename Item>
void loadProjectDataItem(Archive& archive, Item& item)
{
    using T = typename Item::ValueType;
    static_assert(std::is_enum_v<T>, "plain items are read by loadItem");
    std::string name;
    archive(cereal::make_nvp(detail::jsonKeyOf(item.getItemId()), name));
    T value{};
    if (detail::enumValueFromName(name, value))
        item.assign(value);
}

// An enumeration item stored as its number, for the few documents that keep one that way.
template <typename Archive, typename Item>
void saveProjectDataItemAsInteger(Archive& archive, const Item& item)
{
    static_assert(std::is_enum_v<typename Item::ValueType>);
    item.lockRead();
    const auto current = item.valueAccessor();
    item.unlockRead();
    archive(cereal::make_nvp(detail::jsonKeyOf(item.getItemId()), static_cast<std::int32_t>(current)));
}

// The number is stored as it is, like a plain value (no notification), when the item's pool holds it; a number
// outside the pool leaves the item unchanged.
template <typename Archive, typename Item>
void loadProjectDataItemAsInteger(Archive& archive, Item& item)
{
    using T = typename Item::ValueType;
    static_assert(std::is_enum_v<T>);
    std::int32_t number = 0;
    archive(cereal::make_nvp(detail::jsonKeyOf(item.getItemId()), number));
    const auto value = static_cast<T>(number);
    if (item.isValid(value))
        item.valueAccessor() = value;
}
} // namespace VX::Data
