#pragma once

#include "InterfaceManagement/Interfaceable.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace VX::Resources
{
// Pairs of (variable name without "${" and "}", value), applied in list order.
using VxTextReplacementList = std::vector<std::pair<juce::String, juce::String>>;

// Turns text ids into the texts of the active text table.
class VxITextTranslationHandler : public Interfaceable, public InterfaceClass<VxITextTranslationHandler>
{
public:
    ~VxITextTranslationHandler() override = default;

    // The text of the id, or the empty text when it cannot be produced.
    virtual juce::String translate(const juce::Identifier& textId) = 0;
    // The text of the id with its "${name}" placeholders replaced, or the empty text.
    virtual juce::String translateAndReplace(const juce::Identifier& textId, VxTextReplacementList replacements,
                                             bool strict) = 0;
};
} // namespace VX::Resources
