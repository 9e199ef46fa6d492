#include "Components/ProjectData/Serialization/VxJsonInputDocument.h"

#include "Components/ProjectData/Serialization/VxJsonNumberCanonicalizer.h"
#include "Utilities/VxTextEncoding.h"

#include <cereal/archives/json.hpp>

#include <istream>
#include <streambuf>
#include <utility>

namespace VX::Data
{
namespace
{
// A text with a byte-order mark is decoded first (a preset or settings file saved by an editor that writes one);
// the others, which are every text Quorvin writes, are read as they are, without a copy.
std::string rapidJsonTextOf(const std::string& text)
{
    constexpr auto dialect = VxJsonNumberCanonicalizer::Dialect::RapidJson;
    auto canonical = Util::VxTextEncoding::hasByteOrderMark(text)
                         ? VxJsonNumberCanonicalizer::canonicalize(Util::VxTextEncoding::utf8Of(text), dialect)
                         : VxJsonNumberCanonicalizer::canonicalize(text, dialect);
    if (!canonical)
        throw cereal::Exception("The document holds a number beyond the range of a double.");
    return std::move(*canonical);
}

// The text as a stream without a copy of it, which would double a document of hundreds of megabytes: the parser
// only peeks at, takes and puts back characters, so the buffer is never written.
class JsonTextInputBuffer : public std::streambuf
{
public:
    explicit JsonTextInputBuffer(const std::string& text)
    {
        auto* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};
} // namespace

VxJsonInputDocument::VxJsonInputDocument(const std::string& text)
    : m_text(rapidJsonTextOf(text))
{
}

void VxJsonInputDocument::read(const std::function<void(cereal::JSONInputArchive&)>& reader) const
{
    JsonTextInputBuffer buffer(m_text);
    std::istream stream(&buffer);
    cereal::JSONInputArchive archive(stream);
    reader(archive);
}
} // namespace VX::Data
