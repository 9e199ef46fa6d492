/*
 * Turns the bytes of a text file into UTF-8 according to the byte-order mark they begin with. A
 * UTF-16 mark leads to the decoder, which hands each code point to VxUtf8Text::append; a UTF-8
 * mark is merely cut off. Bytes without a mark pass through and are not validated.
 */
#include "Utilities/VxTextEncoding.h"

#include "Utilities/VxUtf8Text.h"

#include <juce_core/juce_core.h>

namespace VX::Util
{
namespace
{
const void* bytesOf(std::string_view text)
{
    return text.data();
}

bool hasUtf8Mark(std::string_view bytes)
{
    // The size is tested first because JUCE's check reads three bytes from a bare pointer.
    return bytes.size() >= 3 && juce::CharPointer_UTF8::isByteOrderMark(bytesOf(bytes));
}

bool hasUtf16Mark(std::string_view bytes, bool& bigEndian)
{
    if (bytes.size() < 2)
        return false;
    // Written even when no mark is found, so the caller may use bigEndian only after a true
    // result.
    bigEndian = juce::CharPointer_UTF16::isByteOrderMarkBigEndian(bytesOf(bytes));
    return bigEndian || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian(bytesOf(bytes));
}

// The UTF-8 of UTF-16 code units in the given byte order: surrogate pairs joined, a lone surrogate as U+FFFD, an odd
// last byte left out.
std::string utf8OfUtf16Units(std::string_view bytes, bool bigEndian)
{
    const auto count = bytes.size() / 2;
    const auto unitAt = [&](std::size_t index) {
        const auto first = static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * index]));
        const auto second = static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * index + 1]));
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };
    const auto isHigh = [](char32_t unit) { return unit >= 0xD800 && unit < 0xDC00; };
    const auto isLow = [](char32_t unit) { return unit >= 0xDC00 && unit < 0xE000; };
    std::string text;
    // Three bytes for every two is the most that can come out: a single unit needs up to three, a
    // surrogate pair turns four into four.
    text.reserve(bytes.size() + bytes.size() / 2);
    for (std::size_t index = 0; index < count; ++index)
    {
        auto codePoint = unitAt(index);
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; ++index consumes the low half,
        // so the loop does not meet it again.
        if (isHigh(codePoint) && index + 1 < count && isLow(unitAt(index + 1)))
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (unitAt(++index) - 0xDC00);
        VxUtf8Text::append(text, codePoint);
    }
    return text;
}
} // namespace

bool VxTextEncoding::hasByteOrderMark(std::string_view bytes)
{
    bool bigEndian = false;
    return hasUtf8Mark(bytes) || hasUtf16Mark(bytes, bigEndian);
}

std::string VxTextEncoding::utf8Of(std::string_view bytes)
{
    bool bigEndian = false;
    if (hasUtf16Mark(bytes, bigEndian))
        return utf8OfUtf16Units(bytes.substr(2), bigEndian);
    if (hasUtf8Mark(bytes))
        bytes.remove_prefix(3);
    return std::string(bytes);
}
} // namespace VX::Util
