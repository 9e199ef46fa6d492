/*
 * Checks the conversions between text and byte sizes, unit symbols, times, version numbers and
 * typographic characters, and the stream output of exit codes and identifiers. The time
 * conversions take no rate as an argument but use the project sample rate, which is shared state,
 * so the fixture clears it around each test and a test that needs one sets it first. The captured
 * log shows both that a warning was written and that none was. The last two tests need no rate or
 * log and run without the fixture.
 */
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/Lifecycle/ApplicationExitCode.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Utilities/VxStringConverter.h"
#include "Utilities/VxUuid.h"

#include "Support/LogCapture.h"
#include "Util/StringConcatCustom.h"

#include <easylogging++.h>
#include <gmock/gmock.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace VX::Util;
using Quorvin::Test::LogCapture;
using testing::EndsWith;
using testing::HasSubstr;

namespace
{
// The configuration exists so that a project sample rate can be set; no rate is set at the start.
class VxStringConverterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_config.create();
        VX::Lifecycle::clearProjectSampleRate();
    }

    void TearDown() override
    {
        // Tear-down runs in the reverse order of set-up: the rate is cleared while the
        // configuration still exists.
        VX::Lifecycle::clearProjectSampleRate();
        m_config.destroy();
    }

    // ASSERT_TRUE leaves only this helper, so after a refused rate the test counts as failed but
    // its body goes on.
    static void useRate(double rate) { ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(rate)); }

    // Declared before m_config, so it is constructed first and destroyed last.
    LogCapture m_log;
    VX::Lifecycle::VxComponent_ConfigManager m_config;
};

// The code points of a text, to compare symbols character by character.
std::vector<juce::juce_wchar> codePoints(const juce::String& text)
{
    std::vector<juce::juce_wchar> points;
    // The pointer moves by whole characters, not bytes, and the loop ends at the terminating zero,
    // so a symbol stored in several bytes gives one entry.
    for (auto character = text.getCharPointer(); !character.isEmpty(); ++character)
        points.push_back(*character);
    return points;
}

template <typename T>
std::string streamed(const T& value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}
} // namespace

TEST_F(VxStringConverterTest, BytesToString)
{
    struct Case
    {
        std::uint64_t bytes;
        const char* text;
    };
    // Anything below 1024 bytes reads "Zero". Up to 10 units there is one decimal, above that
    // none: 10240 is "10.0 kB", but 10752 / 1024 = 10.5 becomes "11 kB". The next unit starts only
    // above 1024 of the smaller one, so 1048576 is still "1024 kB" and one byte more is "1.0 MB".
    // Beyond TB no unit is left and the text ends with the space after the number.
    for (const auto& [bytes, text] : {Case{0, "Zero"}, Case{1023, "Zero"}, Case{1024, "1.0 kB"}, Case{1536, "1.5 kB"},
                                      Case{10240, "10.0 kB"}, Case{10752, "11 kB"}, Case{1048576, "1024 kB"},
                                      Case{1048577, "1.0 MB"}, Case{5ull << 30, "5.0 GB"},
                                      Case{1536ull << 30, "1.5 TB"}, Case{2048ull << 40, "2.0 "}})
        EXPECT_EQ(VxStringConverter::bytesToString(bytes).toStdString(), text) << bytes;
}

TEST_F(VxStringConverterTest, UnitSymbolsHaveTheirExactCodePoints)
{
    using Points = std::vector<juce::juce_wchar>;
    EXPECT_EQ(VxStringConverter::getUnitSymbol("cmps"), "cm/s");
    EXPECT_EQ(codePoints(VxStringConverter::getUnitSymbol("lpmm")), (Points{'m', 'm', 0x207B, 0x00B9}));
    EXPECT_EQ(codePoints(VxStringConverter::getUnitSymbol("um")), (Points{0x00B5, 'm'}));
    EXPECT_EQ(VxStringConverter::getUnitSymbol("pdB"), "dB");
    EXPECT_EQ(VxStringConverter::getUnitSymbol("in"), "in");
    // Code points are compared because look-alikes would be hard to tell apart in a literal. 1/64
    // is put together from the numerator-one character, subscript 6, subscript 4 and a double
    // prime, whereas 1/8 has a single character, 0x215B.
    EXPECT_EQ(codePoints(VxStringConverter::getUnitSymbol("in_64")), (Points{0x215F, 0x2086, 0x2084, 0x2033}));
    EXPECT_EQ(codePoints(VxStringConverter::getUnitSymbol("in_8")), (Points{0x215B, 0x2033}));
    // Upper-case Q gives an empty symbol, while lower-case q below comes back unchanged, as CMPS
    // does.
    EXPECT_TRUE(VxStringConverter::getUnitSymbol("Q").isEmpty());
    EXPECT_EQ(VxStringConverter::getUnitSymbol("mm"), "mm");
    EXPECT_EQ(VxStringConverter::getUnitSymbol("CMPS"), "CMPS") << "keys compare case-sensitively";
    EXPECT_EQ(VxStringConverter::getUnitSymbol("q"), "q");
}

TEST_F(VxStringConverterTest, TimeStringToSamplesAt44100)
{
    useRate(44100.0);
    struct Case
    {
        const char* text;
        int samples;
    };
    // A third field holds the decimals of the seconds, not seconds after hours and minutes:
    // "1:2:3" is 60 + 2 + 0.3 = 62.3 s, and 62.3 * 44100 = 2747430. Four fields give 0. A field
    // without a number counts as 0, so "x:5" is 5 s and "1:" is 60 s.
    for (const auto& [text, samples] : {Case{"1:30", 90 * 44100}, Case{"90", 90 * 44100},
                                        Case{"1:30.5", 3991050}, Case{"0.5", 22050}, Case{"12.25", 540225},
                                        Case{"1:2:3", 2747430}, Case{"01:23.500", 3682350},
                                        Case{"1:2:3:4", 0}, Case{"", 0}, Case{"abc", 0}, Case{"x:5", 5 * 44100},
                                        Case{" 7", 7 * 44100}, Case{"1:", 60 * 44100}, Case{"-2", -2 * 44100}})
        EXPECT_EQ(VxStringConverter::timeStringToSamples(text), samples) << text;
}

TEST_F(VxStringConverterTest, SamplesToTimeStringAt48000)
{
    useRate(48000.0);
    struct Case
    {
        int samples;
        const char* longForm;
        const char* shortForm;
    };
    // The short form cuts the fraction off instead of rounding: 4008000 / 48000 = 83.5 s gives
    // "01:23". Negative sample counts read as zero. Minutes do not carry into hours: 288000000 /
    // 48000 = 6000 s is "100:00".
    for (const auto& [samples, longForm, shortForm] :
         {Case{0, "00:00.000", "00:00"}, Case{-100, "00:00.000", "00:00"}, Case{7200000, "02:30.000", "02:30"},
          Case{48, "00:00.001", "00:00"}, Case{4008000, "01:23.500", "01:23"}, Case{240000, "00:05.000", "00:05"},
          Case{4800, "00:00.100", "00:00"}, Case{28800000, "10:00.000", "10:00"},
          Case{288000000, "100:00.000", "100:00"}})
    {
        EXPECT_EQ(VxStringConverter::samplesToTimeString(samples, false).toStdString(), longForm) << samples;
        EXPECT_EQ(VxStringConverter::samplesToTimeString(samples, true).toStdString(), shortForm) << samples;
    }
}

TEST_F(VxStringConverterTest, WithoutProjectSampleRateTheRateCountsAsMinusOne)
{
    EXPECT_EQ(VX::Lifecycle::getProjectSampleRate(), -1.0);
    EXPECT_EQ(VxStringConverter::timeStringToSamples("1:30"), -90);
    // 90 samples at rate -1 are -90 s, which split into -1 minute and -30 seconds, each with a 0
    // put in front of its sign. A positive sample count is therefore not turned to zero even when
    // the time comes out negative.
    EXPECT_EQ(VxStringConverter::samplesToTimeString(90, true).toStdString(), "0-1:0-30");
    EXPECT_EQ(VxStringConverter::samplesToTimeString(0, false).toStdString(), "00:00.000");
}

TEST_F(VxStringConverterTest, TimeStringToSamplesRoundsHalvesToEvenAndStaysInRange)
{
    // Without a project the rate is -1, so a half second gives an exact tie.
    struct Case
    {
        const char* text;
        int samples;
    };
    // With rate -1, "1:2:5" is 62.5 s and gives -62.5, which goes to the even -62, while "1:3.5"
    // gives -63.5 and goes to -64. "0.75" is no tie and goes to the nearest, -1.
    for (const auto& [text, samples] : {Case{"0.5", 0}, Case{"2.5", -2}, Case{"3.5", -4}, Case{"1:2:5", -62},
                                        Case{"1:3.5", -64}, Case{"0.75", -1}, Case{"0.25", 0}})
        EXPECT_EQ(VxStringConverter::timeStringToSamples(text), samples) << text;

    useRate(192000.0);
    // 99999999 * 192000 is about 1.9e13, far above the 32-bit maximum of about 2.1e9, so the
    // result stops at the limit instead of wrapping round.
    EXPECT_EQ(VxStringConverter::timeStringToSamples("99999999"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(VxStringConverter::timeStringToSamples("-99999999"), std::numeric_limits<std::int32_t>::min());
}

TEST_F(VxStringConverterTest, VersionStringToNumber)
{
    // The first three fields weigh 100, 10 and 1, and a field above 9 carries over: "1.12.3" is
    // 100 + 120 + 3 = 223. A fourth field is ignored, and a field that is no number counts as 0
    // without a warning.
    EXPECT_EQ(VxStringConverter::versionStringToNumber("2.1.0"), 210);
    EXPECT_EQ(VxStringConverter::versionStringToNumber("1.12.3"), 223);
    EXPECT_EQ(VxStringConverter::versionStringToNumber("1.0.1.9"), 101);
    EXPECT_EQ(VxStringConverter::versionStringToNumber("2.x.5"), 205);
    EXPECT_TRUE(m_log.messages().empty());

    // Fewer than three fields are an error: the result is 0 and exactly one warning is logged.
    EXPECT_EQ(VxStringConverter::versionStringToNumber("2.1"), 0);
    const auto lines = m_log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, static_cast<int>(el::Level::Warning));
    // Only the end of the line is compared, which leaves whatever the logger puts in front of it
    // open.
    EXPECT_THAT(lines[0].message,
                EndsWith("[   General] (VX::Util::VxStringConverter::versionStringToNumber):Version Number Parsing error"));

    // Without this the warning from "2.1" would be counted again below.
    m_log.clear();
    EXPECT_EQ(VxStringConverter::versionStringToNumber(""), 0);
    EXPECT_EQ(m_log.lines().size(), 1u);
}

TEST_F(VxStringConverterTest, TypographicCharacters)
{
    using Points = std::vector<juce::juce_wchar>;
    struct Case
    {
        VxUTF8Character character;
        Points points;
    };
    // Micrometre is the one entry that gives two characters, the micro sign and an m, so the
    // expected value is a list.
    for (const auto& [character, points] :
         {Case{VxUTF8Character::EnDash, {0x2013}}, Case{VxUTF8Character::EmDash, {0x2014}},
          Case{VxUTF8Character::MiddleDot, {0x00B7}}, Case{VxUTF8Character::Micrometre, {0x00B5, 'm'}},
          Case{VxUTF8Character::CircledC, {0x00A9}}, Case{VxUTF8Character::NarrowNoBreakSpace, {0x202F}},
          Case{VxUTF8Character::Ellipsis, {0x2026}}})
        EXPECT_EQ(codePoints(VxStringConverter::getUTF8Character(character)), points) << static_cast<int>(character);
    EXPECT_TRUE(m_log.messages().empty());
}

TEST_F(VxStringConverterTest, UndefinedCharacterReportsTheAssertionAndGivesNothing)
{
    // No character belongs to the value 8. The failed expression is written to the log and the
    // call still returns, with an empty string.
    EXPECT_TRUE(VxStringConverter::getUTF8Character(static_cast<VxUTF8Character>(8)).isEmpty());
    const auto messages = m_log.messages();
    // A fatal check, because messages[0] is read next.
    ASSERT_FALSE(messages.empty());
    EXPECT_THAT(messages[0], HasSubstr("--- VX::Util::VxStringConverter::getUTF8Character()\n"));
    EXPECT_THAT(messages[0], EndsWith("Expression failed     : !\"Undefined UTF8 Character.\""));
}

TEST(VxStreamOutputTest, ExitCodesWriteTheirNamesAndUnnamedValuesNothing)
{
    using VX::Lifecycle::ApplicationExitCode;
    EXPECT_EQ(streamed(ApplicationExitCode::InternalError), "InternalError");
    // Going through the number ties 37 to this name, so renumbering the enumeration shows up here.
    EXPECT_EQ(streamed(static_cast<ApplicationExitCode>(37)), "InternalError");
    EXPECT_EQ(streamed(ApplicationExitCode::SingleInstance_ApplicationAlreadyRunning),
              "SingleInstance_ApplicationAlreadyRunning");
    EXPECT_EQ(streamed(ApplicationExitCode::Success), "Success");
    EXPECT_EQ(streamed(ApplicationExitCode::ErrorAtShutdown), "ErrorAtShutdown");
    for (const int unnamed : {1, 15, 18, 31, 39, 47, 52, -1})
        EXPECT_EQ(streamed(static_cast<ApplicationExitCode>(unnamed)), "") << unnamed;
}

TEST(VxStreamOutputTest, TextBuilderTakesJuceStringsAndStreamedValues)
{
    Ostrel::Lib::Util::StringConcatCustom text;
    text.appendJuceString(juce::String("Pfad: ") + juce::String::charToString(0x00B5) + "m");
    text.appendCString(" | ");
    text.appendStreamed(VX::Lifecycle::ApplicationExitCode::UserStopped);
    text.appendCString(" | ");
    text.appendStreamed(VxUuid(juce::String("000102030405060708090a0b0c0d0e0f")));
    // The micro sign is expected as its two UTF-8 bytes, C2 B5. The identifier appears shortened
    // because appendStreamed uses its stream output, which writes the abbreviated form.
    EXPECT_EQ(text.toStdString(), "Pfad: \xC2\xB5m | UserStopped | 0001...0e0f");
}
