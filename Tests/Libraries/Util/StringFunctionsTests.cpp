/*
 * Pins the results of small text helpers: splitting, comparison without regard to case, and
 * printing a tuple of values with optional names. The expected strings are exact, down to the
 * closing "; " behind the last value.
 */
#include "Util/StringFunctions.h"
#include "Util/ValuesToString.h"

#include <gmock/gmock.h>

using namespace Ostrel::Lib::Util;
using testing::ElementsAre;

TEST(StringFunctions, SplitString)
{
    // Each separator ends a piece, so n separators give n + 1 pieces and a closing separator
    // leaves an empty last one.
    EXPECT_THAT(splitString("a,b,", ","), ElementsAre("a", "b", ""));
    EXPECT_THAT(splitString("", ","), ElementsAre(""));
    EXPECT_THAT(splitString("abc", ","), ElementsAre("abc"));
    EXPECT_THAT(splitString(",a", ","), ElementsAre("", "a"));
    // The separator is matched as a whole: "--" occurs three times here, twice in a row, which
    // gives four pieces with one empty.
    EXPECT_THAT(splitString("a--b----c", "--"), ElementsAre("a", "b", "", "c"));
}

TEST(StringFunctions, EqualsIgnoreCase)
{
    struct Case
    {
        const char* first;
        const char* second;
        // When set, either text may be the prefix of the other, and the empty text is a prefix
        // too.
        bool allowPrefix;
        bool expected;
    };
    const Case cases[] = {
        {"Abc", "aBC", false, true},  {"abc", "ab", false, false}, {"abc", "AB", true, true},
        {"AB", "abc", true, true},    {"abc", "abd", true, false}, {"abc", "xbc", true, false},
        {"", "abc", true, true},      {"", "", false, true},       {"ab", "abc", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(equalsIgnoreCase(c.first, c.second, c.allowPrefix), c.expected)
            << c.first << " / " << c.second << " prefix " << c.allowPrefix;
}

TEST(ValuesToString, NamedAndUnnamedValues)
{
    EXPECT_EQ(valuesToString({"filename", "rate"}, std::make_tuple(std::string("abc"), 2.5)),
              "filename:abc; rate:2.5; ");
    // Without names the values stand alone, with no colon before them.
    EXPECT_EQ(valuesToString({}, std::make_tuple(std::string("abc"), 2.5)), "abc; 2.5; ");
    EXPECT_EQ(valuesToString({"Filename", "CurrentSampleRate", "MismatchSampleRate"},
                             std::make_tuple(std::string("b.wav"), 44100, 48000)),
              "Filename:b.wav; CurrentSampleRate:44100; MismatchSampleRate:48000; ");
    EXPECT_EQ(valuesToString({}, std::make_tuple()), "");
    EXPECT_EQ(valuesToString({"f"}, std::make_tuple(0.1f)), "f:0.1; ");
}
