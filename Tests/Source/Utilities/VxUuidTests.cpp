/*
 * Checks a 16-byte identifier: reading it from hexadecimal text, writing its full and abbreviated
 * forms, creating random ones and ordering them. Incomplete or oddly written texts are not refused
 * but give a defined value, which the tests compare through the 32-digit form. Stream output uses
 * the abbreviated form, so it does not carry the whole identifier.
 */
#include "Utilities/VxUuid.h"

#include "Util/StringConcatCustom.h"

#include <gmock/gmock.h>
#include <juce_core/juce_core.h>

#include <map>
#include <set>
#include <sstream>

using VX::Util::VxUuid;

namespace
{
VxUuid fromText(const char* text)
{
    return VxUuid(juce::String(text));
}
} // namespace

TEST(VxUuid, EmptyIdentifierIsAllZero)
{
    const VxUuid empty;
    EXPECT_EQ(empty.toStdString(), std::string(32, '0'));
    EXPECT_EQ(empty.getAbbreviatedString(), "0000...0000");
    EXPECT_EQ(empty, fromText(""));
}

TEST(VxUuid, LongAndShortForms)
{
    // Upper-case digits are accepted, but the output is in lower case.
    const VxUuid uuid = fromText("000102030405060708090A0B0C0D0E0F");
    EXPECT_EQ(uuid.toString(), juce::String("000102030405060708090a0b0c0d0e0f"));
    EXPECT_EQ(uuid.toStdString(), "000102030405060708090a0b0c0d0e0f");
    EXPECT_EQ(uuid.getAbbreviatedString(), "0001...0e0f");

    std::ostringstream stream;
    stream << uuid;
    EXPECT_EQ(stream.str(), "0001...0e0f");

    Ostrel::Lib::Util::StringConcatCustom text;
    text.appendStreamed(uuid);
    EXPECT_EQ(text.toStdString(), "0001...0e0f");
}

TEST(VxUuid, TextsThatAreNotACompleteIdentifier)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Characters that are not hexadecimal digits are skipped, the digits are taken in pairs from
    // the left, and bytes without digits stay zero. A last digit without a partner is dropped, so
    // "123" gives 12 and then zeros. Digits after the 32nd are ignored.
    const Case cases[] = {
        {"deadbeef", "deadbeef000000000000000000000000"},
        {"12345678-9abc-4def-8123-456789abcdef", "123456789abc4def8123456789abcdef"},
        {"{12 34}", "12340000000000000000000000000000"},
        {"123", "12000000000000000000000000000000"},
        {"000102030405060708090a0b0c0d0e0fffee", "000102030405060708090a0b0c0d0e0f"},
        {"-- ..", "00000000000000000000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fromText(c.text).toStdString(), c.expected) << c.text;
}

TEST(VxUuid, NewIdentifiersAreUniqueVersion4AndReadBack)
{
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i)
    {
        const VxUuid uuid = VxUuid::createRandom();
        const std::string text = uuid.toStdString();
        // Fatal, because positions 12 and 16 are read below.
        ASSERT_EQ(text.size(), 32u);
        EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos) << text;
        // Digit 12 is the upper half of byte 6 and holds the version. Digit 16 is the upper half
        // of byte 8, whose top two bits are 10 for this kind of identifier, which leaves 8, 9, a
        // or b.
        EXPECT_EQ(text[12], '4') << text;
        EXPECT_THAT(std::string("89ab"), testing::HasSubstr(std::string(1, text[16]))) << text;
        EXPECT_EQ(VxUuid(uuid.toString()), uuid);
        EXPECT_TRUE(seen.insert(text).second) << "duplicate " << text;
    }
}

TEST(VxUuid, OrderComparesBytesUnsignedFirstByteFirst)
{
    // The two differ only in the fifth byte, 7f against 80. Compared as signed bytes, 80 would be
    // -128 and come first; unsigned it is 128 and follows 127.
    const VxUuid low = fromText("000000007f");
    const VxUuid high = fromText("0000000080");
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    // An ordered map needs an order in which no key is less than itself.
    EXPECT_FALSE(low < low);

    EXPECT_TRUE(fromText("01ff") < fromText("02")) << "an earlier byte decides";
    EXPECT_TRUE(fromText("") < fromText("00000000000000000000000000000001"));
    EXPECT_NE(low, high);

    // The entries are given out of order, so the sequence read back comes from the comparison
    // alone.
    std::map<VxUuid, int> byId{{high, 2}, {VxUuid(), 0}, {low, 1}};
    std::vector<int> order;
    for (const auto& entry : byId)
        order.push_back(entry.second);
    EXPECT_THAT(order, testing::ElementsAre(0, 1, 2));
}
