#include "Components/ProjectData/Serialization/VxJsonNumberRangeCheck.h"

#include <cereal/archives/json.hpp>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>

namespace VX::Data
{
namespace
{
constexpr long long firstMagnitudeBeyondDouble = 309;
constexpr long long largestExponentCounted = 1000000000;
// Below the smallest double whatever follows: RapidJSON 1.1.0 loses track of the decimal point of a number
// written with several hundred zeros after it (zero itself included) and reads past its table of powers.
constexpr long long mostLeadingFractionZeros = 324;

bool isDecimalDigit(char character)
{
    return character >= '0' && character <= '9';
}

// The digits of a number from its first significant one: how many up to the last significant one, and the zeros
// after that.
class DigitCount
{
public:
    void add(char digit)
    {
        if (digit == '0')
        {
            if (m_significant > 0)
                ++m_trailing_zeros;
            return;
        }
        m_significant += m_trailing_zeros + 1;
        m_trailing_zeros = 0;
    }
    bool anySignificant() const { return m_significant > 0; }
    long long significantSoFar() const { return m_significant + m_trailing_zeros; }
    long long significant() const { return m_significant; }
    long long trailingZeros() const { return m_trailing_zeros; }

private:
    long long m_significant = 0;
    long long m_trailing_zeros = 0;
};

// RapidJSON 1.1.0 at full precision makes a number zero when its significant digits and exponent say it is
// below 10^-324, but it counts them after dropping the trailing zeros and all digits beyond the 780th, and a number
// of many digits with a far lower exponent passes that test: it then looks up the power of ten of its first 20 or
// so digits before its table of cached powers, which starts at 10^-348.
bool isTinyNumberRapidJsonMisreads(const DigitCount& digits, long long exponent, long long magnitude)
{
    constexpr long long mostDigitsKept = 780;
    constexpr long long mostDigitsInSignificand = 20;
    constexpr long long smallestCachedPower = -348;
    constexpr long long smallestMagnitudeKept = -324;
    const long long kept = std::min(digits.significant(), mostDigitsKept);
    const long long keptExponent = exponent + digits.trailingZeros() + (digits.significant() - kept);
    if (kept + keptExponent < smallestMagnitudeKept)
        return false;
    return magnitude + 1 - std::min(kept, mostDigitsInSignificand) < smallestCachedPower;
}

// Every number reaches the handler as its text; everything else is taken as it comes.
class NumberRangeHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, NumberRangeHandler>
{
public:
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        m_beyond = m_beyond || VxJsonNumberRangeCheck::isBeyondDoubleRange(text, length);
        return !m_beyond;
    }
    bool holdsNumberBeyondRange() const { return m_beyond; }

private:
    bool m_beyond = false;
};
} // namespace

bool VxJsonNumberRangeCheck::isBeyondDoubleRange(const char* text, std::size_t length)
{
    std::size_t index = 0;
    if (index < length && (text[index] == '-' || text[index] == '+'))
        ++index;
    DigitCount digits;
    for (; index < length && isDecimalDigit(text[index]); ++index)
        digits.add(text[index]);
    const long long integerDigits = digits.significantSoFar();
    long long leadingFractionZeros = 0;
    if (index < length && text[index] == '.')
        for (++index; index < length && isDecimalDigit(text[index]); ++index)
        {
            if (!digits.anySignificant() && text[index] == '0')
                ++leadingFractionZeros;
            digits.add(text[index]);
        }
    if (integerDigits == 0 && leadingFractionZeros > mostLeadingFractionZeros)
        return true;
    if (!digits.anySignificant())
        return false;
    long long exponent = 0;
    if (index < length && (text[index] == 'e' || text[index] == 'E'))
    {
        ++index;
        const bool negative = index < length && text[index] == '-';
        if (index < length && (text[index] == '-' || text[index] == '+'))
            ++index;
        for (; index < length && isDecimalDigit(text[index]); ++index)
            exponent = std::min(exponent * 10 + (text[index] - '0'), largestExponentCounted);
        if (negative)
            exponent = -exponent;
    }
    const long long firstDigitMagnitude = integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1);
    const long long magnitude = firstDigitMagnitude + exponent;
    return magnitude >= firstMagnitudeBeyondDouble || isTinyNumberRapidJsonMisreads(digits, exponent, magnitude);
}

void VxJsonNumberRangeCheck::refuseNumbersBeyondDoubleRange(const std::string& text)
{
    NumberRangeHandler handler;
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::Reader reader;
    reader.Parse<rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseNanAndInfFlag | rapidjson::kParseIterativeFlag
                 | rapidjson::kParseValidateEncodingFlag>(stream, handler);
    if (handler.holdsNumberBeyondRange())
        throw cereal::Exception("The document holds a number beyond the range of a double.");
}
} // namespace VX::Data
