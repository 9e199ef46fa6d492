/*
 * Checks the tree of application settings: the defaults of a new object, the values that items
 * with a fixed pool accept, and what copying and assigning a whole tree does. Items are read with
 * get and changed with set, which returns whether the value was taken. Copy construction must stay
 * silent, while assignment sends a change notification for the items, which a recording client
 * collects for the test to inspect.
 */
#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData_Item.h"
#include "Source/Components/ProjectData/Typewrapper/ChangeNotificationFixture.h"
#include "Utilities/VxFile.h"

#include <gmock/gmock.h>

using namespace VX::Data;
using VX::Util::VxApplicationPathType;
using VX::Util::VxFile;

namespace
{
using VxApplicationSettingsTest = Quorvin::Test::ChangeNotificationFixture;
} // namespace

TEST_F(VxApplicationSettingsTest, NewSettingsHoldTheDefaults)
{
    const VxApplicationSettings settings;
    const auto& general = settings.m_general;
    EXPECT_EQ(general.m_display_units.get(), VxDisplayUnits::Metric);
    EXPECT_FALSE(general.m_scope_view_show_details.get());
    EXPECT_FALSE(general.m_scope_view_show_legend.get());
    EXPECT_TRUE(general.m_scope_view_show_ruler.get());
    EXPECT_EQ(general.m_scope_view_ruler_zoom_factor.get(), 200);
    // The four window items share one type, so a single array of pointers can cover them.
    for (const auto* item : {&general.m_window_size_width, &general.m_window_size_height,
                             &general.m_window_position_x, &general.m_window_position_y})
        EXPECT_EQ(item->get(), 0);
    EXPECT_EQ(general.m_studio_info.get(), "");
    // This default is not a constant: two new settings objects must receive different ids, so the
    // test compares them instead of expecting a value.
    EXPECT_NE(general.m_project_preset_id.get(), VxApplicationSettings().m_general.m_project_preset_id.get());

    // The expected folders are looked up at run time, which keeps the test independent of the
    // machine and user it runs under.
    const auto home = VxFile::getApplicationPath(VxApplicationPathType::UserHome);
    const auto desktop = VxFile::getApplicationPath(VxApplicationPathType::UserDesktop);
    EXPECT_EQ(settings.m_default_folders.m_default_temp_data_directory.get(), VxFile::getTempDataDirectory());
    EXPECT_EQ(settings.m_default_folders.m_default_project_data_directory.get(), home);
    EXPECT_EQ(settings.m_default_folders.m_default_audio_data_directory.get(), home);
    // The current value and the stored default are separate reads, and both must give the home
    // folder on a new object.
    EXPECT_EQ(settings.m_default_folders.m_default_project_data_directory.getDefaultValue(), home);
    // Ties the lookup itself to the HOME variable; without this, the folder checks above would
    // only compare one lookup with another.
    EXPECT_EQ(home, juce::File(juce::SystemStats::getEnvironmentVariable("HOME", {})));

    const auto& preview = settings.m_export.m_preview;
    EXPECT_EQ(preview.m_export_audio_format.get(), VxExportAudioFormat::WAV24);
    EXPECT_TRUE(preview.m_export_merge_tracks.get());
    EXPECT_FALSE(preview.m_export_normalize_audio.get());
    EXPECT_FALSE(preview.m_export_include_issues.get());
    EXPECT_EQ(preview.m_export_path.get(), desktop);

    const auto& lathe = settings.m_export.m_lathe_master;
    EXPECT_EQ(lathe.m_export_audio_format.get(), VxExportAudioFormat::WAV24);
    EXPECT_EQ(lathe.m_display_units_export_lathe_master.get(), VxDisplayUnits::Metric);
    EXPECT_TRUE(lathe.m_export_include_track_list.get());
    EXPECT_EQ(lathe.m_export_path.get(), desktop);

    const auto& issues = settings.m_export.m_issues;
    EXPECT_EQ(issues.m_export_issue_format.get(), VxExportIssueFormat::Html);
    EXPECT_EQ(issues.m_display_units_export_issues.get(), VxDisplayUnits::Metric);
    EXPECT_EQ(issues.m_issue_sorting.get(), VxIssueSorting::Timestamp);
    EXPECT_EQ(issues.m_issue_level_filter.get(), VxIssueFilter::WarningsAndErrors);
    for (const auto* flag : {&issues.m_export_issue_width, &issues.m_export_issue_depth, &issues.m_export_issue_land,
                             &issues.m_export_issue_velocity})
        EXPECT_TRUE(flag->get());
    EXPECT_EQ(issues.m_export_path.get(), desktop);
    EXPECT_TRUE(settings.m_recent_projects.empty());
}

TEST_F(VxApplicationSettingsTest, PoolItemsRefuseValuesOutsideTheirPools)
{
    VxApplicationSettings settings;
    auto& zoom = settings.m_general.m_scope_view_ruler_zoom_factor;
    // The pool is a list and not a range: 150 lies between 50 and 200 and is still refused. A
    // refused set returns false and leaves the old value, here 200, in place.
    EXPECT_FALSE(zoom.set(150, 0, 0));
    EXPECT_EQ(zoom.get(), 200);
    EXPECT_TRUE(zoom.set(50, 0, 0));
    EXPECT_EQ(zoom.get(), 50);

    auto& filter = settings.m_export.m_issues.m_issue_level_filter;
    EXPECT_TRUE(filter.set(VxIssueFilter::ErrorsOnly, 0, 0));
    EXPECT_TRUE(filter.set(VxIssueFilter::WarningsOnly, 0, 0));
    EXPECT_FALSE(filter.set(static_cast<VxIssueFilter>(3), 0, 0));
    // The refused value must leave the last accepted one, not fall back to the default
    // WarningsAndErrors.
    EXPECT_EQ(filter.get(), VxIssueFilter::WarningsOnly);

    EXPECT_TRUE(settings.m_export.m_preview.m_export_audio_format.set(VxExportAudioFormat::FLAC, 0, 0));
    // The casts here and below produce numbers that the pools do not contain, which the enum types
    // alone would let through.
    EXPECT_FALSE(settings.m_export.m_lathe_master.m_export_audio_format.set(static_cast<VxExportAudioFormat>(3), 0, 0));
    EXPECT_FALSE(settings.m_general.m_display_units.set(static_cast<VxDisplayUnits>(2), 0, 0));
    EXPECT_FALSE(settings.m_export.m_issues.m_issue_sorting.set(static_cast<VxIssueSorting>(2), 0, 0));
    EXPECT_FALSE(settings.m_export.m_issues.m_export_issue_format.set(static_cast<VxExportIssueFormat>(2), 0, 0));
}

TEST_F(VxApplicationSettingsTest, CopiesAreSilentAndIndependentWhileAssignmentAnnouncesEveryItem)
{
    VxApplicationSettings stored;
    // Created after the stored settings, so their construction is not recorded, but before the
    // copy, so that any notification from copying would show up.
    Quorvin::Test::RecordingClient client;

    VxApplicationSettings edited(stored);
    EXPECT_TRUE(client.records().empty()) << "copying notifies nothing";
    // Setting with 0 for both further arguments announces nothing; otherwise these three calls
    // would add records and break the count at the end.
    edited.m_general.m_studio_info.set("Studio", 0, 0);
    edited.m_general.m_scope_view_ruler_zoom_factor.set(100, 0, 0);
    edited.m_export.m_issues.m_export_issue_land.set(false, 0, 0);
    edited.m_recent_projects.push_back("/home/user/a.qvp");
    // The edit reached only the copy, so the two trees do not share their items.
    EXPECT_EQ(stored.m_general.m_studio_info.get(), "");

    stored = edited;
    EXPECT_EQ(stored.m_general.m_studio_info.get(), "Studio");
    EXPECT_EQ(stored.m_general.m_scope_view_ruler_zoom_factor.get(), 100);
    EXPECT_FALSE(stored.m_export.m_issues.m_export_issue_land.get());
    // The list of recent projects is a plain container and not an item, yet the assignment has to
    // carry it along.
    EXPECT_THAT(stored.m_recent_projects, testing::ElementsAre("/home/user/a.qvp"));

    std::vector<ItemId> announced;
    for (const auto& record : client.records())
    {
        const auto* item = dynamic_cast<const VxNotificationData_Item*>(record.get());
        // Stops the test at a record of another kind, since the next lines dereference the cast
        // result.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getSource(), 2) << "origin Assignment";
        announced.push_back(item->getItemId());
    }
    // The sum is 35 although only three items differ between the two trees, so assignment also
    // announces items whose value stays the same.
    EXPECT_EQ(announced.size(), 11u + 3u + 5u + 7u + 9u) << "every item once";
    // First and last record fix the direction of the assignment: it begins with the display units
    // of the general settings and ends with an export path.
    EXPECT_EQ(announced.front(), ItemId::DisplayUnits);
    EXPECT_EQ(announced.back(), ItemId::ExportPath);
}
