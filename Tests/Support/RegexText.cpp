/*
 * Each call compiles its pattern anew, and a malformed pattern throws std::regex_error.
 */
#include "Support/RegexText.h"

#include <regex>

namespace Quorvin::Test
{
bool matchesRegex(const std::string& text, const std::string& pattern)
{
    return std::regex_match(text, std::regex(pattern));
}

bool containsRegex(const std::string& text, const std::string& pattern)
{
    return std::regex_search(text, std::regex(pattern));
}

std::optional<std::string> regexGroup(const std::string& text, const std::string& pattern, std::size_t group)
{
    std::smatch match;
    // Group 0 is the whole text. A group that took no part in the match gives an empty string, not
    // nullopt.
    if (!std::regex_match(text, match, std::regex(pattern)) || group >= match.size())
        return std::nullopt;
    return match[group].str();
}
} // namespace Quorvin::Test
