/*
 * Exercises a string builder that starts in storage inside itself and moves to larger storage when
 * the text no longer fits. A fresh builder has room for 1024 bytes, the closing zero included, and
 * each change of size is checked through data(), capacity() and length(). The capacity tests pin
 * exact numbers, so a change to the growth rule must change them too. Further tests cover number
 * formatting, zero bytes inside the text and appends without storage.
 */
#include "Util/StringConcatCustom.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using Ostrel::Lib::Util::StringConcatCustom;

TEST(StringConcatCustom, NewBuilderIsEmptyAndInline)
{
    StringConcatCustom text;
    EXPECT_EQ(text.toStdString(), "");
    EXPECT_EQ(text.capacity(), 1024u);
    EXPECT_EQ(text.length(), 0u);
    EXPECT_EQ(text.data()[0], '\0');
}

TEST(StringConcatCustom, StaysInlineUpTo1023BytesAndGrowsAt1024)
{
    StringConcatCustom text;
    const auto* inlineStorage = text.data();
    text.append(std::string(1023, 'a'));
    EXPECT_EQ(text.data(), inlineStorage);
    EXPECT_EQ(text.capacity(), 1024u);

    // 1023 characters and the closing zero fill the 1024 bytes exactly, so this one character
    // forces the move.
    text.appendChar('b');
    EXPECT_NE(text.data(), inlineStorage);
    EXPECT_EQ(text.capacity(), 2048u);
    EXPECT_EQ(text.toStdString(), std::string(1023, 'a') + "b");
    EXPECT_EQ(text.data()[1024], '\0');
}

TEST(StringConcatCustom, GrowthFollowsTheStepRule)
{
    struct Case
    {
        std::size_t first;
        std::size_t second;
        std::size_t expectedCapacity;
    };
    const Case cases[] = {
        {1024, 0, 2048},    // one step of 1024
        {2048, 0, 3072},    // a step too small: length + 1024
        {1000, 1500, 3524}, // 1000 held, 1500 more
        {2047, 1, 3072},    // from 2048 the next step adds 1024
    };
    for (const auto& c : cases)
    {
        StringConcatCustom text;
        text.append(std::string(c.first, 'x'));
        // With a count of 0 this append must leave the capacity where the first one put it.
        text.append(std::string(c.second, 'y'));
        EXPECT_EQ(text.capacity(), c.expectedCapacity) << c.first << "+" << c.second;
        EXPECT_EQ(text.toStdString(), std::string(c.first, 'x') + std::string(c.second, 'y'));
    }
}

TEST(StringConcatCustom, LargeCapacityGrowsByAFifth)
{
    StringConcatCustom text;
    text.append(std::string(9000, 'x')); // 9000 + 1024 = 10024
    text.append(std::string(1100, 'y')); // 10024 + 2004 = 12028
    EXPECT_EQ(text.capacity(), 12028u);
    // 10101 characters would still fit into 12028, so grow is expected to enlarge without asking
    // for need: 12028 / 5 is 2405 in whole numbers, which gives 14433.
    text.grow(1);
    EXPECT_EQ(text.capacity(), 12028u + 12028u / 5);
    EXPECT_EQ(text.length(), 10100u);
    EXPECT_EQ(text.toStdString(), std::string(9000, 'x') + std::string(1100, 'y'));
}

TEST(StringConcatCustom, NumbersAndStreamedValues)
{
    StringConcatCustom text;
    text.appendInt(-42);
    text.appendChar(' ');
    // The largest 64-bit value; treated as signed it would print as -1.
    text.appendUnsigned(std::uint64_t{18446744073709551615ull});
    text.appendChar(' ');
    text.appendUnsigned(std::uint32_t{7});
    text.appendChar(' ');
    text.appendDouble(2.5);
    text.appendChar(' ');
    text.appendDouble(1e20);
    text.appendChar(' ');
    // Widened to double this is 0.10000000149..., so the expected "0.1" also pins the rounding to
    // few digits.
    text.appendDouble(static_cast<float>(0.1f));
    text.appendChar(' ');
    text.appendStreamed('c');
    text.appendCString(" end");
    EXPECT_EQ(text.toStdString(), "-42 18446744073709551615 7 2.5 1e+20 0.1 c end");
}

TEST(StringConcatCustom, TextIsReadUpToTheFirstZeroByte)
{
    StringConcatCustom text;
    // The explicit length carries the bytes behind the zero into length(), while toStdString stops
    // at the zero.
    text.append("ab\0cd", 5);
    EXPECT_EQ(text.length(), 5u);
    EXPECT_EQ(text.toStdString(), "ab");
}

// A default string_view has no pointer at all; the undefined-behaviour sanitizer reports it handed to memcpy.
TEST(StringConcatCustom, EmptyTextsWithoutStorageAppendNothing)
{
    StringConcatCustom text;
    text.append(std::string_view{});
    text.append(nullptr, 0);
    EXPECT_EQ(text.length(), 0u);
    EXPECT_EQ(text.data()[0], '\0');

    text.appendCString("ab");
    text.append(std::string_view{});
    EXPECT_EQ(text.toStdString(), "ab");
    EXPECT_EQ(text.length(), 2u);
}
