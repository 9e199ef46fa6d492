#pragma once

#include "Components/ProjectData/Serialization/VxJsonInputDocument.h"

#include <cereal/archives/json.hpp>
#include <rapidjson/document.h>

#include <sstream>
#include <stdexcept>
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

// Runs the function on an input archive over the text, as the readers of documents from files do.
template <typename Read>
void readJson(const std::string& text, Read&& read)
{
    VX::Data::VxJsonInputDocument(text).read(read);
}

// The first occurrence of `from` in the text replaced by `to`; the test fails when there is none.
inline std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    if (at == std::string::npos)
        throw std::logic_error("no \"" + from + "\" in the document");
    return text.replace(at, from.size(), to);
}
// The text with the value of the first member named key, a number, replaced by the number text.
inline std::string withNumberOf(std::string text, const std::string& key, const std::string& number)
{
    const auto name = "\"" + key + "\": ";
    const auto at = text.find(name);
    if (at == std::string::npos)
        throw std::logic_error("no member \"" + key + "\" in the document");
    const auto start = at + name.size();
    return text.replace(start, text.find_first_of(",\n}", start) - start, number);
}

struct CraftedNumber
{
    std::string text;
    bool beyondADouble;
};

// Numbers in file documents that crashed RapidJSON's parser, overflowed its arithmetic or made it read outside its
// table of powers of ten, with numbers beyond the range of a double: every reader reads the others (as zero or a
// tiny number) and refuses those.
inline const std::vector<CraftedNumber>& craftedNumbers()
{
    static const std::vector<CraftedNumber> numbers{
        {"0.000000000000000000000000e-325", false},
        {"0.0000000000000000000001e-2147483630", false},
        {"0." + std::string(370, '0'), false},
        {"7." + std::string(300, '7') + "e-340", false},
        {"-1e-400", false},
        {std::string(70, '7') + std::string(100, '0') + "e222", true},
        {"1e400", true},
    };
    return numbers;
}
} // namespace Quorvin::Test
