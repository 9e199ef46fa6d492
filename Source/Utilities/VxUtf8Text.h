#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace VX::Util
{
// Text as the project holds it and its files carry it: valid UTF-8. Whatever is no UTF-8 (a byte that starts no
// sequence, a sequence cut short, an overlong form, a surrogate, a code point beyond U+10FFFF) becomes U+FFFD, one
// for each maximal part of a broken sequence, as the Unicode standard recommends. No state; callable from any
// thread.
class VxUtf8Text
{
public:
    static constexpr char32_t ReplacementCharacter = 0xFFFD;

    // A sequence at a position of a text: its length in bytes and whether it is valid UTF-8. An invalid one is
    // the maximal part of a broken sequence (at least one byte), which one U+FFFD replaces.
    struct Sequence
    {
        std::size_t length;
        bool valid;
    };

    VxUtf8Text() = delete;

    // The position must lie inside the text.
    static Sequence sequenceAt(std::string_view text, std::size_t position);
    static std::string repaired(std::string_view text);
    // The repaired text, cut after the last whole character that fits the given number of bytes.
    static std::string within(std::string_view text, std::size_t maximumBytes);
    // The text's UTF-8, each character that is none of Unicode (a JUCE string may hold a surrogate or a number
    // beyond U+10FFFF as a character) as one U+FFFD.
    static std::string of(const juce::String& text);
    // Appends the code point's UTF-8, U+FFFD for a surrogate or a number beyond U+10FFFF.
    static void append(std::string& text, char32_t codePoint);
};
} // namespace VX::Util
