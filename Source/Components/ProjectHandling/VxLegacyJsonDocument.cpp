/*
 * Turns the bytes of an older project into a JUCE value in a fixed order: textOf yields UTF-8,
 * then parse measures the nesting, rewrites the numbers and only then hands the text to JUCE's
 * recursive reader. No state is kept between calls.
 */
#include "Components/ProjectHandling/VxLegacyJsonDocument.h"

#include "Components/ProjectData/Serialization/VxJsonNumberCanonicalizer.h"
#include "Components/ProjectData/Serialization/VxProjectDataJsonFile.h"
#include "Components/ProjectData/Serialization/VxProjectDocumentLimits.h"
#include "Utilities/VxFile.h"
#include "Utilities/VxTextEncoding.h"

namespace VX::ProjectHandling
{
juce::var VxLegacyJsonDocument::parse(std::string_view text, std::string* refusal)
{
    // Writes refusal only when one of the two checks below fails, so a plain syntax error gives
    // void and leaves the caller's string as it was.
    const auto refuse = [refusal](std::string reason) {
        if (refusal != nullptr)
            *refusal = std::move(reason);
        return juce::var();
    };
    if (!nestsWithin(text, MaximumNesting))
        return refuse("the document nests deeper than " + std::to_string(MaximumNesting) + " levels");
    const auto canonical = Data::VxJsonNumberCanonicalizer::canonicalize(text, Data::VxJsonNumberCanonicalizer::Dialect::Juce);
    if (!canonical)
        return refuse("the document holds a number beyond the range of a double");
    return juce::JSON::parse(juce::String::fromUTF8(canonical->data(), static_cast<int>(canonical->size())));
}

std::string VxLegacyJsonDocument::textOf(const juce::File& file)
{
    const auto content = Util::VxFile::readOwnFile(file, Data::VxProjectDocumentLimits::largestLegacyBytes());
    return Util::VxTextEncoding::utf8Of(content.bytes);
}

bool VxLegacyJsonDocument::nestsWithin(std::string_view text, int maximumNesting)
{
    int depth = 0;
    // The reader takes texts in double or single quotes.
    char quote = 0;
    bool escaped = false;
    for (const char c : text)
    {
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
            // With a maximum of 2, [[1]] passes, and the third bracket of [[[ ends the scan at
            // once.
            if (++depth > maximumNesting)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}
} // namespace VX::ProjectHandling
