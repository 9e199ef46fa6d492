#pragma once

#include <functional>
#include <string>

namespace cereal
{
class JSONInputArchive;
}

namespace VX::Data
{
// A JSON document from a file as every reader of the application's documents reads it with cereal's archive:
// the text in UTF-8 whatever byte-order mark it has (VxTextEncoding), with its numbers rewritten and its strings made valid UTF-8 by VxJsonNumberCanonicalizer, so that no
// number of the file reaches RapidJSON's own number parsing in a shape it could misread and no text enters the
// project that its writers would save broken.
class VxJsonInputDocument
{
public:
    // Throws cereal::Exception, as for any malformed document, when a number of the text lies beyond the range of
    // a double.
    explicit VxJsonInputDocument(const std::string& text);

    // The text the parser reads.
    const std::string& getText() const { return m_text; }
    // Parses the text and reads it with the archive over it; throws what parsing and reading throw.
    void read(const std::function<void(cereal::JSONInputArchive&)>& reader) const;

private:
    std::string m_text;
};
} // namespace VX::Data
