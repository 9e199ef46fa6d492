/*
 * Splits and compares strings, working on lower-case copies when case is to be ignored.
 */
#include "Util/StringFunctions.h"

#include <algorithm>
#include <locale>

namespace Ostrel::Lib::Util
{
namespace
{
std::string toLower(std::string text)
{
    const auto& facet = std::use_facet<std::ctype<char>>(std::locale());
    for (auto& character : text)
        character = facet.tolower(character);
    return text;
}
} // namespace

// Neighbouring delimiters give empty pieces: "a,,b" split at "," yields "a", "" and "b". Text
// without a delimiter comes back as one piece, even when it is empty.
std::vector<std::string> splitString(const std::string& text, const std::string& delimiter)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (auto found = text.find(delimiter); found != std::string::npos; found = text.find(delimiter, start))
    {
        pieces.push_back(text.substr(start, found - start));
        start = found + delimiter.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

bool equalsIgnoreCase(const std::string& first, const std::string& second, bool allowPrefix)
{
    const auto lowerFirst = toLower(first);
    const auto lowerSecond = toLower(second);
    if (allowPrefix && lowerFirst.size() != lowerSecond.size())
    {
        // Ordering the two by length lets either argument be the prefix and keeps std::equal
        // inside the longer text. An empty text matches everything here.
        const auto& shorter = lowerFirst.size() < lowerSecond.size() ? lowerFirst : lowerSecond;
        const auto& longer = lowerFirst.size() < lowerSecond.size() ? lowerSecond : lowerFirst;
        return std::equal(shorter.begin(), shorter.end(), longer.begin());
    }
    return lowerFirst == lowerSecond;
}
} // namespace Ostrel::Lib::Util
