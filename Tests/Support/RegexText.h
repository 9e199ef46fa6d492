#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace Quorvin::Test
{
// Regular expressions (std::regex, ECMAScript) for checks on texts. std::regex's templates cost seconds of
// compile time in every unit that instantiates them: tests call these, compiled once into the test support.

// Whether the whole text matches the pattern.
bool matchesRegex(const std::string& text, const std::string& pattern);

// Whether some part of the text matches the pattern.
bool containsRegex(const std::string& text, const std::string& pattern);

// The given group of the pattern matched against the whole text; none when the text does not match.
std::optional<std::string> regexGroup(const std::string& text, const std::string& pattern, std::size_t group);
} // namespace Quorvin::Test
