#include "Components/ProjectData/Serialization/VxApplicationSettingsSerialization.h"

#include "Components/ProjectData/Serialization/VxJsonClassVersions.h"
#include "Components/ProjectData/Serialization/VxJsonItemSerialization.h"

#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include <string>
#include <vector>

namespace VX::Data
{
namespace
{
// A value the settings cannot hold takes its default alone: the user's other settings stay.
constexpr auto applicationSettingFallBack = VxUnreadableValue::TakeDefault;
} // namespace

void save(cereal::JSONOutputArchive& archive, const VxApplicationSettings& settings, std::uint32_t)
{
    std::vector<std::string> recentProjects;
    recentProjects.reserve(settings.m_recent_projects.size());
    for (const auto& project : settings.m_recent_projects)
        recentProjects.push_back(project.toStdString());
    archive(cereal::make_nvp("general", settings.m_general),
            cereal::make_nvp("project_data", settings.m_default_folders),
            cereal::make_nvp("project_export", settings.m_export), cereal::make_nvp("recent_projects", recentProjects));
}

void load(cereal::JSONInputArchive& archive, VxApplicationSettings& settings, std::uint32_t)
{
    archive(cereal::make_nvp("general", settings.m_general),
            cereal::make_nvp("project_data", settings.m_default_folders),
            cereal::make_nvp("project_export", settings.m_export));
    std::vector<std::string> recentProjects;
    archive(cereal::make_nvp("recent_projects", recentProjects));
    settings.m_recent_projects.resize(recentProjects.size());
    for (std::size_t index = 0; index < recentProjects.size(); ++index)
        settings.m_recent_projects[index] = juce::String::fromUTF8(recentProjects[index].c_str());
}

void save(cereal::JSONOutputArchive& archive, const VxGeneralSettings& general, std::uint32_t)
{
    saveProjectDataItem(archive, general.m_display_units);
    saveProjectDataItem(archive, general.m_studio_info);
    saveProjectDataItem(archive, general.m_project_preset_id);
    saveProjectDataItem(archive, general.m_scope_view_show_details);
    saveProjectDataItem(archive, general.m_scope_view_show_legend);
    saveProjectDataItem(archive, general.m_scope_view_show_ruler);
    saveProjectDataItem(archive, general.m_scope_view_ruler_zoom_factor);
    saveProjectDataItem(archive, general.m_window_size_width);
    saveProjectDataItem(archive, general.m_window_size_height);
    saveProjectDataItem(archive, general.m_window_position_x);
    saveProjectDataItem(archive, general.m_window_position_y);
}

void load(cereal::JSONInputArchive& archive, VxGeneralSettings& general, std::uint32_t)
{
    loadProjectDataItem(archive, general.m_display_units, applicationSettingFallBack);
    loadItem(archive, general.m_studio_info, applicationSettingFallBack);
    loadItem(archive, general.m_project_preset_id, applicationSettingFallBack);
    loadItem(archive, general.m_scope_view_show_details, applicationSettingFallBack);
    loadItem(archive, general.m_scope_view_show_legend, applicationSettingFallBack);
    loadItem(archive, general.m_scope_view_show_ruler, applicationSettingFallBack);
    loadItem(archive, general.m_scope_view_ruler_zoom_factor, applicationSettingFallBack);
    loadItem(archive, general.m_window_size_width, applicationSettingFallBack);
    loadItem(archive, general.m_window_size_height, applicationSettingFallBack);
    loadItem(archive, general.m_window_position_x, applicationSettingFallBack);
    loadItem(archive, general.m_window_position_y, applicationSettingFallBack);
    general.m_project_preset_id.notifyChange(Ostrel::Typewrapper::NotificationOptions::SendNotification,
                                             Ostrel::Typewrapper::ChangeOrigin::Setter);
}

void save(cereal::JSONOutputArchive& archive, const VxProjectDataSettings& folders, std::uint32_t)
{
    saveProjectDataItem(archive, folders.m_default_temp_data_directory);
    saveProjectDataItem(archive, folders.m_default_project_data_directory);
    saveProjectDataItem(archive, folders.m_default_audio_data_directory);
}

void load(cereal::JSONInputArchive& archive, VxProjectDataSettings& folders, std::uint32_t)
{
    loadItem(archive, folders.m_default_temp_data_directory, applicationSettingFallBack);
    loadItem(archive, folders.m_default_project_data_directory, applicationSettingFallBack);
    loadItem(archive, folders.m_default_audio_data_directory, applicationSettingFallBack);
}

void save(cereal::JSONOutputArchive& archive, const VxExportSettings& exports, std::uint32_t)
{
    archive(cereal::make_nvp("preview", exports.m_preview), cereal::make_nvp("lathe_master", exports.m_lathe_master),
            cereal::make_nvp("issues", exports.m_issues));
}

void load(cereal::JSONInputArchive& archive, VxExportSettings& exports, std::uint32_t)
{
    archive(cereal::make_nvp("preview", exports.m_preview), cereal::make_nvp("lathe_master", exports.m_lathe_master),
            cereal::make_nvp("issues", exports.m_issues));
}

void save(cereal::JSONOutputArchive& archive, const VxExportPreviewSettings& preview, std::uint32_t)
{
    saveProjectDataItem(archive, preview.m_export_audio_format);
    saveProjectDataItem(archive, preview.m_export_merge_tracks);
    saveProjectDataItem(archive, preview.m_export_normalize_audio);
    saveProjectDataItem(archive, preview.m_export_include_issues);
    saveProjectDataItem(archive, preview.m_export_path);
}

void load(cereal::JSONInputArchive& archive, VxExportPreviewSettings& preview, std::uint32_t)
{
    loadProjectDataItem(archive, preview.m_export_audio_format, applicationSettingFallBack);
    loadItem(archive, preview.m_export_merge_tracks, applicationSettingFallBack);
    loadItem(archive, preview.m_export_normalize_audio, applicationSettingFallBack);
    loadItem(archive, preview.m_export_include_issues, applicationSettingFallBack);
    loadItem(archive, preview.m_export_path, applicationSettingFallBack);
}

void save(cereal::JSONOutputArchive& archive, const VxExportLatheMasterSettings& latheMaster, std::uint32_t)
{
    saveProjectDataItem(archive, latheMaster.m_export_audio_format);
    saveProjectDataItem(archive, latheMaster.m_export_merge_tracks);
    saveProjectDataItem(archive, latheMaster.m_export_normalize_audio);
    saveProjectDataItem(archive, latheMaster.m_export_include_issues);
    saveProjectDataItemAsInteger(archive, latheMaster.m_display_units_export_lathe_master);
    saveProjectDataItem(archive, latheMaster.m_export_include_track_list);
    saveProjectDataItem(archive, latheMaster.m_export_path);
}

void load(cereal::JSONInputArchive& archive, VxExportLatheMasterSettings& latheMaster, std::uint32_t)
{
    loadProjectDataItem(archive, latheMaster.m_export_audio_format, applicationSettingFallBack);
    loadItem(archive, latheMaster.m_export_merge_tracks, applicationSettingFallBack);
    loadItem(archive, latheMaster.m_export_normalize_audio, applicationSettingFallBack);
    loadItem(archive, latheMaster.m_export_include_issues, applicationSettingFallBack);
    loadProjectDataItemAsInteger(archive, latheMaster.m_display_units_export_lathe_master, applicationSettingFallBack);
    loadItem(archive, latheMaster.m_export_include_track_list, applicationSettingFallBack);
    loadItem(archive, latheMaster.m_export_path, applicationSettingFallBack);
}

void save(cereal::JSONOutputArchive& archive, const VxExportIssueSettings& issues, std::uint32_t)
{
    saveProjectDataItem(archive, issues.m_export_issue_format);
    saveProjectDataItem(archive, issues.m_display_units_export_issues);
    saveProjectDataItem(archive, issues.m_issue_sorting);
    saveProjectDataItem(archive, issues.m_issue_level_filter);
    saveProjectDataItem(archive, issues.m_export_issue_width);
    saveProjectDataItem(archive, issues.m_export_issue_depth);
    saveProjectDataItem(archive, issues.m_export_issue_land);
    saveProjectDataItem(archive, issues.m_export_issue_velocity);
    saveProjectDataItem(archive, issues.m_export_path);
}

void load(cereal::JSONInputArchive& archive, VxExportIssueSettings& issues, std::uint32_t)
{
    loadProjectDataItem(archive, issues.m_export_issue_format, applicationSettingFallBack);
    loadProjectDataItem(archive, issues.m_display_units_export_issues, applicationSettingFallBack);
    loadProjectDataItem(archive, issues.m_issue_sorting, applicationSettingFallBack);
    loadProjectDataItem(archive, issues.m_issue_level_filter, applicationSettingFallBack);
    loadItem(archive, issues.m_export_issue_width, applicationSettingFallBack);
    loadItem(archive, issues.m_export_issue_depth, applicationSettingFallBack);
    loadItem(archive, issues.m_export_issue_land, applicationSettingFallBack);
    loadItem(archive, issues.m_export_issue_velocity, applicationSettingFallBack);
    loadItem(archive, issues.m_export_path, applicationSettingFallBack);
}
} // namespace VX::Data
