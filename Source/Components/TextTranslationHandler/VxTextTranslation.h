#pragma once

#include "Infrastructure/TextTranslation/VxITextTranslationHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Util/TypeName.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace VX::Resources
{
// The text of the id through the registered translation handler.
juce::String translateText(const juce::Identifier& textId);

// The text of the id with its one placeholder replaced, e.g. ("Preset", presetName).
juce::String translateAndReplaceSingle(const juce::Identifier& textId, std::pair<juce::String, juce::String> replacement);

namespace detail
{
// "VX::Data::VxLatheModel" gives "VxLatheModel"; a name without a namespace stays as it is.
std::string unqualifiedTypeName(const std::type_info& type);

juce::String translateEnumKey(const std::string& typeName, std::string_view valueName);
} // namespace detail

// The display text of an enumeration value: the text of "TextIdEnum" + type name + value name, or that key
// itself when the table has no text for it. The value name comes from the enumeration's name table,
// found as getEnumValueName(value) in the enumeration's namespace; it is empty for a value without a name.
template <typename Enum>
juce::String translateEnumValue(Enum value)
{
    static_assert(std::is_enum_v<Enum>, "translateEnumValue takes an enumeration value");
    InterfaceManager::getTypedInterface<VxITextTranslationHandler>();
    return detail::translateEnumKey(detail::unqualifiedTypeName(typeid(Enum)), getEnumValueName(value));
}
} // namespace VX::Resources
