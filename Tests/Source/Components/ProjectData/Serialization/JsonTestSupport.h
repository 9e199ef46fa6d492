#pragma once

#include <cereal/archives/json.hpp>
#include <rapidjson/document.h>

#include <sstream>
#include <string>
#include <vector>

namespace Quorvin::Test
{
// A written document parsed independently of the archive, with the order of its members kept.
inline rapidjson::Document parseJson(const std::string& text)
{
    rapidjson::Document document;
    document.Parse<rapidjson::kParseNanAndInfFlag | rapidjson::kParseFullPrecisionFlag>(text.c_str());
    return document;
}

inline std::vector<std::string> keysOf(const rapidjson::Value& object)
{
    std::vector<std::string> keys;
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member)
        keys.emplace_back(member->name.GetString(), member->name.GetStringLength());
    return keys;
}

// The text of a document written by the function, which receives the open output archive.
template <typename Write>
std::string writtenJson(Write&& write)
{
    std::ostringstream stream;
    {
        cereal::JSONOutputArchive archive(stream);
        write(archive);
    }
    return stream.str();
}

// Runs the function on an input archive over the text.
template <typename Read>
void readJson(const std::string& text, Read&& read)
{
    std::istringstream stream(text);
    cereal::JSONInputArchive archive(stream);
    read(archive);
}

// The first occurrence of `from` in the text replaced by `to`; the test fails when there is none.
inline std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    if (at == std::string::npos)
        throw std::logic_error("no \"" + from + "\" in the document");
    return text.replace(at, from.size(), to);
}
} // namespace Quorvin::Test
