/*
 * Turns sizes, unit keys, times, versions and special characters into display text or numbers.
 * Both time conversions go through seconds and the project's sample rate, which is read anew on
 * each call. Parsing rests on splitAt and readLeadingInt, which turn unreadable parts into 0
 * instead of reporting them, and symbols outside ASCII are put together from code points.
 */
#include "Utilities/VxStringConverter.h"

#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxRounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace VX::Util
{
namespace
{
// Every delimiter ends a token, so neighbouring delimiters give empty tokens; an empty text gives none.
std::vector<juce::String> splitAt(const juce::String& text, const juce::String& delimiters)
{
    std::vector<juce::String> tokens;
    if (text.isEmpty())
        return tokens;
    juce::String current;
    for (const auto character : text)
    {
        if (delimiters.containsChar(character))
        {
            tokens.push_back(current);
            current.clear();
        }
        else
        {
            current += juce::String::charToString(character);
        }
    }
    // The rest after the last delimiter is a token even when empty, so "1:" gives "1" and "".
    tokens.push_back(current);
    return tokens;
}

// A leading decimal integer as atoi reads it: blanks, a sign, digits; no digits give 0.
// A number beyond the int range gives the nearest end of the range instead of wrapping.
int readLeadingInt(const juce::String& text)
{
    const long long value = std::strtoll(text.toRawUTF8(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

juce::String fromCodePoints(std::initializer_list<juce::juce_wchar> codePoints)
{
    juce::String text;
    for (const auto codePoint : codePoints)
        text += juce::String::charToString(codePoint);
    return text;
}
} // namespace

juce::String VxStringConverter::bytesToString(std::uint64_t byteCount)
{
    static const std::array<const char*, 4> sizeUnits{"kB", "MB", "GB", "TB"};

    double size = static_cast<double>(byteCount) / 1024.0;
    if (size < 1.0)
        return "Zero";
    std::size_t unitIndex = 0;
    // The size is already in kB, so index 0 is right without a pass. Exactly 1024 stays in the
    // smaller unit: 1048576 bytes give "1024 kB".
    while (size > 1024.0)
    {
        size /= 1024.0;
        ++unitIndex;
    }
    // One decimal up to and including 10, whole numbers above: 1536 bytes give "1.5 kB".
    const juce::String number =
        size > 10.0 ? juce::String(static_cast<juce::int64>(std::round(size))) : juce::String(size, 1);
    // A 64-bit count can go beyond the last unit, and the check keeps the index inside the array.
    const juce::String unit = unitIndex < sizeUnits.size() ? sizeUnits[unitIndex] : "";
    return number + " " + unit;
}

juce::String VxStringConverter::getUnitSymbol(const juce::String& unitKey)
{
    if (unitKey == "cmps")
        return "cm/s";
    if (unitKey == "lpmm")
        return "mm" + fromCodePoints({0x207B, 0x00B9});
    if (unitKey == "um")
        return fromCodePoints({0x00B5}) + "m";
    if (unitKey == "pdB")
        return "dB";
    if (unitKey == "in")
        return "in";
    // Unicode has a single character for one eighth but none for 1/64, so this joins the "one
    // over" sign, a subscript 6 and 4 and the double prime for inches.
    if (unitKey == "in_64")
        return fromCodePoints({0x215F, 0x2086, 0x2084, 0x2033});
    if (unitKey == "in_8")
        return fromCodePoints({0x215B, 0x2033});
    // Shown without any symbol, unlike an unknown key, which is shown as itself.
    if (unitKey == "Q")
        return {};
    return unitKey;
}

int VxStringConverter::timeStringToSamples(const juce::String& timeText)
{
    const auto tokens = splitAt(timeText, ":.");
    int minutes = 0;
    int seconds = 0;
    double fraction = 0.0;
    switch (tokens.size())
    {
    case 1:
        seconds = readLeadingInt(tokens[0]);
        break;
    case 2:
        // Two parts can be "m:s" or "s.f", and only the delimiter tells which.
        if (timeText.containsChar(':'))
        {
            minutes = readLeadingInt(tokens[0]);
            seconds = readLeadingInt(tokens[1]);
        }
        else
        {
            seconds = readLeadingInt(tokens[0]);
            // What is left after the whole seconds: "2.5" gives 2.5 - 2 = 0.5.
            fraction = timeText.getDoubleValue() - readLeadingInt(timeText);
        }
        break;
    case 3:
        minutes = readLeadingInt(tokens[0]);
        seconds = readLeadingInt(tokens[1]);
        // The "1." in front keeps leading zeros, so "05" gives 0.05, and an empty part gives 0.
        // "1:02.25" is 62.25 seconds, or 2988000 samples at 48000 Hz.
        fraction = ("1." + tokens[2]).getDoubleValue() - 1.0;
        break;
    // Empty text and more than three parts leave the time at 0.
    default:
        break;
    }
    const double rate = Lifecycle::getProjectSampleRate();
    return roundHalfToEvenToInt(rate * (minutes * 60.0 + seconds + fraction));
}

juce::String VxStringConverter::samplesToTimeString(int samples, bool shortForm)
{
    const double rate = Lifecycle::getProjectSampleRate();
    const double seconds = std::max(samples, 0) / rate;
    const int wholeSeconds = static_cast<int>(seconds);
    const int minutes = wholeSeconds / 60;
    const int secondOfMinute = wholeSeconds % 60;

    juce::String text = minutes < 10 ? "0" : "";
    text << minutes << (secondOfMinute < 10 ? ":0" : ":") << secondOfMinute;
    if (shortForm)
        return text;

    // Cut off, not rounded, so 999.9 ms shows as 999 and does not carry into the seconds printed
    // already. For 62.25 seconds this is 62250 - 2000 - 60000 = 250, and the text is "01:02.250".
    const int milliseconds = static_cast<int>(seconds * 1000.0 - secondOfMinute * 1000.0 - minutes * 60000.0);
    text << (milliseconds < 10 ? ".00" : milliseconds < 100 ? ".0" : ".") << milliseconds;
    return text;
}

int VxStringConverter::versionStringToNumber(const juce::String& versionText)
{
    const auto tokens = splitAt(versionText, ".");
    // Parts below 10 each get their own digit: "2.1.3" gives 213. Parts after the third are
    // ignored.
    if (tokens.size() > 2)
        return readLeadingInt(tokens[0]) * 100 + readLeadingInt(tokens[1]) * 10 + readLeadingInt(tokens[2]);

    StringConcatCustom text;
    text.appendChar('(');
    text.append(OSTREL_FUNCTION_NAME);
    text.appendCString("):");
    text.appendCString("Version Number Parsing error");
    logMessage(LogLevelWarning, VxLogCategory::General, text);
    return 0;
}

juce::String VxStringConverter::getUTF8Character(VxUTF8Character character)
{
    switch (character)
    {
    case VxUTF8Character::EnDash: return fromCodePoints({0x2013});
    case VxUTF8Character::EmDash: return fromCodePoints({0x2014});
    case VxUTF8Character::MiddleDot: return fromCodePoints({0x00B7});
    case VxUTF8Character::Micrometre: return fromCodePoints({0x00B5}) + "m";
    case VxUTF8Character::CircledC: return fromCodePoints({0x00A9});
    case VxUTF8Character::NarrowNoBreakSpace: return fromCodePoints({0x202F});
    case VxUTF8Character::Ellipsis: return fromCodePoints({0x2026});
    }
    // Reached only by a number that is no enumerator, such as one cast from an int. The negated
    // text is false, so the assertion fails and carries the message.
    VX_ASSERT(!"Undefined UTF8 Character.");
    return {};
}
} // namespace VX::Util
