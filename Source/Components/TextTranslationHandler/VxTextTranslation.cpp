/*
 * Turns text ids and enumeration values into display texts. Ids go through the registered handler,
 * which must exist by then, while enumeration keys are looked up in JUCE's mappings directly.
 */
#include "Components/TextTranslationHandler/VxTextTranslation.h"

namespace VX::Resources
{
juce::String translateText(const juce::Identifier& textId)
{
    return InterfaceManager::getTypedInterface<VxITextTranslationHandler>()->translate(textId);
}

juce::String translateAndReplaceSingle(const juce::Identifier& textId, std::pair<juce::String, juce::String> replacement)
{
    auto* handler = InterfaceManager::getTypedInterface<VxITextTranslationHandler>();
    VxTextReplacementList replacements;
    replacements.push_back(std::move(replacement));
    // Not strict, so an empty value or a placeholder missing from the text is accepted.
    return handler->translateAndReplace(textId, std::move(replacements), false);
}

namespace detail
{
std::string unqualifiedTypeName(const std::type_info& type)
{
    auto name = Ostrel::Lib::Util::readableTypeName(type);
    const auto lastColon = name.rfind(':');
    return lastColon == std::string::npos ? name : name.substr(lastColon + 1);
}

juce::String translateEnumKey(const std::string& typeName, std::string_view valueName)
{
    const auto key = juce::String("TextIdEnum") + juce::String(typeName)
                     + juce::String::fromUTF8(valueName.data(), static_cast<int>(valueName.size()));
    // The key doubles as the fallback, so a missing text shows up as its key and is not logged
    // here.
    return juce::translate(key, key);
}
} // namespace detail
} // namespace VX::Resources
