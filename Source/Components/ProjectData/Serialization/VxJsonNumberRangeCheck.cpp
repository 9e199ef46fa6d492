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
    long long integerDigits = 0;
    for (; index < length && isDecimalDigit(text[index]); ++index)
        if (integerDigits > 0 || text[index] != '0')
            ++integerDigits;
    long long leadingFractionZeros = 0;
    bool fractionSignificant = false;
    if (index < length && text[index] == '.')
        for (++index; index < length && isDecimalDigit(text[index]); ++index)
            if (!fractionSignificant && text[index] == '0')
                ++leadingFractionZeros;
            else
                fractionSignificant = true;
    if (integerDigits == 0 && leadingFractionZeros > mostLeadingFractionZeros)
        return true;
    if (integerDigits == 0 && !fractionSignificant)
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
    return firstDigitMagnitude + exponent >= firstMagnitudeBeyondDouble;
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
