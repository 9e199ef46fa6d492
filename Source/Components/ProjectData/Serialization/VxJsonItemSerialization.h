#pragma once

#include "Components/ProjectData/Serialization/VxRefusedDocumentContent.h"
#include "Components/ProjectData/Serialization/VxUnreadableMember.h"
#include "Components/ProjectData/Serialization/VxValueFallbackCount.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataType.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Components/ProjectData/VxItemId.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Utilities/VxUtf8Text.h"
#include "Utilities/VxUuid.h"

#include <cereal/archives/json.hpp>
#include <cereal/cereal.hpp>
#include <fmt/format.h>
#include <juce_core/juce_core.h>
#include <units.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// One typed item as one member of the JSON object that is open: the item id's name is the key. Plain values
// are read straight into the stored value (no write hooks, no notification); enumerations are written by name
// and read through the item's assign. Every value read is checked first: one the item cannot hold (see
// VxProjectDataType::isReadableValue) refuses the document, or, where the reader chooses it, leaves the item
// at its default, which the log names. A finite value that Quorvin computes (isComputedItem) is moved into its
// range instead, which the log also names. An enumeration value of none of the item's values leaves the item as
// it was.
namespace VX::Data
{
// What a reader does with a value its item cannot hold.
enum class VxUnreadableValue
{
    // The whole document is refused, naming the item.
    RefuseDocument,
    // The item takes its default alone, and the log names it.
    TakeDefault,
};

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

// The item takes its default value, and the log names it and why.
template <typename Item>
void takeDefaultValue(Item& item, const std::string& why)
{
    item.valueAccessor() = item.getDefaultValue();
    VxValueFallbackCount::noteFallback();
    StringConcatCustom text;
    text.appendCString("The stored value of ");
    text.append(jsonKeyOf(item.getItemId()));
    text.append(why);
    text.appendCString("; the item takes its default value.");
    logMessage(LogLevelWarning, VxLogCategory::ProjectData, text);
}

// A number as the document holds it, so that a refusal shows what was read.
template <typename T>
std::string readValueText(const T& value)
{
    if constexpr (isUnitValue<T>)
        return readValueText(static_cast<double>(value.value()));
    else if constexpr (std::is_floating_point_v<T>)
    {
        if (std::isnan(value))
            return "NaN";
        if (std::isinf(value))
            return value > 0 ? "Infinity" : "-Infinity";
        return fmt::format("{}", value);
    }
    else if constexpr (std::is_same_v<T, bool>)
        return value ? "true" : "false";
    else if constexpr (std::is_enum_v<T>)
        return std::to_string(static_cast<long long>(value));
    else
        return std::to_string(value);
}

template <typename Item>
void handleUnreadableValue(Item& item, const std::string& valueText, VxUnreadableValue unreadable)
{
    if (unreadable == VxUnreadableValue::RefuseDocument)
        throw VxRefusedDocumentContent("the value of \"" + jsonKeyOf(item.getItemId())
                                       + "\" is not one its item can hold: " + valueText);
    takeDefaultValue(item, " is not one its item can hold (" + valueText + ")");
}

// A document from another version may name a value this one lacks (a new lathe): the item keeps a value of its
// pool, so the document is read all the same.
template <typename Item>
void keepUnmatchedEnumeration(const Item& item, const std::string& stored)
{
    VxValueFallbackCount::noteFallback();
    StringConcatCustom text;
    text.appendCString("The stored value ");
    text.append(stored);
    text.appendCString(" of ");
    text.append(jsonKeyOf(item.getItemId()));
    text.appendCString(" is none of its item's values; the item keeps its value.");
    logMessage(LogLevelWarning, VxLogCategory::ProjectData, text);
}

template <typename Item>
void handleUnreadableValue(Item& item, VxUnreadableValue unreadable)
{
    if (unreadable == VxUnreadableValue::RefuseDocument)
        throw VxRefusedDocumentContent("the value of \"" + jsonKeyOf(item.getItemId())
                                       + "\" is not one its item can hold");
    takeDefaultValue(item, " is not one its item can hold");
}

// Reads the item's member; false when the document lacks it or holds it as another JSON kind (a text for a
// number, a fraction or a number beyond 32 bits for an integer...), which refuses the document naming the item
// and the archive's failure, or gives the item its default. The archive stays usable either way: a member's value
// fails to read before the archive moves on.
template <typename Archive, typename Item, typename Value>
bool readMember(Archive& archive, Item& item, Value& value, VxUnreadableValue unreadable)
{
    const auto key = jsonKeyOf(item.getItemId());
    try
    {
        archive(cereal::make_nvp(key, value));
        return true;
    }
    catch (const cereal::Exception& failure)
    {
        if (unreadable == VxUnreadableValue::RefuseDocument)
            throw VxUnreadableMember(key, failure);
        takeDefaultValue(item, " is missing or cannot be read");
        return false;
    }
}

template <typename Number>
void logMendedValue(ItemId id, const Number& read, const Number& stored)
{
    const auto number = [](const Number& value) {
        if constexpr (isUnitValue<Number>)
            return static_cast<double>(value.value());
        else
            return static_cast<double>(value);
    };
    VxValueFallbackCount::noteFallback();
    StringConcatCustom text;
    text.appendCString("The stored value of ");
    text.append(jsonKeyOf(id));
    text.appendCString(", ");
    text.appendDouble(number(read));
    text.appendCString(", lies outside its range; the item takes the nearest value it can hold, ");
    text.appendDouble(number(stored));
    text.appendCString(".");
    logMessage(LogLevelWarning, VxLogCategory::ProjectData, text);
}

// A value Quorvin computes is mended when it is a finite number outside its range: a document that the release
// which wrote it opened is never refused for it.
template <typename Item, typename Value>
void storeReadValue(Item& item, Value&& value, VxUnreadableValue unreadable)
{
    using T = typename Item::ValueType;
    if (!item.isReadableValue(value))
    {
        if constexpr (isUnitValue<T> || (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>))
        {
            const auto mended = isComputedItem(item.getItemId()) ? item.nearestReadableValue(value) : std::nullopt;
            if (mended)
            {
                logMendedValue(item.getItemId(), T(value), *mended);
                item.valueAccessor() = *mended;
                return;
            }
        }
        return handleUnreadableValue(item, readValueText(value), unreadable);
    }
    item.valueAccessor() = std::forward<Value>(value);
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

// A plain item. The value read must be one the item can hold (a finite number inside its readable range or
// pool); what happens to one that is not is the caller's choice.
template <typename Archive, typename Item>
void loadItem(Archive& archive, Item& item, VxUnreadableValue unreadable = VxUnreadableValue::RefuseDocument)
{
    using T = typename Item::ValueType;
    static_assert(!std::is_enum_v<T>, "enumerations are read by loadProjectDataItem");
    if constexpr (detail::isUnitValue<T>)
    {
        double number = 0.0;
        if (!detail::readMember(archive, item, number, unreadable))
            return;
        detail::storeReadValue(item, T(number), unreadable);
    }
    else if constexpr (std::is_same_v<T, Util::VxUuid>)
    {
        std::string text;
        if (!detail::readMember(archive, item, text, unreadable))
            return;
        item.valueAccessor() = Util::VxUuid(juce::String::fromUTF8(text.c_str()));
    }
    else if constexpr (std::is_same_v<T, juce::File>)
    {
        std::string text;
        if (!detail::readMember(archive, item, text, unreadable))
            return;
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
        if (!detail::readMember(archive, item, text, unreadable))
            return;
        if (text.size() > MaximumTextBytes && unreadable == VxUnreadableValue::TakeDefault)
            return detail::handleUnreadableValue(item, std::to_string(text.size()) + " bytes", unreadable);
        detail::refuseOverlongText(detail::jsonKeyOf(item.getItemId()), text);
        item.valueAccessor() = std::move(text);
    }
    else
    {
        T value{};
        if (!detail::readMember(archive, item, value, unreadable))
            return;
        detail::storeReadValue(item, std::move(value), unreadable);
    }
}

// An enumeration item by name: a name of no value, or of a value outside the item's pool, leaves the item as it
// was, which the log names.
template <typename Archive, typename Item>
void loadProjectDataItem(Archive& archive, Item& item, VxUnreadableValue unreadable = VxUnreadableValue::RefuseDocument)
{
    using T = typename Item::ValueType;
    static_assert(std::is_enum_v<T>, "plain items are read by loadItem");
    std::string name;
    if (!detail::readMember(archive, item, name, unreadable))
        return;
    T value{};
    if (!detail::enumValueFromName(name, value) || !item.isReadableValue(value))
        return detail::keepUnmatchedEnumeration(item, "\"" + name + "\"");
    item.assign(value);
}

// The value that an enumeration item's stored name names, when the item can take it; none for a name of no value
// or of a value outside the item's pool, which the caller decides about. The stored name is left in name.
template <typename Archive, typename Item>
std::optional<typename Item::ValueType> readEnumerationValue(Archive& archive, Item& item, std::string& name)
{
    using T = typename Item::ValueType;
    static_assert(std::is_enum_v<T>, "plain items are read by loadItem");
    detail::readMember(archive, item, name, VxUnreadableValue::RefuseDocument);
    T value{};
    if (!detail::enumValueFromName(name, value) || !item.isReadableValue(value))
        return std::nullopt;
    return value;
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

// The number is stored as it is, like a plain value (no notification); one outside the item's pool leaves the
// item as it was, which the log names.
template <typename Archive, typename Item>
void loadProjectDataItemAsInteger(Archive& archive, Item& item,
                                  VxUnreadableValue unreadable = VxUnreadableValue::RefuseDocument)
{
    using T = typename Item::ValueType;
    static_assert(std::is_enum_v<T>);
    std::int32_t number = 0;
    if (!detail::readMember(archive, item, number, unreadable))
        return;
    const auto value = static_cast<T>(number);
    if (!item.isReadableValue(value))
        return detail::keepUnmatchedEnumeration(item, std::to_string(number));
    item.valueAccessor() = value;
}
} // namespace VX::Data
