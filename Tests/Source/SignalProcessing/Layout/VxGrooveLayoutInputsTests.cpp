/*
 * Checks that project settings and a record side reach the plain values the groove layout works
 * from. One test writes a table of settings, converts them in a single call and reads every entry
 * back, then changes the switches and compares a conversion from before with one from after. The
 * other builds a side with two tracks and compares its view with the side itself. The tests work
 * on the project and settings of the shared fixture, so each write has to come before the
 * conversion that is meant to show it.
 */
#include "SignalProcessing/Layout/VxGrooveLayoutInputs.h"
#include "Source/SignalProcessing/Common/GrooveProcessingFixture.h"

#include <gmock/gmock.h>

#include <functional>

using VX::SignalProcessing::VxGrooveLayoutSettings;
using VX::Util::Units::centimeters_per_second_t;
using VX::Util::Units::decibel_t;
using VX::Util::Units::millimeter_t;
using VX::Util::Units::revolution_t;
using VX::Util::Units::second_t;

namespace
{
using VxGrooveLayoutInputsTest = Quorvin::Test::GrooveProcessingFixture;
} // namespace

TEST_F(VxGrooveLayoutInputsTest, EverySettingReachesItsOwnLayoutValue)
{
    auto& layout = settings().m_layout;
    auto& debug = settings().m_debug;
    // Distinct values written straight into the items, each read back from its own field.
    struct Case
    {
        // Printed when a comparison fails, since the loop reports the same source line for every
        // entry.
        const char* name;
        // Captures the settings references of the test body, so it may run only while they are in
        // scope.
        std::function<void()> write;
        // Takes the converted values as a parameter because they do not exist yet when the table
        // is built.
        std::function<double(const VxGrooveLayoutSettings&)> read;
        double expected;
    };
    // No two expected values are equal, so crossed fields show up: if basicWidth were filled from
    // the second width, it would read 0.101 instead of 0.061.
    const Case cases[] = {
        {"InputSensitivity", [&] { layout.m_lathe.m_input_sensitivity.valueAccessor() = decibel_t(-3.5); },
         [](const auto& v) { return v.inputSensitivity; }, -3.5},
        {"PeakVelocity", [&] { layout.m_lathe.m_peak_velocity.valueAccessor() = centimeters_per_second_t(11.5); },
         [](const auto& v) { return v.peakVelocity; }, 11.5},
        {"MinLand", [&] { layout.m_pitch_control.m_min_land.valueAccessor() = millimeter_t(0.011); },
         [](const auto& v) { return v.minLand; }, 0.011},
        {"MinDepthReduction",
         [&] { layout.m_pitch_control.m_min_depth_reduction.valueAccessor() = millimeter_t(0.012); },
         [](const auto& v) { return v.minDepthReduction; }, 0.012},
        {"VerticalOffset", [&] { layout.m_pitch_control.m_vertical_offset.valueAccessor() = decibel_t(1.25); },
         [](const auto& v) { return v.verticalOffset; }, 1.25},
        {"LateralOffset", [&] { layout.m_pitch_control.m_lateral_offset.valueAccessor() = decibel_t(-1.75); },
         [](const auto& v) { return v.lateralOffset; }, -1.75},
        {"LeadInStartDiameter", [&] { layout.m_record.m_lead_in_start_diameter.valueAccessor() = millimeter_t(299.1); },
         [](const auto& v) { return v.leadInStartDiameter; }, 299.1},
        {"LeadInEndDiameter", [&] { layout.m_record.m_lead_in_end_diameter.valueAccessor() = millimeter_t(291.2); },
         [](const auto& v) { return v.leadInEndDiameter; }, 291.2},
        {"AudioEndDiameter", [&] { layout.m_record.m_audio_end_diameter.valueAccessor() = millimeter_t(121.3); },
         [](const auto& v) { return v.audioEndDiameter; }, 121.3},
        {"LockOutDiameter", [&] { layout.m_record.m_lock_out_diameter.valueAccessor() = millimeter_t(105.4); },
         [](const auto& v) { return v.lockOutDiameter; }, 105.4},
        {"BasicWidth", [&] { layout.m_groove.m_basic_width.valueAccessor() = millimeter_t(0.061); },
         [](const auto& v) { return v.basicWidth; }, 0.061},
        {"SecondWidth", [&] { layout.m_groove.m_second_width.valueAccessor() = millimeter_t(0.101); },
         [](const auto& v) { return v.secondWidth; }, 0.101},
        {"LeadInPitch", [&] { layout.m_groove.m_lead_in_pitch.valueAccessor() = millimeter_t(1.01); },
         [](const auto& v) { return v.leadInPitch; }, 1.01},
        {"MarkerPitch", [&] { layout.m_groove.m_marker_pitch.valueAccessor() = millimeter_t(1.02); },
         [](const auto& v) { return v.markerPitch; }, 1.02},
        {"LeadOutPitch", [&] { layout.m_groove.m_lead_out_pitch.valueAccessor() = millimeter_t(4.03); },
         [](const auto& v) { return v.leadOutPitch; }, 4.03},
        {"LeadInRevolutions", [&] { layout.m_groove.m_lead_in_revolutions.valueAccessor() = revolution_t(2.75); },
         [](const auto& v) { return v.leadInRevolutions; }, 2.75},
        {"MarkerTime", [&] { layout.m_groove.m_marker_time.valueAccessor() = second_t(1.5); },
         [](const auto& v) { return v.markerTime; }, 1.5},
        {"DebugGrooveStartDiameter",
         [&] { debug.m_debug_groove_start_diameter.valueAccessor() = millimeter_t(288.5); },
         [](const auto& v) { return v.debugGrooveStartDiameter; }, 288.5},
        {"DebugGroovePitch", [&] { debug.m_debug_groove_pitch.valueAccessor() = millimeter_t(0.15); },
         [](const auto& v) { return v.debugGroovePitch; }, 0.15},
        {"DebugGrooveCount", [&] { debug.m_debug_groove_count.valueAccessor() = 7; },
         [](const auto& v) { return v.debugGrooveCount; }, 7},
    };
    // All writes finish before the one conversion. Two entries that landed in the same setting
    // would then leave only the later value, and the earlier entry would fail.
    for (const auto& entry : cases)
        entry.write();
    const auto values = VX::SignalProcessing::makeGrooveLayoutSettings(settings(), 44100.0);
    // The comparison allows only a few units in the last place of a double, so 0.011 narrowed to
    // float on the way would fail. The groove count is compared as a double too, and 7 is exact
    // there.
    for (const auto& entry : cases)
        EXPECT_DOUBLE_EQ(entry.read(values), entry.expected) << entry.name;
    // The rate comes from the function's argument, not from an entry in the table.
    EXPECT_EQ(values.sampleRate, 44100.0);

    // The switches, each flipped from its default.
    const auto before = VX::SignalProcessing::makeGrooveLayoutSettings(settings(), 44100.0);
    // The speed is an enumeration, so it is set to another value rather than negated.
    layout.m_record.m_playback_speed.valueAccessor() = VX::Data::VxPlaybackSpeed::FourtyFive;
    // Negating the converted value instead of writing a fixed true or false keeps the test valid
    // if a default changes.
    layout.m_pitch_control.m_automation_enabled.valueAccessor() = !before.automationEnabled;
    layout.m_groove.m_safety_groove.valueAccessor() = !before.safetyGroove;
    layout.m_groove.m_lead_in_second_width.valueAccessor() = !before.leadInSecondWidth;
    layout.m_groove.m_marker_second_width.valueAccessor() = !before.markerSecondWidth;
    layout.m_groove.m_lead_out_second_width.valueAccessor() = !before.leadOutSecondWidth;
    debug.m_debug_bypass_pre_processing.valueAccessor() = !before.debugBypassPreProcessing;
    debug.m_debug_write_groove_fragment.valueAccessor() = !before.debugWriteGrooveFragment;
    // Converts again, because the writes above must show up in a new result while `before` keeps
    // the old one.
    const auto after = VX::SignalProcessing::makeGrooveLayoutSettings(settings(), 44100.0);
    // The starting state is checked as well. Had the fixture started at 45, the next check would
    // pass without the speed having changed.
    EXPECT_TRUE(before.thirtyThreeRpm);
    EXPECT_FALSE(after.thirtyThreeRpm);
    EXPECT_NE(after.automationEnabled, before.automationEnabled);
    EXPECT_NE(after.safetyGroove, before.safetyGroove);
    EXPECT_NE(after.leadInSecondWidth, before.leadInSecondWidth);
    EXPECT_NE(after.markerSecondWidth, before.markerSecondWidth);
    EXPECT_NE(after.leadOutSecondWidth, before.leadOutSecondWidth);
    EXPECT_NE(after.debugBypassPreProcessing, before.debugBypassPreProcessing);
    EXPECT_NE(after.debugWriteGrooveFragment, before.debugWriteGrooveFragment);
}

// Compares the view with the side it was made from, using tracks of different lengths so that a
// swapped order is noticed.
TEST_F(VxGrooveLayoutInputsTest, TheSideViewListsTracksInOrderWithTheirAudioAndEffects)
{
    auto& side = m_project.data->getSideRef(0);
    // The master audio is sized to the same number that is given to track(): 300 for the first and
    // 500 for the second.
    side.addTrack(track("one", 300)).getMasterAudio().setSize(2, 300);
    side.addTrack(track("two", 500)).getMasterAudio().setSize(2, 500);
    side.setLabel("B");

    // Made after the tracks and the label are in place, as those are what it has to report.
    const auto view = VX::SignalProcessing::makeGrooveLayoutSide(side);
    EXPECT_EQ(view.label, "B");
    // An ASSERT, so that a wrong count ends the test before tracks[0] and tracks[1] are indexed
    // out of range.
    ASSERT_EQ(view.tracks.size(), 2u);
    EXPECT_EQ(view.tracks[0].sampleCount, 300);
    // Compares addresses, not samples: the view points at the track's own buffer, so the track has
    // to outlive the view.
    EXPECT_EQ(view.tracks[0].audio, &side.getTrackRef(0).getMasterAudio());
    EXPECT_EQ(view.tracks[1].sampleCount, 500);
    EXPECT_EQ(view.tracks[1].audio, &side.getTrackRef(1).getMasterAudio());
    // Compares only how many processors each side of the check creates, not their types or
    // settings.
    EXPECT_EQ(view.createProcessors().size(), side.getEffects().createAudioProcessors().size());
    // The second track is compared with its own effects, not with those of the side.
    EXPECT_EQ(view.tracks[1].createProcessors().size(),
              side.getTrackRef(1).getEffects().createAudioProcessors().size());
}
