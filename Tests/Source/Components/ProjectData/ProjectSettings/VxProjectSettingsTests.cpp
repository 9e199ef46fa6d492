#include "DisplayUnitLimits.h"
#include "ProjectSettingsTestSupport.h"

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData_Item.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace VX::Data;
using Quorvin::Test::RecordingClient;
using Quorvin::Test::SettingsHashRecipe;
using Quorvin::Test::valueOf;
namespace ChangeOrigin = Ostrel::Typewrapper::ChangeOrigin;
namespace NotificationOptions = Ostrel::Typewrapper::NotificationOptions;
using testing::ElementsAre;
using testing::Pair;
using VX::Util::Units::centimeters_per_second_t;
using VX::Util::Units::decibel_t;
using VX::Util::Units::millimeter_t;
using VX::Util::Units::revolution_t;
using VX::Util::Units::second_t;

namespace
{
using VxProjectSettingsTest = Quorvin::Test::ProjectSettingsFixture;

// Without a notification the groups' own rules do not run, so a set under this option changes the
// one item and nothing that depends on it.
constexpr auto silently = NotificationOptions::None;
constexpr auto bySetter = ChangeOrigin::Setter;

// Enumerators go in as their numeric values. The order of the folds is part of the result, so
// swapping two lines gives another hash.
std::uint64_t latheRecipe(int model, int computer, double sensitivity, int calibration, double peakVelocity)
{
    return SettingsHashRecipe()
        .foldInt(model)
        .foldInt(computer)
        .foldDouble(sensitivity)
        .foldInt(calibration)
        .foldDouble(peakVelocity)
        .value();
}

// Holds for an untouched group in metric units; after a switch to imperial the 0.01 of the minimum
// land would be 0.01016.
std::uint64_t defaultPitchControlRecipe()
{
    return SettingsHashRecipe()
        .foldInt(1)
        .foldDouble(0.01)
        .foldDouble(0.0)
        .foldDouble(0.0)
        .foldDouble(0.0)
        .foldInt(1)
        .foldInt(0)
        .foldInt(0)
        .value();
}

// The diameters are in millimetres and run from the outer edge inwards.
std::uint64_t recordRecipe(int layout, int speed, double leadInStart, double leadInEnd, double audioEnd,
                           double lockOut)
{
    return SettingsHashRecipe()
        .foldInt(layout)
        .foldInt(speed)
        .foldDouble(leadInStart)
        .foldDouble(leadInEnd)
        .foldDouble(audioEnd)
        .foldDouble(lockOut)
        .value();
}

// Only the two values the tests vary are parameters; the rest are the initial metric figures,
// among them the second width's 0.075 and not its default 0.07. The flags are folded as 0 or 1.
// The lead-in revolutions are left out, as they do not count towards the hash.
std::uint64_t grooveRecipe(double basicWidth, bool safetyGroove)
{
    return SettingsHashRecipe()
        .foldDouble(basicWidth)
        .foldDouble(0.075)
        .foldDouble(0.04)
        .foldInt(safetyGroove)
        .foldDouble(1.2)
        .foldInt(1)
        .foldDouble(1.2)
        .foldDouble(0.9)
        .foldInt(1)
        .foldDouble(6.4)
        .foldInt(1)
        .value();
}

// The width and depth thresholds and the velocity stay at their initial 0.025, 0.075 and 10.0.
std::uint64_t analysisRecipe(int sorting, int filter, double landWidth)
{
    return SettingsHashRecipe()
        .foldInt(sorting)
        .foldInt(filter)
        .foldDouble(0.025)
        .foldDouble(0.075)
        .foldDouble(landWidth)
        .foldDouble(10.0)
        .value();
}

std::uint64_t previewRecipe(int stylus, int cartridge)
{
    return SettingsHashRecipe().foldInt(stylus).foldInt(cartridge).value();
}
} // namespace

TEST_F(VxProjectSettingsTest, ConstructionRecordsTheTreeOfItemGroups)
{
    // Building the object is what fills the dispatcher's group tree that the lambdas below read.
    VxProjectSettings settings;

    // Lists the direct children only, in the order they were recorded; deeper groups need a call
    // of their own.
    const auto childGroups = [this](ItemGroupId groupId) {
        std::vector<ItemGroupId> children;
        for (const auto& child : m_handler->getGroupNode(groupId)->getChildren())
            children.push_back(child->getItemIdGroup()->getGroupId());
        return children;
    };
    const auto ownItems = [this](ItemGroupId groupId) {
        return m_handler->getGroupNode(groupId)->getItemIdGroup()->getItemIds();
    };
    EXPECT_THAT(childGroups(ItemGroupId::ProjectSettings),
                ElementsAre(ItemGroupId::LayoutSettings, ItemGroupId::ProjectAnalysisSettings,
                            ItemGroupId::ProjectPreviewSettings, ItemGroupId::ProjectDebugSettings));
    EXPECT_THAT(childGroups(ItemGroupId::LayoutSettings),
                ElementsAre(ItemGroupId::ProjectLatheSettings, ItemGroupId::ProjectPitchControlSettings,
                            ItemGroupId::ProjectRecordSettings, ItemGroupId::ProjectGrooveSettings));
    EXPECT_THAT(ownItems(ItemGroupId::ProjectAnalysisSettings),
                ElementsAre(ItemId::IssueSorting, ItemId::IssueLevelFilter, ItemId::GrooveWidthWarningThreshold,
                            ItemId::GrooveDepthWarningThreshold, ItemId::LandWidthWarningThreshold,
                            ItemId::StylusVelocityWarningThreshold));
    EXPECT_THAT(ownItems(ItemGroupId::ProjectDebugSettings),
                ElementsAre(ItemId::DebugBypassTracing, ItemId::DebugBypassPreProcessing,
                            ItemId::DebugWriteConcentricGroove, ItemId::DebugWriteGrooveFragment,
                            ItemId::DebugGrooveStartDiameter, ItemId::DebugGroovePitch, ItemId::DebugGrooveCount,
                            ItemId::DebugEquidistantGroove));
    // The lookup also descends into nested groups. The preview stylus sits beside the layout
    // settings and not below them, so it is not found from there.
    EXPECT_TRUE(m_handler->isItemInHierachy(ItemGroupId::ProjectSettings, ItemId::LeadOutSecondWidth));
    EXPECT_FALSE(m_handler->isItemInHierachy(ItemGroupId::LayoutSettings, ItemId::PreviewStylus));
    // A group left open here would mean that the begin and end marks of some settings class do not
    // pair up.
    EXPECT_FALSE(m_handler->isGroupOpen());
}

TEST_F(VxProjectSettingsTest, HashesFoldTheItemValuesInDeclarationOrder)
{
    VxProjectSettings settings;
    const auto& layout = settings.m_layout;

    // Reference values for an untouched tree; most enumerations start at 0, the preview stylus at
    // 1.
    EXPECT_EQ(layout.m_lathe.getHash(), latheRecipe(0, 0, 0.0, 0, 8.0));
    EXPECT_EQ(layout.m_pitch_control.getHash(), defaultPitchControlRecipe());
    EXPECT_EQ(layout.m_record.getHash(), recordRecipe(0, 0, 297.6, 292.1, 120.6, 106.4));
    EXPECT_EQ(layout.m_groove.getHash(), grooveRecipe(0.05, true));
    EXPECT_EQ(settings.m_analysis.getHash(), analysisRecipe(0, 0, 0.01));
    EXPECT_EQ(settings.m_preview.getHash(), previewRecipe(1, 0));

    auto& lathe = settings.m_layout.m_lathe;
    // Silent sets keep the items independent of each other: neither the model nor the calibration
    // may fill in another item, since each value is checked by its own place in the recipe.
    lathe.m_lathe_model.set(VxLatheModel::VMS70, silently, bySetter);
    lathe.m_pitch_computer.set(VxPitchComputer::Pitch18, silently, bySetter);
    lathe.m_input_sensitivity.set(decibel_t(-36.0), silently, bySetter);
    lathe.m_velocity_calibration.set(VxVelocityCalibration::NAB, silently, bySetter);
    lathe.m_peak_velocity.set(centimeters_per_second_t(5.0), silently, bySetter);
    auto& record = settings.m_layout.m_record;
    // Set silently, the layout does not fill in the seven-inch diameters. That is why the recipe
    // below still has 292.1, 120.6 and 106.4 beside the 172.2 set by hand.
    record.m_record_layout.set(VxRecordLayout::SevenInch, silently, bySetter);
    record.m_playback_speed.set(VxPlaybackSpeed::FourtyFive, silently, bySetter);
    record.m_lead_in_start_diameter.set(millimeter_t(172.2), silently, bySetter);
    settings.m_layout.m_groove.m_basic_width.set(millimeter_t(0.06), silently, bySetter);
    settings.m_layout.m_groove.m_safety_groove.set(false, silently, bySetter);
    settings.m_analysis.m_issue_sorting.set(VxIssueSorting::Relevance, silently, bySetter);
    settings.m_analysis.m_issue_level_filter.set(VxIssueFilter::ErrorsOnly, silently, bySetter);
    settings.m_analysis.m_land_width_warning_threshold.set(millimeter_t(0.1), silently, bySetter);
    settings.m_preview.m_preview_stylus.set(VxPreviewStylus::SuperFine, silently, bySetter);
    settings.m_preview.m_preview_cartridge.set(VxPreviewCartridge::StrainGauge, silently, bySetter);

    // The numbers are those of the enumerators set above, for instance 1 for VMS70, 2 for
    // SevenInch and 3 for StrainGauge. ErrorsOnly is 2 although it comes second in the filter's
    // pool, so the hash uses the enumerator and not the pool position.
    const auto latheHash = latheRecipe(1, 1, -36.0, 1, 5.0);
    const auto recordHash = recordRecipe(2, 1, 172.2, 292.1, 120.6, 106.4);
    const auto grooveHash = grooveRecipe(0.06, false);
    const auto analysisHash = analysisRecipe(1, 2, 0.1);
    const auto previewHash = previewRecipe(2, 3);
    EXPECT_EQ(lathe.getHash(), latheHash);
    EXPECT_EQ(record.getHash(), recordHash);
    EXPECT_EQ(settings.m_layout.m_groove.getHash(), grooveHash);
    EXPECT_EQ(settings.m_analysis.getHash(), analysisHash);
    EXPECT_EQ(settings.m_preview.getHash(), previewHash);

    // A parent folds the finished hashes of its children, not their items one by one. The pitch
    // control group was not touched and enters with its default hash.
    const auto layoutHash = SettingsHashRecipe()
                                .fold(latheHash)
                                .fold(defaultPitchControlRecipe())
                                .fold(recordHash)
                                .fold(grooveHash)
                                .value();
    EXPECT_EQ(settings.m_layout.getHash(), layoutHash);
    EXPECT_EQ(settings.getHash(), SettingsHashRecipe().fold(layoutHash).fold(analysisHash).fold(previewHash).value());
}

TEST_F(VxProjectSettingsTest, HashIgnoresTheDebugSettingsTheLeadInRevolutionsAndTheSignOfZero)
{
    VxProjectSettings settings;
    const auto defaultHash = settings.getHash();

    // Debug values and the lead-in revolutions may change freely without making the project look
    // different to a reader of the hash.
    settings.m_debug.m_debug_groove_count.set(50, silently, bySetter);
    settings.m_debug.m_debug_bypass_tracing.set(true, silently, bySetter);
    settings.m_layout.m_groove.m_lead_in_revolutions.set(revolution_t(4.5), silently, bySetter);
    // Negative zero has other bits than 0.0 but compares equal to it, so it must be folded as
    // zero; hashing the raw bits would change the result.
    settings.m_layout.m_lathe.m_input_sensitivity.set(decibel_t(-0.0), silently, bySetter);
    EXPECT_EQ(settings.getHash(), defaultHash);

    // The counter-check: an item of the same groove group that does count, so the equality above
    // is not due to a hash that never changes.
    settings.m_layout.m_groove.m_marker_time.set(second_t(1.8), silently, bySetter);
    EXPECT_NE(settings.getHash(), defaultHash);
}

TEST_F(VxProjectSettingsTest, ImperialFiguresAreWholeInchesAndLinesPerInch)
{
    // The references stay good across the switch because the items are changed in place.
    VxProjectSettings settings;
    auto& record = settings.m_layout.m_record;
    const auto& groove = settings.m_layout.m_groove;
    const auto& analysis = settings.m_analysis;
    m_display_units.switchTo(VxDisplayUnits::Imperial);

    // Collected first and compared in one loop at the end, so a failure names its figure and the
    // others are still checked.
    struct Figure
    {
        std::string name;
        double millimeters;
        double expected;
    };
    const auto inches = [](double count) { return count * 25.4; };
    // Turns a line count into the distance between lines: 16 lines per inch give 25.4 / 16 =
    // 1.5875 mm. More lines mean a smaller pitch, so the larger count belongs to the minimum.
    const auto linesPerInch = [](double lines) { return 25.4 / lines; };
    std::vector<Figure> figures;
    const auto addRange = [&figures, &inches](const std::string& name, const auto& item, double minimumInches,
                                              double maximumInches) {
        figures.push_back({name + " minimum", item.getMinimum().value(), inches(minimumInches)});
        figures.push_back({name + " maximum", item.getMaximum().value(), inches(maximumInches)});
    };

    // Inches in the order lead-in start, lead-in end, audio end, lock-out. The first one is 11.719
    // x 25.4 = 297.6626 mm, close to the metric 297.6 but not equal to it.
    const std::vector<std::pair<VxRecordLayout, std::vector<double>>> standardSizes{
        {VxRecordLayout::TwelveInch, {11.719, 11.5, 4.75, 4.187}},
        {VxRecordLayout::TenInch, {9.719, 9.5, 4.75, 4.187}},
        {VxRecordLayout::SevenInch, {6.781, 6.625, 4.25, 3.875}}};
    for (const auto& [layout, diameters] : standardSizes)
    {
        // The record group fills in the diameters of a chosen size only for an edit in the dialog,
        // so the action must be in force when the layout is set. The values are copied into the
        // list within the same pass, before the next size overwrites them.
        VxNotificationChangeInfo dialog(NotificationAction::LayoutSettingsDialog_General);
        record.m_record_layout.set(layout, NotificationOptions::SendNotification, bySetter);
        const std::string size(getEnumValueName(layout));
        figures.push_back({size + " lead-in start", valueOf(record.m_lead_in_start_diameter), inches(diameters[0])});
        figures.push_back({size + " lead-in end", valueOf(record.m_lead_in_end_diameter), inches(diameters[1])});
        figures.push_back({size + " audio end", valueOf(record.m_audio_end_diameter), inches(diameters[2])});
        figures.push_back({size + " lock-out", valueOf(record.m_lock_out_diameter), inches(diameters[3])});
    }
    addRange("lead-in start", record.m_lead_in_start_diameter, 6.0, 12.5);
    addRange("lead-in end", record.m_lead_in_end_diameter, 6.0, 12.5);
    addRange("audio end", record.m_audio_end_diameter, 3.5, 5.5);
    addRange("lock-out", record.m_lock_out_diameter, 3.0, 5.0);

    // Both widths share one range, 0.02032 to 0.12192 mm.
    for (const auto* width : {&groove.m_basic_width, &groove.m_second_width})
        addRange("width", *width, 0.0008, 0.0048);
    figures.push_back({"basic width", valueOf(groove.m_basic_width), inches(0.002)});
    figures.push_back({"second width", valueOf(groove.m_second_width), inches(0.00275)});
    addRange("minimum width", groove.m_minimum_width, 0.0012, 0.0024);
    figures.push_back({"minimum width", valueOf(groove.m_minimum_width), inches(0.0015)});
    for (const auto* pitch : {&groove.m_lead_in_pitch, &groove.m_marker_pitch})
    {
        // 18 lines give about 1.411 mm and 14 lines about 1.814 mm.
        figures.push_back({"pitch minimum", pitch->getMinimum().value(), linesPerInch(18)});
        figures.push_back({"pitch maximum", pitch->getMaximum().value(), linesPerInch(14)});
        figures.push_back({"pitch", valueOf(*pitch), linesPerInch(16)});
    }
    figures.push_back({"lead-out pitch minimum", groove.m_lead_out_pitch.getMinimum().value(), linesPerInch(6)});
    figures.push_back({"lead-out pitch maximum", groove.m_lead_out_pitch.getMaximum().value(), linesPerInch(2)});
    figures.push_back({"lead-out pitch", valueOf(groove.m_lead_out_pitch), linesPerInch(4)});

    addRange("minimum land", settings.m_layout.m_pitch_control.m_min_land, 0.0, 0.005);
    figures.push_back({"minimum land", valueOf(settings.m_layout.m_pitch_control.m_min_land), inches(0.0004)});

    addRange("groove width threshold", analysis.m_groove_width_warning_threshold, 0.0, 0.002);
    figures.push_back({"groove width threshold", valueOf(analysis.m_groove_width_warning_threshold), inches(0.001)});
    addRange("groove depth threshold", analysis.m_groove_depth_warning_threshold, 0.002, 0.008);
    figures.push_back({"groove depth threshold", valueOf(analysis.m_groove_depth_warning_threshold), inches(0.0025)});
    addRange("land width threshold", analysis.m_land_width_warning_threshold, 0.0, 0.004);
    figures.push_back({"land width threshold", valueOf(analysis.m_land_width_warning_threshold), inches(0.0004)});

    for (const auto& figure : figures)
        EXPECT_NEAR(figure.millimeters, figure.expected, 1e-9) << figure.name;
}

TEST_F(VxProjectSettingsTest, ACopyKeepsValuesAndRangesButIgnoresAChangeOfDisplayUnits)
{
    VxProjectSettings original;
    original.m_layout.m_groove.m_basic_width.set(millimeter_t(0.06), silently, bySetter);
    // Taken while the units are metric; it is this state that the copy has to keep.
    const VxProjectSettings copy(original);
    EXPECT_EQ(copy.getHash(), original.getHash());

    // Both objects are alive at this point, but only the original reacts.
    m_display_units.switchTo(VxDisplayUnits::Imperial);

    // This width still held its initial 0.075 and moves to 0.00275 in.
    EXPECT_NEAR(valueOf(original.m_layout.m_groove.m_second_width), 0.06985, 1e-12);
    EXPECT_NEAR(valueOf(original.m_analysis.m_land_width_warning_threshold), 0.01016, 1e-12);
    EXPECT_FALSE(original.m_layout.m_record.isMetric());

    // Value, range and the metric flag are checked separately, since a copy that followed the
    // units in just one of them would mix two systems.
    EXPECT_EQ(valueOf(copy.m_layout.m_groove.m_basic_width), 0.06);
    EXPECT_EQ(valueOf(copy.m_layout.m_groove.m_second_width), 0.075);
    EXPECT_EQ(copy.m_layout.m_groove.m_second_width.getMaximum().value(), 0.12);
    EXPECT_EQ(valueOf(copy.m_analysis.m_land_width_warning_threshold), 0.01);
    EXPECT_EQ(valueOf(copy.m_layout.m_pitch_control.m_min_land), 0.01);
    EXPECT_TRUE(copy.m_layout.m_record.isMetric());
    EXPECT_EQ(valueOf(copy.m_layout.m_record.m_lead_in_start_diameter), 297.6);
}

// A switch of the display units moves the lengths that still hold their default and a standard record's
// diameters: the cut differs, so the hash does, in every group that holds such a value and in none other; a
// switch back restores them and the hash.
TEST_F(VxProjectSettingsTest, ASwitchOfTheUnitsThatMovesValuesChangesTheHash)
{
    VxProjectSettings following;
    // Replaces the initial 0.075 by the metric default. A switch there and back ends at 0.07, so
    // with 0.075 the final comparison of the hashes would fail.
    following.m_layout.m_groove.m_second_width.set(millimeter_t(0.07), silently, bySetter);
    // A copy does not follow the units and so serves as the metric snapshot to compare with.
    const VxProjectSettings kept(following);

    m_display_units.switchTo(VxDisplayUnits::Imperial);
    EXPECT_NE(following.getHash(), kept.getHash());
    EXPECT_NE(following.m_layout.m_pitch_control.getHash(), kept.m_layout.m_pitch_control.getHash());
    EXPECT_NE(following.m_layout.m_record.getHash(), kept.m_layout.m_record.getHash());
    EXPECT_NE(following.m_layout.m_groove.getHash(), kept.m_layout.m_groove.getHash());
    EXPECT_NE(following.m_analysis.getHash(), kept.m_analysis.getHash());
    // Lathe and preview hold no lengths that depend on the units, so their hashes must not move.
    EXPECT_EQ(following.m_layout.m_lathe.getHash(), kept.m_layout.m_lathe.getHash());
    EXPECT_EQ(following.m_preview.getHash(), kept.m_preview.getHash());

    m_display_units.switchTo(VxDisplayUnits::Metric);
    EXPECT_EQ(following.getHash(), kept.getHash());
}

TEST_F(VxProjectSettingsTest, AdoptingTheDisplayUnitsAfterAMetricTreeWasAssignedTakesTheirLimitsAndKeepsTheValues)
{
    VxProjectSettings project;
    // Puts the project on imperial limits; the assignment below then overwrites them with metric
    // ones.
    m_display_units.switchTo(VxDisplayUnits::Imperial);
    ASSERT_THAT(Quorvin::Test::itemsWithoutImperialLimits(project), ElementsAre());

    // A tree as a loaded document, a new project or a preset brings it: built in metric figures.
    VxProjectSettings metric;
    // Silent sets store these figures as a file would hold them, without the unit or dialog rules
    // running. The object starts with metric figures even though the units are imperial at this
    // point.
    metric.m_layout.m_groove.m_basic_width.set(millimeter_t(0.06), silently, bySetter);
    metric.m_layout.m_record.m_record_layout.set(VxRecordLayout::TenInch, silently, bySetter);
    // The imperial figure for this size would be 9.719 x 25.4 = 246.8626, so the stored 246.8
    // shows below whether adopting recomputed it.
    metric.m_layout.m_record.m_lead_in_start_diameter.set(millimeter_t(246.8), silently, bySetter);
    project.assign(metric, SettingsChangeOrigin::Unknown);
    EXPECT_TRUE(project.m_layout.m_record.isMetric()) << "assignment takes the source's limits";

    // Takes over ranges and defaults of the current units and leaves the values alone, unlike a
    // switch, which also moves untouched values. It has to come after assign(), which brings the
    // source's limits along.
    project.adoptCurrentDisplayUnits();

    EXPECT_THAT(Quorvin::Test::itemsWithoutImperialLimits(project), ElementsAre());
    EXPECT_EQ(project.getHash(), metric.getHash()) << "no value changes";
    EXPECT_EQ(valueOf(project.m_layout.m_groove.m_second_width), 0.075);
    EXPECT_EQ(valueOf(project.m_layout.m_record.m_lead_in_start_diameter), 246.8)
        << "a stored standard layout keeps its diameters";

    // Choosing a size now fills in the imperial figures, and a switch compares against the imperial defaults.
    {
        VxNotificationChangeInfo dialog(NotificationAction::LayoutSettingsDialog_General);
        project.m_layout.m_record.m_record_layout.set(VxRecordLayout::SevenInch,
                                                      NotificationOptions::SendNotification, bySetter);
    }
    // 6.781 in x 25.4 = 172.2374; the metric figure would have been a different one.
    EXPECT_NEAR(valueOf(project.m_layout.m_record.m_lead_in_start_diameter), 172.2374, 1e-9);
    // Exactly the imperial default of 0.0004 in, so the switch takes it for untouched and moves it
    // to the metric 0.01. Had the defaults stayed metric, it would have been kept as a chosen
    // value.
    project.m_analysis.m_land_width_warning_threshold.set(millimeter_t(0.01016), silently, bySetter);
    m_display_units.switchTo(VxDisplayUnits::Metric);
    EXPECT_EQ(valueOf(project.m_analysis.m_land_width_warning_threshold), 0.01);
    EXPECT_EQ(valueOf(project.m_layout.m_groove.m_basic_width), 0.06);

    // Adopting works in this direction too: with metric units in force the limits are metric
    // again, so the helper lists items such as the basic width.
    project.adoptCurrentDisplayUnits();
    EXPECT_THAT(Quorvin::Test::itemsWithoutImperialLimits(project), testing::Contains("BasicWidth"));
    EXPECT_TRUE(project.m_layout.m_record.isMetric());
}

TEST_F(VxProjectSettingsTest, DebugSettingsStartOffAndLimitTheGrooveCount)
{
    VxDebugSettings debug;
    for (const auto* flag : {&debug.m_debug_bypass_tracing, &debug.m_debug_bypass_pre_processing,
                             &debug.m_debug_write_concentric_groove, &debug.m_debug_write_groove_fragment,
                             &debug.m_debug_equidistant_groove})
        EXPECT_FALSE(flag->get());
    EXPECT_EQ(valueOf(debug.m_debug_groove_start_diameter), 200.0);
    EXPECT_EQ(valueOf(debug.m_debug_groove_pitch), 0.1);
    EXPECT_EQ(debug.m_debug_groove_count.get(), 10);

    // Both ends, 0 and 50, are allowed.
    EXPECT_TRUE(debug.m_debug_groove_count.set(0, silently, bySetter));
    EXPECT_TRUE(debug.m_debug_groove_count.set(50, silently, bySetter));
    EXPECT_FALSE(debug.m_debug_groove_count.set(51, silently, bySetter));
    EXPECT_FALSE(debug.m_debug_groove_count.set(-1, silently, bySetter));
}

TEST_F(VxProjectSettingsTest, AnItemChangeOutsideAGroupsRulesIsReportedOnlyWhenTheRecordAsksForTheCheck)
{
    // Lets the failed check be reported for the length of this test; the reports are then read
    // back from the captured log.
    VX::Util::VxTemporaryAssertionModeChanger mode(VX::Util::VxAssertionMode::AssertionsEnabled);
    Quorvin::Test::LogCapture log;
    VxProjectSettings settings;
    auto& layout = settings.m_layout;

    // The track title belongs to none of the groups below, so each of them gets a record it has no
    // rule for. The flag decides whether that is reported.
    const auto recordOfTrackTitle = [](bool check) {
        auto record = std::make_shared<VxNotificationData_Item>(ItemId::TrackTitle, bySetter, 1);
        record->setCheckFlag(check);
        return record;
    };
    // Pairs the function name expected in the log with a direct call of that handler, past the
    // dispatcher. The record group appears twice, since it must report both inside and outside the
    // dialog action.
    const std::vector<std::pair<std::string, std::function<void(bool)>>> groups{
        {"VX::Data::VxLatheSettings::projectDataItemChanged",
         [&](bool check) {
             VxNotificationChangeInfo dialog(NotificationAction::LayoutSettingsDialog_General);
             layout.m_lathe.projectDataItemChanged(recordOfTrackTitle(check));
         }},
        {"VX::Data::VxRecordSettings::projectDataItemChanged",
         [&](bool check) {
             VxNotificationChangeInfo dialog(NotificationAction::LayoutSettingsDialog_General);
             layout.m_record.projectDataItemChanged(recordOfTrackTitle(check));
         }},
        {"VX::Data::VxRecordSettings::projectDataItemChanged",
         [&](bool check) { layout.m_record.projectDataItemChanged(recordOfTrackTitle(check)); }},
        {"VX::Data::VxPitchControlSettings::projectDataItemChanged",
         [&](bool check) { layout.m_pitch_control.projectDataItemChanged(recordOfTrackTitle(check)); }},
        {"VX::Data::VxGrooveSettings::projectDataItemChanged",
         [&](bool check) { layout.m_groove.projectDataItemChanged(recordOfTrackTitle(check)); }},
        {"VX::Data::VxAnalysisSettings::projectDataItemChanged",
         [&](bool check) { settings.m_analysis.projectDataItemChanged(recordOfTrackTitle(check)); }}};

    for (const auto& [function, deliver] : groups)
    {
        // Drops the previous group's report, so the single expected expression can only come from
        // this one.
        log.clear();
        // The unchecked record goes first: it must leave the log empty, which a report from the
        // checked one would hide.
        deliver(false);
        EXPECT_TRUE(Quorvin::Test::reportedExpressions(log).empty()) << function;
        deliver(true);
        EXPECT_THAT(Quorvin::Test::reportedExpressions(log),
                    ElementsAre("!\"projectDataItemChanged() called for not registered id.\""))
            << function;
        EXPECT_TRUE(log.contains(function)) << function;
    }
    // An unknown item must not alter any hashed value, with or without the check.
    EXPECT_EQ(settings.getHash(), VxProjectSettings().getHash()) << "nothing changed";
}

namespace
{
using SettingsSentinelMessage = VxMessageEmpty<VxMessageId::UnitTestId4, 0>;

// Keeps the settings-changed messages it receives, with their origins (-1 for the preview's empty one).
class SettingsMessageRecorder : public VxMessageListener<SettingsMessageRecorder>
{
public:
    // The message handler must exist by now, as the constructor registers with it. The sentinel
    // needs its own callback, or receiveAllPosted() would run into its deadline.
    SettingsMessageRecorder()
    {
        VxMessageHandler::registerMessageCallback(this, &SettingsMessageRecorder::onLayout);
        VxMessageHandler::registerMessageCallback(this, &SettingsMessageRecorder::onAnalysis);
        VxMessageHandler::registerMessageCallback(this, &SettingsMessageRecorder::onPreview);
        VxMessageHandler::registerMessageCallback(this, &SettingsMessageRecorder::onSentinel);
    }

    void onLayout(const VxMessageLayoutSettingsChanged& message) { keep(message); }
    void onAnalysis(const VxMessageAnalysisSettingsChanged& message) { keep(message); }
    void onPreview(const VxMessagePreviewSettingsChanged& message)
    {
        // This message carries no origin to read, and -1 cannot be mistaken for the origins 1 and
        // 3 used in the tests.
        m_received.emplace_back(message.getMessageId(), -1);
    }
    // Not added to m_received, so the expected lists hold settings messages alone.
    void onSentinel(const SettingsSentinelMessage&) { m_sentinel_received = true; }

    // Posts a message behind everything posted so far and runs the message loop until it has arrived.
    bool receiveAllPosted()
    {
        // Cleared before posting; a flag left from an earlier call would end the loop before the
        // new messages had arrived.
        m_sentinel_received = false;
        VxMessageHandler::postEmptyMessageAsync<VxMessageId::UnitTestId4, 0>();
        // If the sentinel is lost, the test fails after ten seconds instead of hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Runs the loop in slices of 5 ms and looks at the flag after each. It relies on messages
        // arriving in the order they were posted: once the sentinel is in, everything before it is
        // too.
        while (!m_sentinel_received && std::chrono::steady_clock::now() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        return m_sentinel_received;
    }

    // In order of arrival and never cleared, so a second call of receiveAllPosted() adds to what
    // is there.
    std::vector<std::pair<VxMessageId, int>> m_received;

private:
    template <typename Message>
    void keep(const Message& message)
    {
        // The payload's type depends on Message, so the template keyword is needed for the member
        // call to parse. The origin is kept as a number, 3 for LayoutSettingsDialog_General and 1
        // for ProjectData_General.
        m_received.emplace_back(message.getMessageId(),
                                static_cast<int>(message.getPayload().template getParameter<0>()));
    }

    bool m_sentinel_received = false;
};

class VxProjectSettingsMessagesTest : public Quorvin::Test::ProjectSettingsFixture
{
protected:
    void SetUp() override
    {
        ProjectSettingsFixture::SetUp();
        // Must come before the recorder, which registers its callbacks on construction.
        m_message_handler.create();
        m_recorder = std::make_unique<SettingsMessageRecorder>();
    }

    void TearDown() override
    {
        // The reverse of SetUp(): the listener goes while the handler it registered with still
        // exists.
        m_recorder.reset();
        m_message_handler.destroy();
        ProjectSettingsFixture::TearDown();
    }

    // Declared first, so JUCE's message manager is there before the other members of this class
    // and goes after them.
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    std::unique_ptr<SettingsMessageRecorder> m_recorder;
};
} // namespace

TEST_F(VxProjectSettingsMessagesTest, AssigningATreeAnnouncesLayoutAnalysisAndPreviewInThisOrder)
{
    VxProjectSettings project;
    const VxProjectSettings equal;
    // Created after both trees and before the assignment, so it sees the records of the assignment
    // alone.
    RecordingClient listener;

    project.assign(equal, SettingsChangeOrigin::LayoutSettingsDialog_General);

    ASSERT_TRUE(m_recorder->receiveAllPosted());
    EXPECT_THAT(m_recorder->m_received, ElementsAre(Pair(VxMessageId::LayoutSettingsChanged, 3),
                                                    Pair(VxMessageId::AnalysisSettingsChanged, 3),
                                                    Pair(VxMessageId::PreviewSettingsChanged, -1)))
        << "equal values are announced all the same";
    const auto records = listener.records();
    // The whole tree is announced by one record of the root group, not by one for each item or
    // subgroup.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records.front()->isGroup(ItemGroupId::ProjectSettings));
}

TEST_F(VxProjectSettingsMessagesTest, AssigningWithoutOriginChangesTheValuesSilently)
{
    VxProjectSettings project;
    VxProjectSettings other;
    // Layout and lock-out are set to seven-inch figures while the lead-in start stays at 297.6,
    // which shows afterwards whether assigning the layout triggered the dialog's filling-in.
    other.m_layout.m_record.m_record_layout.set(VxRecordLayout::SevenInch, silently, bySetter);
    other.m_layout.m_record.m_lock_out_diameter.set(millimeter_t(97.4), silently, bySetter);
    other.m_analysis.m_issue_sorting.set(VxIssueSorting::Relevance, silently, bySetter);
    other.m_preview.m_preview_stylus.set(VxPreviewStylus::Spherical, silently, bySetter);
    other.m_debug.m_debug_groove_count.set(3, silently, bySetter);
    RecordingClient listener;

    // Unknown suppresses the three posted messages but not the change notification, which the
    // listener still gets once.
    project.assign(other, SettingsChangeOrigin::Unknown);

    // Needed for the empty list to mean anything: without running the loop, messages still in the
    // queue would go unnoticed.
    ASSERT_TRUE(m_recorder->receiveAllPosted());
    EXPECT_TRUE(m_recorder->m_received.empty());
    EXPECT_EQ(project.getHash(), other.getHash());
    EXPECT_EQ(project.m_debug.m_debug_groove_count.get(), 3);
    EXPECT_EQ(valueOf(project.m_layout.m_record.m_lead_in_start_diameter), 297.6)
        << "an assigned layout is no edit in the dialog";
    const auto records = listener.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records.front()->isGroup(ItemGroupId::ProjectSettings));
}

TEST_F(VxProjectSettingsMessagesTest, AnalysisAndLayoutAloneAnnounceTheirOwnChangeWithTheCallersOrigin)
{
    VxProjectSettings project;
    const VxProjectSettings other;

    // Four assignments, two messages: the Unknown ones for analysis and preview post nothing, and
    // the other two arrive in call order with 3 and 1 as origins.
    project.m_analysis.assign(other.m_analysis, SettingsChangeOrigin::Unknown);
    project.m_analysis.assign(other.m_analysis, SettingsChangeOrigin::LayoutSettingsDialog_General);
    project.m_layout.assign(other.m_layout, SettingsChangeOrigin::ProjectData_General);
    project.m_preview.assign(other.m_preview, SettingsChangeOrigin::Unknown);

    ASSERT_TRUE(m_recorder->receiveAllPosted());
    EXPECT_THAT(m_recorder->m_received, ElementsAre(Pair(VxMessageId::AnalysisSettingsChanged, 3),
                                                    Pair(VxMessageId::LayoutSettingsChanged, 1)));
}
