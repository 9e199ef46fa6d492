/*
 * Checks how a text is brought to UTF-8 according to its byte order mark: a UTF-8 mark is cut off,
 * UTF-16 of either byte order is decoded, and unmarked text is returned unchanged. One table
 * drives both the conversion and the question whether a mark is present.
 */
#include "Utilities/VxTextEncoding.h"

#include <gtest/gtest.h>

#include <string>

using VX::Util::VxTextEncoding;

namespace
{
// The size is passed along because UTF-16 texts contain zero bytes, at which a string built from
// the pointer alone would end.
std::string bytes(const char* text, std::size_t size)
{
    return std::string(text, size);
}
} // namespace

TEST(VxTextEncoding, EachByteOrderMarkIsTakenAwayOrDecodedAndOtherTextsStayAsTheyAre)
{
    struct Case
    {
        const char* what;
        std::string input;
        std::string expected;
        bool marked;
    };
    const std::string replacement = "\xEF\xBF\xBD";
    // The pair D83C DFB5 decodes to 0x10000 + (0x3C << 10) + 0x3B5 = 0x1F3B5, in UTF-8 F0 9F 8E
    // B5. A lone surrogate becomes one replacement character and the unit after it is still read,
    // while an odd last byte is dropped without one. Literals are split before an "a" because the
    // hex escape would otherwise take it in as a digit.
    const Case cases[] = {
        {"empty", "", "", false},
        {"plain UTF-8", "{\"a\": \"\xC3\xA9\"}", "{\"a\": \"\xC3\xA9\"}", false},
        {"UTF-8 mark", "\xEF\xBB\xBF{}", "{}", true},
        {"part of a UTF-8 mark", "\xEF\xBB", "\xEF\xBB", false},
        {"UTF-16 little-endian", bytes("\xFF\xFE{\0\xE9\0}\0", 8), "{\xC3\xA9}", true},
        {"UTF-16 big-endian with a pair", bytes("\xFE\xFF\0a\xD8\x3C\xDF\xB5", 8), "a\xF0\x9F\x8E\xB5", true},
        {"UTF-16 mark alone", "\xFF\xFE", "", true},
        {"lone high surrogate cut off", bytes("\xFF\xFE" "a\0\x3C\xD8", 6), "a" + replacement, true},
        {"high surrogate before a character above the surrogates", bytes("\xFE\xFF\xD8\x00\xE0\x00", 6),
         replacement + "\xEE\x80\x80", true},
        {"lone low surrogate", bytes("\xFE\xFF\xDC\x00\0b", 6), replacement + "b", true},
        {"odd last byte", bytes("\xFF\xFE" "a\0b", 5), "a", true},
    };
    for (const auto& testCase : cases)
    {
        EXPECT_EQ(VxTextEncoding::utf8Of(testCase.input), testCase.expected) << testCase.what;
        EXPECT_EQ(VxTextEncoding::hasByteOrderMark(testCase.input), testCase.marked) << testCase.what;
    }
}
