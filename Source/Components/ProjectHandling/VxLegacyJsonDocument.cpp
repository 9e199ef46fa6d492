#include "Components/ProjectHandling/VxLegacyJsonDocument.h"

#include "Components/ProjectData/Serialization/VxJsonNumberCanonicalizer.h"
#include "Components/ProjectData/Serialization/VxProjectDataJsonFile.h"
#include "Components/ProjectData/Serialization/VxProjectDocumentLimits.h"
#include "Utilities/VxFile.h"

#include <vector>

namespace VX::ProjectHandling
{
namespace
{
// The UTF-8 of UTF-16 code units in the given byte order, their surrogate pairs joined.
std::string utf8OfUtf16Units(const unsigned char* bytes, std::size_t size, bool bigEndian)
{
    using Unit = juce::CharPointer_UTF16::CharType;
    const auto count = size / 2;
    // The last unit stays 0, so that a pair cut at the end is read as a lone surrogate.
    std::vector<Unit> units(count + 1, 0);
    for (std::size_t index = 0; index < count; ++index)
    {
        const auto first = static_cast<unsigned>(bytes[2 * index]);
        const auto second = static_cast<unsigned>(bytes[2 * index + 1]);
        units[index] = static_cast<Unit>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    return juce::String(juce::CharPointer_UTF16(units.data()), juce::CharPointer_UTF16(units.data() + count))
        .toStdString();
}
} // namespace

juce::var VxLegacyJsonDocument::parse(std::string_view text, std::string* refusal)
{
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
    const juce::MemoryBlock bytes(content.bytes.data(), content.bytes.size());
    const auto* data = static_cast<const unsigned char*>(bytes.getData());
    const auto size = bytes.getSize();
    if (size >= 2 && juce::CharPointer_UTF16::isByteOrderMarkLittleEndian(data))
        return utf8OfUtf16Units(data + 2, size - 2, false);
    if (size >= 2 && juce::CharPointer_UTF16::isByteOrderMarkBigEndian(data))
        return utf8OfUtf16Units(data + 2, size - 2, true);
    const bool utf8Mark = size >= 3 && juce::CharPointer_UTF8::isByteOrderMark(data);
    const std::size_t start = utf8Mark ? 3 : 0;
    return std::string(reinterpret_cast<const char*>(data) + start, size - start);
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
            if (++depth > maximumNesting)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}
} // namespace VX::ProjectHandling
