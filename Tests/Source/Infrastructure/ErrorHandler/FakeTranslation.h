#pragma once

#include "Infrastructure/TextTranslation/VxITextTranslationHandler.h"

#include <atomic>

// Translates an id to "<id>" and lists replacements as "<id>|name=value|…", counting its calls.
class FakeTranslation : public VX::Resources::VxITextTranslationHandler
{
public:
    void setRunLevel(RunLevel) override {}

    juce::String translate(const juce::Identifier& textId) override
    {
        ++m_calls;
        return "<" + textId.toString() + ">";
    }

    juce::String translateAndReplace(const juce::Identifier& textId, VX::Resources::VxTextReplacementList replacements,
                                     bool strict) override
    {
        ++m_calls;
        auto text = "<" + textId.toString() + ">";
        for (const auto& [name, value] : replacements)
            text << "|" << name << "=" << value;
        return strict ? text + "|strict" : text;
    }

    // Error records of other threads translate too.
    std::atomic<int> m_calls{0};
};
