#include "Components/ProjectData/Serialization/VxJsonInputDocument.h"

#include "Components/ProjectData/Serialization/VxJsonNumberCanonicalizer.h"

#include <cereal/archives/json.hpp>

#include <sstream>
#include <utility>

namespace VX::Data
{
namespace
{
std::string rapidJsonTextOf(const std::string& text)
{
    auto canonical = VxJsonNumberCanonicalizer::canonicalize(text, VxJsonNumberCanonicalizer::Dialect::RapidJson);
    if (!canonical)
        throw cereal::Exception("The document holds a number beyond the range of a double.");
    return std::move(*canonical);
}
} // namespace

VxJsonInputDocument::VxJsonInputDocument(const std::string& text)
    : m_text(rapidJsonTextOf(text))
{
}

void VxJsonInputDocument::read(const std::function<void(cereal::JSONInputArchive&)>& reader) const
{
    std::istringstream stream(m_text);
    cereal::JSONInputArchive archive(stream);
    reader(archive);
}
} // namespace VX::Data
