#include "ProjectSettingsTestSupport.h"

#include "Components/ProjectData/ProjectSettings/VxPitchControlSettings.h"

#include <gtest/gtest.h>

using namespace VX::Data;
using Quorvin::Test::defaultOf;
using Quorvin::Test::valueOf;
namespace ChangeOrigin = Ostrel::Typewrapper::ChangeOrigin;
namespace NotificationOptions = Ostrel::Typewrapper::NotificationOptions;
using VX::Util::Units::decibel_t;
using VX::Util::Units::millimeter_t;

namespace
{
class VxPitchControlSettingsTest : public Quorvin::Test::ProjectSettingsFixture
{
protected:
    VxPitchControlSettings m_pitch_control;
};

constexpr double pitchControlTolerance = 1e-12;
} // namespace

TEST_F(VxPitchControlSettingsTest, MinimumLandFollowsTheUnitsUnlessTheUserChoseIt)
{
    auto& minLand = m_pitch_control.m_min_land;
    EXPECT_EQ(valueOf(minLand), 0.01);
    EXPECT_EQ(minLand.getMaximum().value(), 0.12);

    m_display_units.switchTo(VxDisplayUnits::Imperial);
    // 0.0004 in x 25.4 = 0.01016 and, for the maximum, 0.005 in x 25.4 = 0.127.
    EXPECT_NEAR(valueOf(minLand), 0.01016, pitchControlTolerance);
    EXPECT_NEAR(defaultOf(minLand), 0.01016, pitchControlTolerance);
    EXPECT_NEAR(minLand.getMaximum().value(), 0.127, pitchControlTolerance);
    m_display_units.switchTo(VxDisplayUnits::Metric);
    EXPECT_EQ(valueOf(minLand), 0.01);

    // No longer the default, so from here on the switches move the range and leave the value.
    minLand.set(millimeter_t(0.05), NotificationOptions::SendNotification, ChangeOrigin::Setter);
    m_display_units.switchTo(VxDisplayUnits::Imperial);
    EXPECT_EQ(valueOf(minLand), 0.05);
    EXPECT_NEAR(minLand.getMaximum().value(), 0.127, pitchControlTolerance);
    m_display_units.switchTo(VxDisplayUnits::Metric);
    EXPECT_EQ(valueOf(minLand), 0.05);
    EXPECT_EQ(minLand.getMaximum().value(), 0.12);
}

TEST_F(VxPitchControlSettingsTest, ChangeOfUnitsOutsideTheProjectDataDomainIsIgnored)
{
    {
        // The inner block ends this action before the second one begins. While it is in force the
        // switch is sent but not acted on, so value and range stay metric.
        VxNotificationChangeInfo dialog(NotificationAction::LayoutSettingsDialog_General);
        m_display_units.switchTo(VxDisplayUnits::Imperial);
    }
    EXPECT_EQ(valueOf(m_pitch_control.m_min_land), 0.01);
    EXPECT_EQ(m_pitch_control.m_min_land.getMaximum().value(), 0.12);

    VxNotificationChangeInfo reading(NotificationAction::ProjectData_ReadApplicationSettings);
    // The units item already holds Imperial from the ignored switch; setting it again still
    // notifies, and this time the group follows.
    m_display_units.switchTo(VxDisplayUnits::Imperial);
    EXPECT_NEAR(valueOf(m_pitch_control.m_min_land), 0.01016, pitchControlTolerance)
        << "reading the application settings is of the project data domain";
}

TEST_F(VxPitchControlSettingsTest, DepthReductionAndOffsetsTakeOnlyTheirSteps)
{
    auto& reduction = m_pitch_control.m_min_depth_reduction;
    // 0.02 is refused though the smaller 0.015 is taken.
    EXPECT_FALSE(reduction.set(millimeter_t(0.02), NotificationOptions::None, ChangeOrigin::Setter));
    EXPECT_TRUE(reduction.set(millimeter_t(0.015), NotificationOptions::None, ChangeOrigin::Setter));
    for (auto* offset : {&m_pitch_control.m_vertical_offset, &m_pitch_control.m_lateral_offset})
    {
        // The steps are not symmetric about zero: -1.5 dB is one of the eight, +1.5 dB is not.
        EXPECT_EQ(offset->getPool().size(), 8u);
        EXPECT_FALSE(offset->set(decibel_t(1.5), NotificationOptions::None, ChangeOrigin::Setter));
        EXPECT_TRUE(offset->set(decibel_t(2.0), NotificationOptions::None, ChangeOrigin::Setter));
        EXPECT_TRUE(offset->set(decibel_t(-1.5), NotificationOptions::None, ChangeOrigin::Setter));
    }
}
