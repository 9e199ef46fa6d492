/*
 * Turns UTF-8 test text into the bytes of a chosen encoding. The UTF-8 forms are copied, while the
 * UTF-16 forms are decoded to code points and written out again as 16-bit units in the byte order
 * asked for.
 */
#pragma once

#include <cstdint>
#include <string>

namespace Quorvin::Test
{
// How an editor may save a text file.
enum class TextEncoding
{
    Utf8,
    Utf8WithMark,
    Utf16LittleEndianWithMark,
    Utf16BigEndianWithMark,
};

inline const char* nameOf(TextEncoding encoding)
{
    switch (encoding)
    {
        case TextEncoding::Utf8: return "UTF-8";
        case TextEncoding::Utf8WithMark: return "UTF-8 with byte-order mark";
        case TextEncoding::Utf16LittleEndianWithMark: return "UTF-16 little-endian with byte-order mark";
        case TextEncoding::Utf16BigEndianWithMark: return "UTF-16 big-endian with byte-order mark";
    }
    return "";
}

// The bytes of a valid UTF-8 text as the encoding stores it.
inline std::string encodedText(const std::string& utf8, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        return utf8;
    if (encoding == TextEncoding::Utf8WithMark)
        return "\xEF\xBB\xBF" + utf8;
    const bool bigEndian = encoding == TextEncoding::Utf16BigEndianWithMark;
    std::string bytes;
    const auto putUnit = [&](std::uint32_t unit) {
        const auto high = static_cast<char>((unit >> 8) & 0xFF);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    };
    // The mark goes through putUnit too, so it comes out as FF FE in little-endian and FE FF in
    // big-endian.
    putUnit(0xFEFF);
    for (std::size_t index = 0; index < utf8.size();)
    {
        const auto lead = static_cast<unsigned char>(utf8[index]);
        // The lead byte's range gives the sequence length, which holds only for valid UTF-8.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask drops the length bits of the lead byte. For C3 A9 the length is 2, the mask
        // 0x1F leaves 3, and the next byte adds 0x29: (3 << 6) | 0x29 = 0xE9.
        std::uint32_t codePoint = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t next = 1; next < length; ++next)
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(utf8[index + next]) & 0x3F);
        index += length;
        if (codePoint < 0x10000)
            putUnit(codePoint);
        else
        {
            // Above 0xFFFF a surrogate pair carries ten bits in each half: U+1F600 less 0x10000 is
            // 0xF600, which gives D83D and DE00.
            putUnit(0xD800 + ((codePoint - 0x10000) >> 10));
            putUnit(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        }
    }
    return bytes;
}
} // namespace Quorvin::Test
