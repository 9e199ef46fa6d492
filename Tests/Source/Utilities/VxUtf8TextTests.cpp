/*
 * Checks that byte strings, JUCE strings and single code points come out as valid UTF-8, and that
 * a text can be cut to a number of bytes without splitting a character. Whatever has no valid
 * encoding is replaced by U+FFFD. That character takes three bytes itself, so a repaired text can
 * be longer than its input, which matters for the cutting.
 */
#include "Utilities/VxUtf8Text.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <string>

using VX::Util::VxUtf8Text;

namespace
{
const std::string replacement = "\xEF\xBF\xBD";
} // namespace

TEST(VxUtf8Text, EachMaximalPartOfABrokenSequenceBecomesOneReplacementCharacterAndValidTextStays)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string repaired;
    };
    // How many replacements appear depends on how far a sequence could still have become valid. E2
    // 82 is a proper start of a three-byte character, so both bytes together give one, and the
    // quote after them is kept. In ED A0 80 the A0 may not follow ED, so the sequence breaks at
    // once and each of the three bytes gives its own.
    const Case cases[] = {
        {"ASCII", "Night Drive", "Night Drive"},
        {"two, three and four bytes", "\xC3\xA9 \xE2\x80\xA6 \xF0\x9F\x98\x80", "\xC3\xA9 \xE2\x80\xA6 \xF0\x9F\x98\x80"},
        {"the last code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"a surrogate as bytes", "a\xED\xA0\x80z", "a" + replacement + replacement + replacement + "z"},
        {"a low surrogate as bytes", "\xED\xB0\x80", replacement + replacement + replacement},
        {"an overlong slash", "\xC0\xAF", replacement + replacement},
        {"an overlong three-byte form", "\xE0\x80\xAF", replacement + replacement + replacement},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
        {"a lead byte that starts nothing", "\xF8\x88\x80\x80\x80",
         replacement + replacement + replacement + replacement + replacement},
        {"a sequence cut short by a quote", "\xE2\x82\"", replacement + "\""},
        {"a sequence cut short by the end", "ok\xF0\x9F\x98", "ok" + replacement},
        {"a lone continuation byte", "\x80x", replacement + "x"},
        {"an embedded zero", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(VxUtf8Text::repaired(c.text), c.repaired) << c.name;
        EXPECT_EQ(VxUtf8Text::repaired(c.repaired), c.repaired) << c.name << ": repaired text stays";
    }
}

TEST(VxUtf8Text, JuceStringsHoldingSurrogatesOrNumbersBeyondUnicodeGiveValidText)
{
    EXPECT_EQ(VxUtf8Text::of(juce::String::fromUTF8("Caf\xC3\xA9")), "Caf\xC3\xA9");
    // Here the surrogate is one character of the JUCE string and gives one replacement, unlike its
    // raw bytes ED B0 80 in the table above, which give three.
    EXPECT_EQ(VxUtf8Text::of("A" + juce::String::charToString(0xDC00) + "B"), "A" + replacement + "B");
    EXPECT_EQ(VxUtf8Text::of(juce::String::charToString(0xD800)), replacement);

    std::string appended;
    VxUtf8Text::append(appended, 0x1F600);
    VxUtf8Text::append(appended, 0xDFFF);
    // 0x110000 is the first number after the last code point, 0x10FFFF.
    VxUtf8Text::append(appended, 0x110000);
    VxUtf8Text::append(appended, 0x41);
    EXPECT_EQ(appended, "\xF0\x9F\x98\x80" + replacement + replacement + "A");
}

TEST(VxUtf8Text, ATextWithinABoundEndsAfterItsLastWholeCharacterThatFitsAndIsValid)
{
    const std::string euro = "\xE2\x82\xAC";
    const std::string grin = "\xF0\x9F\x98\x80";
    struct Case
    {
        const char* name;
        std::string text;
        std::size_t bound;
        std::string within;
    };
    // The bound counts bytes: "a" and the euro sign are 1 + 3 = 4 and fit exactly, while "ab" and
    // the euro sign would need 5, so the sign is left out whole and the result is shorter than the
    // bound.
    const Case cases[] = {
        {"shorter than the bound", "abc", 4, "abc"},
        {"exactly the bound", "abcd", 4, "abcd"},
        {"ASCII beyond", "abcde", 4, "abcd"},
        {"a three-byte character across the bound", "ab" + euro, 4, "ab"},
        {"a three-byte character ending on it", "a" + euro + "z", 4, "a" + euro},
        {"a four-byte character across the bound", "a" + grin, 4, "a"},
        {"nothing fits", grin, 3, ""},
        {"a bound of 0", "a", 0, ""},
        // A broken byte is written as U+FFFD, three bytes: it counts as those.
        {"a broken byte that grows beyond", "ab\x80", 4, "ab"},
        {"a broken byte that fits grown", "a\x80", 4, "a" + replacement},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VxUtf8Text::within(c.text, c.bound), c.within) << c.name;
}
