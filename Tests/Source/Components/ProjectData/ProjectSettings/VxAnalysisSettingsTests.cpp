#include "ProjectSettingsTestSupport.h"

#include "Components/ProjectData/ProjectSettings/VxAnalysisSettings.h"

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
class VxAnalysisSettingsTest : public Quorvin::Test::ProjectSettingsFixture
{
protected:
    std::array<double, 3> thresholds() const
    {
        return {valueOf(m_analysis.m_groove_width_warning_threshold),
                valueOf(m_analysis.m_groove_depth_warning_threshold),
                valueOf(m_analysis.m_land_width_warning_threshold)};
    }

    // Minimum and maximum of width, depth and land in turn, so an expected list reads as three
    // pairs.
    std::array<double, 6> thresholdRanges() const
    {
        const auto& width = m_analysis.m_groove_width_warning_threshold;
        const auto& depth = m_analysis.m_groove_depth_warning_threshold;
        const auto& land = m_analysis.m_land_width_warning_threshold;
        return {width.getMinimum().value(), width.getMaximum().value(), depth.getMinimum().value(),
                depth.getMaximum().value(), land.getMinimum().value(),  land.getMaximum().value()};
    }

    VxAnalysisSettings m_analysis;
};

// Imperial figures come from a conversion and may differ from the literal in the last bits; the
// metric ones are compared exactly.
constexpr double analysisTolerance = 1e-12;
} // namespace

TEST_F(VxAnalysisSettingsTest, UntouchedThresholdsFollowTheUnitsAndAChosenOneStays)
{
    // Moves the depth off its default, which is what makes it count as chosen when the units
    // change.
    m_analysis.m_groove_depth_warning_threshold.set(millimeter_t(0.1), NotificationOptions::SendNotification,
                                                    ChangeOrigin::Setter);

    m_display_units.switchTo(VxDisplayUnits::Imperial);
    // Width 0.001 in x 25.4 = 0.0254 and land 0.0004 in x 25.4 = 0.01016, while the chosen depth
    // of 0.1 stays.
    EXPECT_THAT(thresholds(), ElementsAre(DoubleNear(0.0254, analysisTolerance), 0.1,
                                          DoubleNear(0.01016, analysisTolerance)));
    EXPECT_THAT(thresholdRanges(),
                ElementsAre(0.0, DoubleNear(0.0508, analysisTolerance), DoubleNear(0.0508, analysisTolerance),
                            DoubleNear(0.2032, analysisTolerance), 0.0, DoubleNear(0.1016, analysisTolerance)));
    // The default of a chosen item still moves, here to 0.0025 in; otherwise a later comparison of
    // value and default would use the wrong units.
    EXPECT_NEAR(m_analysis.m_groove_depth_warning_threshold.getDefaultValue().value(), 0.0635, analysisTolerance);

    m_display_units.switchTo(VxDisplayUnits::Metric);
    EXPECT_THAT(thresholds(), ElementsAre(0.025, 0.1, 0.01));
    EXPECT_THAT(thresholdRanges(), ElementsAre(0.0, 0.05, 0.05, 0.2, 0.0, 0.1));
    // A velocity is no length, so two switches leave it alone.
    EXPECT_EQ(valueOf(m_analysis.m_stylus_velocity_warning_threshold), 10.0);
}

TEST_F(VxAnalysisSettingsTest, ListOptionsComeFirstAndTheVelocityThresholdKeepsItsRange)
{
    EXPECT_EQ(m_analysis.m_issue_sorting.get(), VxIssueSorting::Timestamp);
    EXPECT_THAT(m_analysis.m_issue_level_filter.getPool(),
                ElementsAre(VxIssueFilter::WarningsAndErrors, VxIssueFilter::ErrorsOnly, VxIssueFilter::WarningsOnly));
    for (auto filter : {VxIssueFilter::ErrorsOnly, VxIssueFilter::WarningsOnly, VxIssueFilter::WarningsAndErrors})
        EXPECT_TRUE(m_analysis.m_issue_level_filter.set(filter, NotificationOptions::None, ChangeOrigin::Setter));

    using VX::Util::Units::centimeters_per_second_t;
    auto& velocity = m_analysis.m_stylus_velocity_warning_threshold;
    // A refused value is reported by a false return. The upper limit itself, 30.0, is accepted.
    EXPECT_FALSE(velocity.set(centimeters_per_second_t(4.9), NotificationOptions::None, ChangeOrigin::Setter));
    EXPECT_FALSE(velocity.set(centimeters_per_second_t(30.1), NotificationOptions::None, ChangeOrigin::Setter));
    EXPECT_TRUE(velocity.set(centimeters_per_second_t(30.0), NotificationOptions::None, ChangeOrigin::Setter));
}
