/*
 * Reads, repairs and writes UTF-8 one sequence at a time. sequenceAt classifies the bytes at a
 * position by their lead byte; within walks a text with it, copying valid sequences and putting
 * U+FFFD for broken ones, and repaired is the same walk without a limit. append encodes a single
 * code point, both for the replacement character and for the conversion from JUCE strings.
 */
#include "Utilities/VxUtf8Text.h"

#include <algorithm>

namespace VX::Util
{
namespace
{
struct Utf8LeadByte
{
    std::size_t length;
    // The range of the byte after the lead; the later ones lie between 0x80 and 0xBF.
    unsigned char lowestSecond;
    unsigned char highestSecond;
};

// The sequence a lead byte starts; length 0 for a byte that starts none.
Utf8LeadByte utf8LeadByteOf(unsigned char lead)
{
    // C0 and C1 could only start overlong forms, so the leads begin at C2.
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2, 0x80, 0xBF};
    // After E0 a second byte below A0 would be overlong; after ED one above 9F would encode a
    // surrogate. ED must be tested before the range E1 to EF, which contains it.
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF};
    if (lead == 0xED)
        return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3, 0x80, 0xBF};
    // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
    // U+10FFFF.
    if (lead == 0xF0)
        return {4, 0x90, 0xBF};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4, 0x80, 0xBF};
    return {0, 0, 0};
}
} // namespace

VxUtf8Text::Sequence VxUtf8Text::sequenceAt(std::string_view text, std::size_t position)
{
    const auto lead = static_cast<unsigned char>(text[position]);
    if (lead < 0x80)
        return {1, true};
    const auto expected = utf8LeadByteOf(lead);
    if (expected.length == 0)
        return {1, false};
    unsigned char lowest = expected.lowestSecond;
    unsigned char highest = expected.highestSecond;
    for (std::size_t length = 1; length < expected.length; ++length)
    {
        if (position + length >= text.size())
            return {length, false};
        // The offending byte is not counted: E2 82 41 gives length 2, and the 41 is then read
        // afresh as a letter.
        const auto next = static_cast<unsigned char>(text[position + length]);
        if (next < lowest || next > highest)
            return {length, false};
        lowest = 0x80;
        highest = 0xBF;
    }
    return {expected.length, true};
}

std::string VxUtf8Text::repaired(std::string_view text)
{
    return within(text, std::string_view::npos);
}

std::string VxUtf8Text::within(std::string_view text, std::size_t maximumBytes)
{
    constexpr std::size_t replacementBytes = 3;
    std::string result;
    result.reserve(std::min(text.size(), maximumBytes));
    for (std::size_t position = 0; position < text.size();)
    {
        const auto sequence = sequenceAt(text, position);
        // With a limit of 4, "ab" followed by a three-byte character gives 2 + 3 > 4, so the
        // result stays "ab"; shorter characters further on are not tried.
        if (result.size() + (sequence.valid ? sequence.length : replacementBytes) > maximumBytes)
            break;
        if (sequence.valid)
            result.append(text.substr(position, sequence.length));
        else
            append(result, ReplacementCharacter);
        position += sequence.length;
    }
    return result;
}

std::string VxUtf8Text::of(const juce::String& text)
{
    std::string result;
    result.reserve(text.getNumBytesAsUTF8());
    for (auto character = text.getCharPointer(); !character.isEmpty();)
        append(result, static_cast<char32_t>(character.getAndAdvance()));
    return result;
}

void VxUtf8Text::append(std::string& text, char32_t codePoint)
{
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        codePoint = ReplacementCharacter;
    const auto byte = [&text](char32_t value) { text += static_cast<char>(value); };
    if (codePoint < 0x80)
        byte(codePoint);
    else if (codePoint < 0x800)
    {
        byte(0xC0 | (codePoint >> 6));
        byte(0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        // U+20AC becomes E2 82 AC.
        byte(0xE0 | (codePoint >> 12));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    }
    else
    {
        byte(0xF0 | (codePoint >> 18));
        byte(0x80 | ((codePoint >> 12) & 0x3F));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    }
}
} // namespace VX::Util
