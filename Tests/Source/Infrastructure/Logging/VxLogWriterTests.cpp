/*
 * Checks the layout a log writer gives to rows, banners and section headers, and the level and
 * category its lines carry. Each test sends lines through one or more writers into the capture
 * owned by the fixture, then compares the bare texts or, where the category matters, the whole
 * messages.
 */
#include "Infrastructure/Logging/VxLogWriter.h"

#include "Support/LogCapture.h"

#include <easylogging++.h>
#include <gmock/gmock.h>
#include <juce_core/juce_core.h>

using Quorvin::Test::LogCapture;
using testing::ElementsAre;
using testing::EndsWith;

namespace
{
class VxLogWriterTest : public testing::Test
{
protected:
    LogCapture m_capture;
};
} // namespace

TEST_F(VxLogWriterTest, RowNamesArePaddedToTheNameWidthButNeverCut)
{
    // Without a third argument the name width is 40: forty characters fit exactly, forty-one push
    // the colon one column to the right, and "short" gets 35 spaces. A width of 0 turns the
    // padding off.
    const VxLogWriter writer(LogLevelInfo, VxLogCategory::General);
    const std::string forty(40, 'n');
    const std::string fortyOne(41, 'n');
    writer.writeRow(forty, "v");
    writer.writeRow(fortyOne, std::string("v"));
    writer.writeRow("short", juce::String("text"));
    VxLogWriter(LogLevelInfo, VxLogCategory::General, 0).writeRow("short", std::string_view("text"));

    EXPECT_THAT(m_capture.texts(), ElementsAre(forty + ": v", fortyOne + ": v", "short" + std::string(35, ' ') + ": text",
                                              "short: text"));
}

TEST_F(VxLogWriterTest, NumbersAreDecimalAndTheMissingPointerReadsNullptr)
{
    const VxLogWriter writer(LogLevelInfo, VxLogCategory::General, 0);
    writer.writeRow("int", -5);
    // The largest unsigned 32-bit and 64-bit values would read as -1 if they went through a signed
    // type of the same size.
    writer.writeRow("u32", std::uint32_t{4294967295u});
    writer.writeRow("u64", std::uint64_t{18446744073709551615ull});
    writer.writeRow("flag", static_cast<int>(true));
    writer.writeRow("pointers", nullptr);

    EXPECT_THAT(m_capture.texts(), ElementsAre("int: -5", "u32: 4294967295", "u64: 18446744073709551615", "flag: 1",
                                              "pointers: nullptr"));
}

TEST_F(VxLogWriterTest, RowsCarryTheWritersLevelAndCategory)
{
    VxLogWriter(LogLevelTrace, VxLogCategory::GrooveProcessing).writeRow("a", 1);
    // The crash writer brings its own level and category, Error and ExceptionHandler.
    getCrashInformationWriter().writeRow("b", 2);

    const auto lines = m_capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, static_cast<int>(el::Level::Trace));
    EXPECT_THAT(lines[0].message, testing::HasSubstr("[GrooveProc] a"));
    EXPECT_EQ(lines[1].level, static_cast<int>(el::Level::Error));
    EXPECT_THAT(lines[1].message, testing::HasSubstr("[ExceptionH] b"));
}

TEST_F(VxLogWriterTest, BannerCentresTheTextBetweenDashLines)
{
    const VxLogWriter writer(LogLevelTrace, VxLogCategory::GrooveProcessing);
    const std::string dashes(61, '-');
    const std::string twentyOne(21, 't');
    const std::string sixty(60, 's');
    writer.writeBanner(twentyOne);
    writer.writeBanner("x");
    writer.writeBanner(sixty);
    writer.writeBanner(std::string(61, 'l'));

    // Texts are centred in the 61 columns of the dashes: (61 - 21) / 2 gives 20 spaces, (61 - 1) /
    // 2 gives 30, and (61 - 60) / 2 rounds down to none.
    EXPECT_THAT(m_capture.texts(),
                ElementsAre(dashes, std::string(20, ' ') + twentyOne, dashes, dashes, std::string(30, ' ') + "x", dashes,
                            dashes, sixty, dashes, dashes, std::string(61, 'l'), dashes));
}

TEST_F(VxLogWriterTest, SectionHeaderIsAlwaysAnErrorOfTheExceptionHandler)
{
    // Neither the Info level nor the General category given here reaches the header line.
    VxLogWriter(LogLevelInfo, VxLogCategory::General).writeSectionHeader("Memory information");

    const auto lines = m_capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, static_cast<int>(el::Level::Error));
    EXPECT_THAT(lines[0].message, EndsWith("[ExceptionH]          -----   Memory information   -----"));
}
