#include "Components/ProjectHandling/VxLegacyJsonDocument.h"

#include "Components/ProjectData/Serialization/VxJsonNumberCanonicalizer.h"

namespace VX::ProjectHandling
{
juce::var VxLegacyJsonDocument::parse(const juce::String& text)
{
    if (!nestsWithin(text, MaximumNesting))
        return {};
    const auto canonical =
        Data::VxJsonNumberCanonicalizer::canonicalize(text.toStdString(), Data::VxJsonNumberCanonicalizer::Dialect::Juce);
    if (!canonical)
        return {};
    return juce::JSON::parse(juce::String::fromUTF8(canonical->data(), static_cast<int>(canonical->size())));
}

bool VxLegacyJsonDocument::nestsWithin(const juce::String& text, int maximumNesting)
{
    int depth = 0;
    // The reader takes texts in double or single quotes.
    juce::juce_wchar quote = 0;
    bool escaped = false;
    for (auto character = text.getCharPointer(); !character.isEmpty(); ++character)
    {
        const auto c = *character;
        if (quote != 0)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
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
