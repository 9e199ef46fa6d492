#include "Components/ProjectHandling/VxLegacyJsonDocument.h"

#include <string>

namespace VX::ProjectHandling
{
namespace
{
using TextPointer = juce::String::CharPointerType;
constexpr std::size_t mostExponentDigits = 9;
const std::string largestInteger = "9223372036854775807";

// The significant digits of the run of digits at character, up to one more than the largest integer has;
// character is left after the run.
std::string significantDigitsAt(TextPointer& character)
{
    std::string digits;
    for (; character.isDigit(); ++character)
        if ((!digits.empty() || *character != '0') && digits.size() <= largestInteger.size())
            digits += static_cast<char>(*character);
    return digits;
}

// Whether JUCE's reader collects the run of digits at character into the 64-bit integer it starts with value,
// ten times over per digit, without overflowing; character is left after the run.
bool collectsDigitsAt(TextPointer& character, juce::int64 value)
{
    for (; character.isDigit(); ++character)
        if (__builtin_mul_overflow(value, 10, &value)
            || __builtin_add_overflow(value, static_cast<juce::int64>(*character - '0'), &value))
            return false;
    return true;
}

// Whether the number at character is one JUCE's reader counts; character is left after it. The reader collects
// the digits before a point or an exponent as an integer even then; after a minus and any white space it takes
// whatever character comes first for a digit, whose code may start the integer far from zero, so that even
// leading zeros after it count.
bool isCountedNumberAt(TextPointer& character)
{
    juce::int64 start = 0;
    if (*character == '-')
    {
        ++character;
        character = character.findEndOfWhitespace();
        if (character.isEmpty())
            return true;
        if (!character.isDigit())
        {
            start = static_cast<juce::int64>(*character) - '0';
            ++character;
        }
    }
    if (!collectsDigitsAt(character, start))
        return false;
    if (*character == '.')
    {
        ++character;
        significantDigitsAt(character);
    }
    if (*character == 'e' || *character == 'E')
    {
        ++character;
        if (*character == '+' || *character == '-')
            ++character;
        if (significantDigitsAt(character).size() > mostExponentDigits)
            return false;
    }
    return true;
}
} // namespace

juce::var VxLegacyJsonDocument::parse(const juce::String& text)
{
    if (!nestsWithin(text, MaximumNesting) || !countsEveryNumber(text))
        return {};
    return juce::JSON::parse(text);
}

bool VxLegacyJsonDocument::nestsWithin(const juce::String& text, int maximumNesting)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (auto character = text.getCharPointer(); !character.isEmpty(); ++character)
    {
        const auto c = *character;
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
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

bool VxLegacyJsonDocument::countsEveryNumber(const juce::String& text)
{
    // The reader takes texts in double or single quotes.
    juce::juce_wchar quote = 0;
    bool escaped = false;
    for (auto character = text.getCharPointer(); !character.isEmpty();)
    {
        const auto c = *character;
        if (quote != 0)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == quote)
                quote = 0;
            ++character;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
            ++character;
        }
        else if (character.isDigit() || c == '.' || c == '-')
        {
            if (!isCountedNumberAt(character))
                return false;
        }
        else
            ++character;
    }
    return true;
}
} // namespace VX::ProjectHandling
