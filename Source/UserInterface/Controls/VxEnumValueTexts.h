#pragma once

#include "Components/TextTranslationHandler/VxTextTranslation.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace VX::UI
{
// The display texts of a pool of enumeration values, in pool order.
template <typename Enum>
juce::StringArray enumValueTexts(const std::vector<Enum>& pool)
{
    juce::StringArray texts;
    for (const auto value : pool)
        texts.add(Resources::translateEnumValue(value));
    return texts;
}

// The position of the value in the pool, -1 when it is not in it.
template <typename Enum>
int poolPositionOf(const std::vector<Enum>& pool, Enum value)
{
    for (std::size_t i = 0; i < pool.size(); ++i)
        if (pool[i] == value)
            return static_cast<int>(i);
    return -1;
}
} // namespace VX::UI
