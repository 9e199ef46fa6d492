/*
 * Checks that ALACBitWriter packs fields from the top bit down, and that a field too long for the
 * room left is refused whole and blocks later writes.
 */
#include "ALACBitWriter.h"

#include <gmock/gmock.h>

#include <array>
#include <cstdint>

using testing::ElementsAre;

TEST(ALACBitWriter, PacksFieldsMostSignificantBitFirstAndPadsWithZeros)
{
    std::array<std::uint8_t, 8> buffer{};
    ALACBitWriter writer(buffer.data(), buffer.size());
    writer.write(0b101, 3);
    writer.write(0xff, 8);
    writer.write(0xfffffffe, 1); // only the low bit counts
    writer.write(0x12345, 0);
    writer.write(0xdeadbeef, 32);
    EXPECT_EQ(writer.getBitCount(), 44U);
    writer.alignToByte();

    EXPECT_FALSE(writer.hasOverflowed());
    EXPECT_EQ(writer.getByteCount(), 6U);
    // The first fields, 101, 11111111 and 0, give bf and the e of ed; deadbeef follows from
    // mid-byte, and four zero bits complete f0.
    EXPECT_THAT(buffer, ElementsAre(0xbf, 0xed, 0xea, 0xdb, 0xee, 0xf0, 0x00, 0x00));
}

TEST(ALACBitWriter, RefusesAWriteThatDoesNotFitAndNeverTouchesBytesBeyondItsCapacity)
{
    std::array<std::uint8_t, 4> buffer{0x00, 0x00, 0xaa, 0xaa};
    ALACBitWriter writer(buffer.data(), 2);
    writer.write(0xfff, 12);
    writer.write(0x1f, 5); // 17 bits do not fit into 16
    writer.write(0xf, 4);  // nothing is written after an overflow
    writer.alignToByte();

    EXPECT_TRUE(writer.hasOverflowed());
    EXPECT_EQ(writer.getBitCount(), 12U);
    // Only the first eight accepted bits reach the buffer. The other four are counted but stay out
    // of it, since alignToByte stores nothing after an overflow.
    EXPECT_THAT(buffer, ElementsAre(0xff, 0x00, 0xaa, 0xaa));
}
