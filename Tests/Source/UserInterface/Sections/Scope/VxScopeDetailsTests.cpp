/*
 * Checks the panel that spells out the groove's values at the playback position as rows of name,
 * value and unit. The fixture sets the thresholds and owns the panel. A test fills the groove
 * buffer through setGroove, calls update with a position and reads the labels back as text
 * straight away, without pumping messages. The cases cover both unit systems, the number formats,
 * positions outside the groove, the stylus velocity, and project data that is busy or empty.
 */
#include "UserInterface/Sections/Scope/ScopeOverlayFixture.h"

#include "UserInterface/Sections/Scope/VxScopeDetails.h"

#include <gmock/gmock.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
using VX::UI::VxScopeDetails;

// Goes through CharPointer_UTF8 because juce::String's plain char constructor expects ASCII and
// would not take bytes above 127 as UTF-8.
const juce::String detailsMicrometre = juce::String(juce::CharPointer_UTF8("\xc2\xb5")) + "m";
const juce::String detailsPerMillimetre = "mm" + juce::String(juce::CharPointer_UTF8("\xe2\x81\xbb\xc2\xb9"));

class ScopeDetailsTest : public Quorvin::Test::ScopeOverlayFixture
{
protected:
    ScopeDetailsTest()
    {
        // The last value, 0.06 mm, is the groove width behind the depth control row: a depth of
        // 0.05 mm minus half of it shows as 20.0 µm.
        setThresholds(0.025, 0.075, 0.01, 10.0, 0.06);
        m_details.setSize(150, 160);
    }

    std::string valueOf(VxScopeDetails::Row row) { return m_details.getRow(row).getValueLabel().getText().toStdString(); }
    juce::String unitOf(VxScopeDetails::Row row) { return m_details.getRow(row).getUnitLabel().getText(); }
    // Each row as "name=value unit".
    std::vector<std::string> rows()
    {
        std::vector<std::string> texts;
        for (int row = 0; row < VxScopeDetails::NumRows; ++row)
        {
            auto& parameter = m_details.getRow(static_cast<VxScopeDetails::Row>(row));
            texts.push_back((parameter.getNameLabel().getText() + "=" + parameter.getValueLabel().getText() + " "
                             + parameter.getUnitLabel().getText())
                                .toStdString());
        }
        return texts;
    }

    VxScopeDetails m_details;
};

TEST_F(ScopeDetailsTest, SevenRowsOfTwentyPixelsInThePanel)
{
    // The rows fill the size set in the constructor: 10 + 7 × 20 + 10 = 160 pixels high and 150 −
    // 2 × 10 = 130 wide.
    for (int row = 0; row < VxScopeDetails::NumRows; ++row)
        EXPECT_EQ(m_details.getRow(static_cast<VxScopeDetails::Row>(row)).getBounds(),
                  juce::Rectangle<int>(10, 10 + 20 * row, 130, 20))
            << row;
}

// Every row in both unit systems: radius 146.05 mm, width 0.02 + 2 × 0.05 mm, land 0.2 − 0.02 − 0.1 mm,
// excursion 0.01 mm, depth control 0.05 − 0.06 ÷ 2 mm, a still stylus.
TEST_F(ScopeDetailsTest, AllValuesInBothUnitSystems)
{
    // At position 10 the radius has lost 10 ÷ 100 of the 0.2 mm pitch, so about 146.03 mm are left
    // and the inch value reads 5.749, not 5.750. Pitch prints as its reciprocal: 1 ÷ 0.2 = 5.0 per
    // mm and 25.4 ÷ 0.2 = 127 per inch.
    setGroove({400, 100, 0.2f, 0.05f, 0.01f, -0.01f, 0});
    m_details.update(10);
    const auto um = detailsMicrometre.toStdString();
    EXPECT_THAT(rows(), testing::ElementsAre("Radius=146.0 mm", "Groove Width=120.0 " + um, "Land=80 " + um,
                                             "Stylus Velocity=0.0 cm/s",
                                             "Pitch=5.0 " + detailsPerMillimetre.toStdString(),
                                             "Depth Control=20.0 " + um, "Excursion=10.0 " + um));

    m_details.setMetric(false);
    m_details.update(10);
    EXPECT_THAT(rows(), testing::ElementsAre("Radius=5.749 in", "Groove Width=4.72 mil", "Land=3.15 mil",
                                             "Stylus Velocity=0.0 cm/s", "Pitch=127 lpi", "Depth Control=0.8 mil",
                                             "Excursion=0.4 mil"));
}

TEST_F(ScopeDetailsTest, LandAndPitchFormats)
{
    struct FormatCase
    {
        bool metric;
        float pitch;
        float depth;
        int position;
        std::string land;
        juce::String landUnit;
        std::string pitchText;
        juce::String pitchUnit;
    };
    // Land is pitch minus width, here twice the depth: 0.6 − 0.1 mm gives 500 µm, while 1.37 − 0.1
    // mm switches to 1.3 mm. Position 350 lies in the last of four 100-sample revolutions, with no
    // later turn to measure against, so land is infinite and its unit stays mm even in imperial. A
    // pitch of zero gives a negative land, 0 − 0.04 mm, and an infinite pitch text.
    const FormatCase table[] = {
        {true, 0.6f, 0.05f, 0, "500", detailsMicrometre, "1.7", detailsPerMillimetre},
        {true, 0.108f, 0.05f, 0, "8.0", detailsMicrometre, "9.3", detailsPerMillimetre},
        {true, 1.37f, 0.05f, 0, "1.3", "mm", "0.7", detailsPerMillimetre},
        {true, 0.1f, 0.02f, 150, "60", detailsMicrometre, "10.0", detailsPerMillimetre},
        {true, 0.1f, 0.02f, 350, "inf", "mm", "10.0", detailsPerMillimetre},
        {false, 0.1f, 0.02f, 150, "2.36", "mil", "254", "lpi"},
        {false, 0.1f, 0.02f, 350, "inf", "mm", "254", "lpi"},
        {true, 0.0f, 0.02f, 0, "-40.0", detailsMicrometre, "inf", detailsPerMillimetre},
        {false, 0.0f, 0.02f, 0, "-1.57", "mil", "inf", "lpi"},
    };
    for (const auto& entry : table)
    {
        setGroove({400, 100, entry.pitch, entry.depth, 0.0f, 0.0f, 0});
        m_details.setMetric(entry.metric);
        m_details.update(entry.position);
        const auto name = std::to_string(entry.pitch) + (entry.metric ? " metric at " : " imperial at ")
                          + std::to_string(entry.position);
        EXPECT_EQ(valueOf(VxScopeDetails::Land), entry.land) << name;
        EXPECT_EQ(unitOf(VxScopeDetails::Land), entry.landUnit) << name;
        EXPECT_EQ(valueOf(VxScopeDetails::Pitch), entry.pitchText) << name;
        EXPECT_EQ(unitOf(VxScopeDetails::Pitch), entry.pitchUnit) << name;
    }
}

// The playback position counts from the audio start; positions before the groove or past its end show the
// first or the last sample, and nothing is read outside the buffer.
TEST_F(ScopeDetailsTest, PositionsOutsideTheGrooveShowItsEnds)
{
    // The radius falls 0.01 mm per sample, so that the radius row tells the sample.
    setGroove({400, 100, 1.0f, 0.02f, 0.0f, 0.0f, 250});
    Quorvin::Test::ScopeAssertionRecorder recorder;
    // With the audio start at 250, position −250 is sample 0 and position 149 is sample 399, the
    // last of the 400.
    m_details.update(-250);
    const auto first = rows();
    m_details.update(149);
    const auto last = rows();
    // If both ends showed the same texts, the comparisons below would prove nothing.
    ASSERT_NE(first, last);
    EXPECT_EQ(valueOf(VxScopeDetails::Land), "inf");

    for (const int position : {-251, -1000, INT_MIN})
    {
        m_details.update(position);
        EXPECT_EQ(rows(), first) << position;
    }
    // INT_MAX plus the audio start of 250 does not fit in an int, so this value also covers the
    // overflow of that sum.
    for (const int position : {150, 100000, INT_MAX})
    {
        m_details.update(position);
        EXPECT_EQ(rows(), last) << position;
    }
    EXPECT_THAT(recorder.expressions(), testing::IsEmpty());
}

// A stylus that moves 0.1 µm per sample on both walls: sqrt(2) × 0.0001 mm × 48000 ÷ sqrt(2) ÷ 10 = 0.48 cm/s,
// shown from the second sample on.
TEST_F(ScopeDetailsTest, VelocityFromTheSecondSample)
{
    setGroove({400, 100, 0.1f, 0.02f, 0.0f, 0.0f, 0});
    auto* left = groove().getWritePointer(VX::Data::VxGrooveBuffer::LeftExcursion);
    auto* right = groove().getWritePointer(VX::Data::VxGrooveBuffer::RightExcursion);
    for (int sample = 0; sample < 400; ++sample)
        left[sample] = right[sample] = 0.0001f * static_cast<float>(sample);
    // Sample 0 has no earlier sample to take a difference from.
    m_details.update(0);
    EXPECT_EQ(valueOf(VxScopeDetails::Velocity), "0.0");
    m_details.update(1);
    EXPECT_EQ(valueOf(VxScopeDetails::Velocity), "0.5");
    EXPECT_EQ(unitOf(VxScopeDetails::Velocity), "cm/s");
}

TEST_F(ScopeDetailsTest, BusyProjectDataOrAnEmptyGrooveKeepTheTexts)
{
    // No groove has been set yet, so update has nothing to show and the initial texts must
    // survive.
    const auto before = rows();
    m_details.update(0);
    EXPECT_EQ(rows(), before);

    setGroove({400, 100, 0.6f, 0.05f, 0.0f, 0.0f, 0});
    m_details.update(0);
    ASSERT_EQ(valueOf(VxScopeDetails::Land), "500");

    // A different land, 1.27 mm, makes an update that went through during the busy block visible.
    // The lock ends with the block, and the next update shows 1.3.
    setGroove({400, 100, 1.37f, 0.05f, 0.0f, 0.0f, 0});
    {
        Quorvin::Test::ScopeBusyProjectData busy;
        m_details.update(0);
    }
    EXPECT_EQ(valueOf(VxScopeDetails::Land), "500");
    m_details.update(0);
    EXPECT_EQ(valueOf(VxScopeDetails::Land), "1.3");

    groove().setSize(0, false);
    m_details.update(0);
    EXPECT_EQ(valueOf(VxScopeDetails::Land), "1.3");
}
} // namespace
