/*
 * Declares the translation handler behind VxITextTranslationHandler; it has no fields of its own,
 * as the texts live in JUCE's mappings.
 */
#pragma once

#include "Infrastructure/TextTranslation/VxITextTranslationHandler.h"

class VxSourceLocationInfo;

namespace VX::Resources
{
class VxTextTranslationHandler : public VxITextTranslationHandler
{
public:
    void setRunLevel(RunLevel runLevel) override;

    juce::String translate(const juce::Identifier& textId) override;
    juce::String translateAndReplace(const juce::Identifier& textId, VxTextReplacementList replacements,
                                     bool strict) override;

private:
    juce::String lookUp(const juce::Identifier& textId);
    // Edits the text in place and clears it on an error, which is how the caller learns of it.
    void replaceVariables(const juce::Identifier& textId, juce::String& text,
                          const VxTextReplacementList& replacements, bool strict);
};
} // namespace VX::Resources
