#include "Components/ProjectHandling/VxLegacyJsonDocument.h"

namespace VX::ProjectHandling
{
juce::var VxLegacyJsonDocument::parse(const juce::String& text)
{
    if (!nestsWithin(text, MaximumNesting))
        return {};
    return juce::JSON::parse(text);
}

bool VxLegacyJsonDocument::nestsWithin(const juce::String& text, int maximumNesting)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (auto character = text.getCharPointer(); !character.isEmpty(); ++character)
    {
        const auto c = *character;
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > maximumNesting)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}
} // namespace VX::ProjectHandling
