#include "ProjectSettingsTestSupport.h"

#include "Components/ProjectData/ProjectSettings/VxGrooveSettings.h"

#include <gmock/gmock.h>

#include <array>

using namespace VX::Data;
using Quorvin::Test::valueOf;
namespace ChangeOrigin = Ostrel::Typewrapper::ChangeOrigin;
namespace NotificationOptions = Ostrel::Typewrapper::NotificationOptions;
using testing::DoubleNear;
using testing::ElementsAre;
using VX::Util::Units::millimeter_t;

namespace
{
class VxGrooveSettingsTest : public Quorvin::Test::ProjectSettingsFixture
{
protected:
    // The order here is the order of the expected lists: basic, second and minimum width, then
    // lead-in, marker and lead-out pitch.
    std::array<double, 6> unitDependentValues() const
    {
        return {valueOf(m_groove.m_basic_width),   valueOf(m_groove.m_second_width),
                valueOf(m_groove.m_minimum_width), valueOf(m_groove.m_lead_in_pitch),
                valueOf(m_groove.m_marker_pitch),  valueOf(m_groove.m_lead_out_pitch)};
    }

    VxGrooveSettings m_groove;
};

constexpr double grooveTolerance = 1e-12;
} // namespace

TEST_F(VxGrooveSettingsTest, UntouchedWidthsAndPitchesFollowTheUnitsAndComeBackToTheMetricDefaults)
{
    // The second width starts at 0.075 although its metric default is 0.07, yet it counts as
    // untouched and follows the next switch.
    EXPECT_THAT(unitDependentValues(), ElementsAre(0.05, 0.075, 0.04, 1.2, 1.2, 6.4));

    m_display_units.switchTo(VxDisplayUnits::Imperial);
    // Widths are inches times 25.4, such as 0.00275 x 25.4 = 0.06985; pitches are lines per inch,
    // such as 25.4 / 16 = 1.5875 and 25.4 / 4 = 6.35.
    EXPECT_THAT(unitDependentValues(),
                ElementsAre(DoubleNear(0.0508, grooveTolerance), DoubleNear(0.06985, grooveTolerance),
                            DoubleNear(0.0381, grooveTolerance), DoubleNear(1.5875, grooveTolerance),
                            DoubleNear(1.5875, grooveTolerance), DoubleNear(6.35, grooveTolerance)));

    m_display_units.switchTo(VxDisplayUnits::Metric);
    EXPECT_THAT(unitDependentValues(), ElementsAre(0.05, 0.07, 0.04, 1.2, 1.2, 6.4))
        << "the second width comes back to the metric default, not to its initial 0.075";
}

TEST_F(VxGrooveSettingsTest, ValuesTheUserChoseKeepTheirNumberWhileTheRangeChanges)
{
    // Both values differ from the defaults and lie inside the metric and the imperial range, so
    // neither switch has cause to alter them.
    m_groove.m_basic_width.set(millimeter_t(0.06), NotificationOptions::SendNotification, ChangeOrigin::Setter);
    m_groove.m_second_width.set(millimeter_t(0.1), NotificationOptions::SendNotification, ChangeOrigin::Setter);

    m_display_units.switchTo(VxDisplayUnits::Imperial);
    EXPECT_EQ(valueOf(m_groove.m_basic_width), 0.06);
    // 0.0048 in x 25.4 = 0.12192, against 0.12 in metric.
    EXPECT_NEAR(m_groove.m_basic_width.getMaximum().value(), 0.12192, grooveTolerance);
    EXPECT_NEAR(valueOf(m_groove.m_minimum_width), 0.0381, grooveTolerance)
        << "the minimum width follows its own default whatever the second width holds";

    m_display_units.switchTo(VxDisplayUnits::Metric);
    EXPECT_EQ(valueOf(m_groove.m_basic_width), 0.06);
    EXPECT_EQ(valueOf(m_groove.m_second_width), 0.1);
    EXPECT_EQ(m_groove.m_basic_width.getMaximum().value(), 0.12);
    EXPECT_EQ(valueOf(m_groove.m_minimum_width), 0.04);
}

TEST_F(VxGrooveSettingsTest, MarkerTimeAndLeadInRevolutionsKeepTheirOwnLimits)
{
    using VX::Util::Units::revolution_t;
    using VX::Util::Units::second_t;

    auto& markerTime = m_groove.m_marker_time;
    EXPECT_FALSE(markerTime.set(second_t(1.0), NotificationOptions::None, ChangeOrigin::Setter));
    EXPECT_TRUE(markerTime.set(second_t(1.8), NotificationOptions::None, ChangeOrigin::Setter));
    auto& revolutions = m_groove.m_lead_in_revolutions;
    EXPECT_TRUE(revolutions.set(revolution_t(2.5), NotificationOptions::None, ChangeOrigin::Setter));
    EXPECT_TRUE(revolutions.set(revolution_t(4.5), NotificationOptions::None, ChangeOrigin::Setter));
    EXPECT_FALSE(revolutions.set(revolution_t(5.0), NotificationOptions::None, ChangeOrigin::Setter));

    // Seconds and revolutions have no imperial form, so the values accepted above must survive the
    // switch.
    m_display_units.switchTo(VxDisplayUnits::Imperial);
    EXPECT_EQ(valueOf(markerTime), 1.8);
    EXPECT_EQ(valueOf(revolutions), 4.5);
}
