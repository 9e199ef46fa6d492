#pragma once

#include <string>
#include <vector>

namespace Ostrel::Lib::Util
{
// Pieces between the occurrences of a non-empty delimiter; the rest after the last one is the last piece.
std::vector<std::string> splitString(const std::string& text, const std::string& delimiter);

// Case-insensitive comparison by the global locale; with prefixes allowed, the shorter text may
// match the beginning of the longer one.
bool equalsIgnoreCase(const std::string& first, const std::string& second, bool allowPrefix);
} // namespace Ostrel::Lib::Util
