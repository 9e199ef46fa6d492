#include "Components/ProjectHandling/VxLegacyJsonDocument.h"

#include "Components/ProjectData/Serialization/VxJsonNumberCanonicalizer.h"
#include "Components/ProjectData/Serialization/VxProjectDataJsonFile.h"
#include "Utilities/VxFile.h"

namespace VX::ProjectHandling
{
juce::var VxLegacyJsonDocument::parse(std::string_view text)
{
    if (!nestsWithin(text, MaximumNesting))
        return {};
    const auto canonical = Data::VxJsonNumberCanonicalizer::canonicalize(text, Data::VxJsonNumberCanonicalizer::Dialect::Juce);
    if (!canonical)
        return {};
    return juce::JSON::parse(juce::String::fromUTF8(canonical->data(), static_cast<int>(canonical->size())));
}

std::string VxLegacyJsonDocument::textOf(const juce::File& file)
{
    const auto content = Util::VxFile::readOwnFile(file, Data::VxProjectDataJsonFile::MaximumDocumentBytes);
    const juce::MemoryBlock bytes(content.bytes.data(), content.bytes.size());
    const auto* data = static_cast<const unsigned char*>(bytes.getData());
    const bool utf16 = bytes.getSize() >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
    if (utf16)
        return bytes.toString().toStdString();
    const bool utf8Mark = bytes.getSize() >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF;
    const std::size_t start = utf8Mark ? 3 : 0;
    return std::string(reinterpret_cast<const char*>(data) + start, bytes.getSize() - start);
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
