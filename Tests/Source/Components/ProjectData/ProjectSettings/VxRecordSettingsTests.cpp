/*
 * Exercises the link between the chosen record size, the display units and the four diameters of a
 * record, compared in millimeters. A size chosen in the settings dialog fills in the diameters,
 * and a unit switch changes the allowed ranges and reapplies a standard size. A layout set outside
 * the dialog leaves the diameters alone, so loaded settings keep what was stored. The helpers
 * return diameters and limits as arrays in a fixed order, from lead-in start to lock-out, so one
 * matcher covers a whole state.
 */
#include "ProjectSettingsTestSupport.h"

#include "Components/ProjectData/ProjectSettings/VxLayoutSettings.h"
#include "Components/ProjectData/ProjectSettings/VxRecordSettings.h"

#include <gmock/gmock.h>

#include <array>

using namespace VX::Data;
using Quorvin::Test::valueOf;
namespace ChangeOrigin = Ostrel::Typewrapper::ChangeOrigin;
namespace NotificationOptions = Ostrel::Typewrapper::NotificationOptions;
using testing::DoubleNear;
using testing::ElementsAre;

namespace
{
class VxRecordSettingsTest : public Quorvin::Test::ProjectSettingsFixture
{
protected:
    // The change info stays in scope until the set has returned, so the layout changes while the
    // dialog action is in force. The loading test makes the same kind of set without it and sees
    // no diameters filled in.
    void chooseLayoutInDialog(VxRecordLayout layout)
    {
        VxNotificationChangeInfo dialog(NotificationAction::LayoutSettingsDialog_General);
        m_record.m_record_layout.set(layout, NotificationOptions::SendNotification, ChangeOrigin::Setter);
    }

    std::array<double, 4> diameters() const
    {
        return {valueOf(m_record.m_lead_in_start_diameter), valueOf(m_record.m_lead_in_end_diameter),
                valueOf(m_record.m_audio_end_diameter), valueOf(m_record.m_lock_out_diameter)};
    }

    // Holds a minimum and maximum pair for each diameter, in the order of diameters(). The limits
    // depend on the display units, so a test reads them again after a switch.
    std::array<double, 8> ranges() const
    {
        return {m_record.m_lead_in_start_diameter.getMinimum().value(),
                m_record.m_lead_in_start_diameter.getMaximum().value(),
                m_record.m_lead_in_end_diameter.getMinimum().value(),
                m_record.m_lead_in_end_diameter.getMaximum().value(),
                m_record.m_audio_end_diameter.getMinimum().value(),
                m_record.m_audio_end_diameter.getMaximum().value(),
                m_record.m_lock_out_diameter.getMinimum().value(),
                m_record.m_lock_out_diameter.getMaximum().value()};
    }

    VxRecordSettings m_record;
};

// The imperial expectations are inches times 25.4, such as 11.719 * 25.4 = 297.6626, and that
// product need not be exact in a double.
constexpr double recordTolerance = 1e-9;
} // namespace

TEST_F(VxRecordSettingsTest, StartsAsAMetricTwelveInchRecordAtThirtyThree)
{
    EXPECT_EQ(m_record.m_record_layout.get(), VxRecordLayout::TwelveInch);
    EXPECT_EQ(m_record.m_playback_speed.get(), VxPlaybackSpeed::ThirtyThree);
    EXPECT_THAT(diameters(), ElementsAre(297.6, 292.1, 120.6, 106.4));
    EXPECT_THAT(ranges(), ElementsAre(150, 310, 150, 310, 80, 140, 70, 120));
    EXPECT_TRUE(m_record.isMetric());
    EXPECT_THAT(m_record.m_record_layout.getPool(), ElementsAre(VxRecordLayout::SevenInch, VxRecordLayout::TenInch,
                                                                VxRecordLayout::TwelveInch, VxRecordLayout::Custom));
    // Custom belongs to the layouts a user can pick but not to the speeds: the item refuses it and
    // reports that by returning false.
    EXPECT_FALSE(m_record.m_playback_speed.set(VxPlaybackSpeed::Custom, NotificationOptions::None,
                                               ChangeOrigin::Setter));
}

TEST_F(VxRecordSettingsTest, ChoosingAStandardSizeInTheDialogFillsInItsDiametersInTheCurrentUnits)
{
    // The listener has to exist before the choice, since it counts what the choice sends: one
    // record for the layout, none for the four diameters.
    Quorvin::Test::RecordingClient listener;
    chooseLayoutInDialog(VxRecordLayout::SevenInch);
    EXPECT_THAT(diameters(), ElementsAre(172.2, 168.3, 108, 97.4));
    EXPECT_EQ(listener.records().size(), 1u) << "the diameters' own notifications reach no client";

    m_display_units.switchTo(VxDisplayUnits::Imperial);
    chooseLayoutInDialog(VxRecordLayout::TwelveInch);
    EXPECT_THAT(diameters(), ElementsAre(DoubleNear(297.6626, recordTolerance), DoubleNear(292.1, recordTolerance),
                                         DoubleNear(120.65, recordTolerance), DoubleNear(106.3498, recordTolerance)));
}

TEST_F(VxRecordSettingsTest, DisplayUnitSwitchReappliesTheStandardSizeButLeavesCustomDiameters)
{
    chooseLayoutInDialog(VxRecordLayout::TenInch);
    // This departs from the ten-inch size without changing the layout. The switch below reapplies
    // the size, so 250 gives way to 246.8626, which is 9.719 inches.
    m_record.m_lead_in_start_diameter.set(VX::Util::Units::millimeter_t(250.0), NotificationOptions::None,
                                          ChangeOrigin::Setter);
    m_display_units.switchTo(VxDisplayUnits::Imperial);
    EXPECT_FALSE(m_record.isMetric());
    EXPECT_THAT(diameters(), ElementsAre(DoubleNear(246.8626, recordTolerance), DoubleNear(241.3, recordTolerance),
                                         DoubleNear(120.65, recordTolerance), DoubleNear(106.3498, recordTolerance)));
    EXPECT_THAT(ranges(), ElementsAre(DoubleNear(152.4, recordTolerance), DoubleNear(317.5, recordTolerance),
                                      DoubleNear(152.4, recordTolerance), DoubleNear(317.5, recordTolerance),
                                      DoubleNear(88.9, recordTolerance), DoubleNear(139.7, recordTolerance),
                                      DoubleNear(76.2, recordTolerance), DoubleNear(127, recordTolerance)));

    chooseLayoutInDialog(VxRecordLayout::Custom);
    // 125 fits the imperial lock-out range, which ends at 127, but not the metric one, which ends
    // at 120. Going back to metric narrows the range without clamping the value.
    m_record.m_lock_out_diameter.set(VX::Util::Units::millimeter_t(125.0), NotificationOptions::None,
                                     ChangeOrigin::Setter);
    const auto customDiameters = diameters();
    m_display_units.switchTo(VxDisplayUnits::Metric);
    EXPECT_EQ(diameters(), customDiameters) << "a lock-out of 125 stays outside the metric range";
    EXPECT_THAT(ranges(), ElementsAre(150, 310, 150, 310, 80, 140, 70, 120));
}

TEST_F(VxRecordSettingsTest, LoadingAStandardLayoutKeepsItsStoredDiameters)
{
    VxRecordSettings stored;
    // Set without a notification, the layout fills in nothing: the three diameters not set below
    // keep their twelve-inch defaults, which is why 292.1, 120.6 and 106.4 are expected at the
    // end.
    stored.m_record_layout.set(VxRecordLayout::TenInch, NotificationOptions::None, ChangeOrigin::Setter);
    stored.m_lead_in_start_diameter.set(VX::Util::Units::millimeter_t(250.0), NotificationOptions::None,
                                        ChangeOrigin::Setter);

    m_record.assign(stored);
    m_record.m_record_layout.set(VxRecordLayout::TenInch, NotificationOptions::SendNotification,
                                 ChangeOrigin::Setter);

    EXPECT_THAT(diameters(), ElementsAre(250.0, 292.1, 120.6, 106.4));
}

TEST_F(VxRecordSettingsTest, RevolutionDurationFollowsThePlaybackSpeed)
{
    // One revolution lasts 60 seconds divided by the speed: 60 / 33 1/3 = 1.8, and 60 / 45 = 4/3.
    VxLayoutSettings layout;
    EXPECT_DOUBLE_EQ(layout.getRevolutionDuration().value(), 1.8);
    layout.m_record.m_playback_speed.set(VxPlaybackSpeed::FourtyFive, NotificationOptions::None,
                                         ChangeOrigin::Setter);
    EXPECT_DOUBLE_EQ(layout.getRevolutionDuration().value(), 4.0 / 3.0);
}
