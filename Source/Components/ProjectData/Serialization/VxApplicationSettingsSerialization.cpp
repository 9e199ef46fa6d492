/*
 * Writes the application settings as nested JSON objects and reads them back, replacing what
 * cannot be read by defaults. Reading starts in loadApplicationSettingsDocument, which enters the
 * root object and hands over to the load overloads; these go down the groups through loadGroup and
 * read the items of each. A group whose object cannot be opened is read from an empty document
 * instead, so one load overload serves both cases. The recent projects are a plain list and have
 * their own reader. Each save writes the members that the load of the same class looks up, so the
 * two change together.
 */
#include "Components/ProjectData/Serialization/VxApplicationSettingsSerialization.h"

#include "Components/ProjectData/Serialization/VxJsonClassVersions.h"
#include "Components/ProjectData/Serialization/VxJsonItemSerialization.h"
#include "Components/ProjectData/Serialization/VxValueFallbackCount.h"
#include "Infrastructure/Logging/VxLogging.h"

#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace VX::Data
{
namespace
{
// A value the settings cannot hold takes its default alone: the user's other settings stay.
constexpr auto applicationSettingFallBack = VxUnreadableValue::TakeDefault;

// Logs one warning built from the key and a closing clause. The consequence ends the sentence
// after the semicolon, so callers pass it with its full stop, as in "the list is left empty."
void logUnreadableMember(const char* key, const char* consequence)
{
    StringConcatCustom text;
    text.appendCString("The stored member ");
    text.appendCString(key);
    text.appendCString(" of the application settings is missing or cannot be read; ");
    text.appendCString(consequence);
    logMessage(LogLevelWarning, VxLogCategory::ProjectData, text);
}

// The settings of this release read an object of any class version, and so of none.
void readClassVersion(cereal::JSONInputArchive& archive)
{
    // The number itself is not used afterwards. The read is made for its failure: an object
    // without a usable version is counted as a fallback and logged, and its items are then read
    // like those of any other object.
    std::uint32_t version = 0;
    try
    {
        archive(cereal::make_nvp("cereal_class_version", version));
    }
    catch (const cereal::Exception&)
    {
        VxValueFallbackCount::noteFallback();
        logUnreadableMember("cereal_class_version", "the settings are read all the same.");
    }
}

// Reads the group from an object without members: each of its items takes its default, and the log names it.
template <typename Group>
void loadDefaults(Group& group)
{
    // cereal's archive stands inside the root object as soon as it is built, so the group's load
    // can look up members without a startNode. For the export settings these lookups are three
    // inner groups, which fail in turn and come back here: a document without "project_export"
    // logs four groups, the outer one and its three.
    std::istringstream noMembers("{}");
    cereal::JSONInputArchive archive(noMembers);
    load(archive, group, DocumentClassVersion);
}

// Reads the group's object under the key. An object the document lacks, or a member of another kind there, gives
// each of the group's items its default. The archive is left where cereal's own reading of the object would
// leave it: only the items' own reads may fail inside the object, and they fail before the archive moves.
template <typename Group>
void loadGroup(cereal::JSONInputArchive& archive, const char* key, Group& group)
{
    // startNode takes up this name and searches the current object for it, so the groups may stand
    // in any order in the file.
    archive.setNextName(key);
    try
    {
        archive.startNode();
    }
    catch (const cereal::Exception&)
    {
        // The failed startNode has opened nothing, so this path returns without finishNode, which
        // would close the enclosing object instead. It notes no fallback itself, unlike the other
        // catch blocks here; loadDefaults goes on to read the items, and each meets its own
        // missing member.
        logUnreadableMember(key, "its settings take their default values.");
        return loadDefaults(group);
    }
    readClassVersion(archive);
    // The group's type picks the overload. The header declares them all, so those defined further
    // down are found from here as well.
    load(archive, group, DocumentClassVersion);
    // Leaves the group's object and moves the outer one on to its next member. Without it the next
    // key would be looked up inside this group.
    archive.finishNode();
}

// The list as a whole: one entry that is no text, or a member that is no array, leaves the list empty.
std::vector<std::string> loadRecentProjects(cereal::JSONInputArchive& archive)
{
    constexpr const char* key = "recent_projects";
    archive.setNextName(key);
    try
    {
        // A number or a text fails here, but an object opens as readily as an array.
        archive.startNode();
    }
    catch (const cereal::Exception&)
    {
        VxValueFallbackCount::noteFallback();
        logUnreadableMember(key, "the list is left empty.");
        return {};
    }
    std::vector<std::string> projects;
    try
    {
        cereal::size_type count = 0;
        // An object under the key is turned away here, since only an array has a size to give.
        archive.loadSize(count);
        projects.resize(count);
        // The entries have no names: they are read by position, and each read moves the archive to
        // the next one.
        for (auto& project : projects)
            archive(project);
    }
    catch (const cereal::Exception&)
    {
        // Entries read before the bad one go too. With a path followed by a number, two strings
        // exist and the first is filled when the second read throws; the result is still an empty
        // list.
        projects.clear();
        VxValueFallbackCount::noteFallback();
        logUnreadableMember(key, "the list is left empty.");
    }
    // Runs after success and failure alike, because the node was opened in both cases. The
    // finishNode of the enclosing object relies on the list being closed.
    archive.finishNode();
    return projects;
}
} // namespace

// Takes the same steps as loadGroup without its catch: a failing startNode goes out to the caller
// instead of turning into defaults. Once the root is open, an absent group or list no longer ends
// the reading.
void loadApplicationSettingsDocument(cereal::JSONInputArchive& archive, VxApplicationSettings& settings)
{
    // Without its root object the document is no application settings at all; nothing is read.
    archive.setNextName("application_settings");
    archive.startNode();
    readClassVersion(archive);
    load(archive, settings, DocumentClassVersion);
    archive.finishNode();
}

void save(cereal::JSONOutputArchive& archive, const VxApplicationSettings& settings, std::uint32_t)
{
    // The paths are copied into standard strings in UTF-8, a type cereal writes directly; load
    // turns them back with fromUTF8.
    std::vector<std::string> recentProjects;
    recentProjects.reserve(settings.m_recent_projects.size());
    for (const auto& project : settings.m_recent_projects)
        recentProjects.push_back(project.toStdString());
    // For each group cereal opens an object under the key and calls the save overload of its
    // class. The keys must match those in load, where a renamed one would count as a missing group
    // and reset its settings to defaults.
    archive(cereal::make_nvp("general", settings.m_general),
            cereal::make_nvp("project_data", settings.m_default_folders),
            cereal::make_nvp("project_export", settings.m_export), cereal::make_nvp("recent_projects", recentProjects));
}

void load(cereal::JSONInputArchive& archive, VxApplicationSettings& settings, std::uint32_t)
{
    // The general settings come first, so the preset notification that ends their load goes out
    // while folders, exports and recent projects are still unread.
    loadGroup(archive, "general", settings.m_general);
    loadGroup(archive, "project_data", settings.m_default_folders);
    loadGroup(archive, "project_export", settings.m_export);
    const auto recentProjects = loadRecentProjects(archive);
    // The size is set first so that every index exists. Paths held earlier do not survive: a list
    // that could not be read has size 0 and empties this one as well.
    settings.m_recent_projects.resize(recentProjects.size());
    for (std::size_t index = 0; index < recentProjects.size(); ++index)
        settings.m_recent_projects[index] = juce::String::fromUTF8(recentProjects[index].c_str());
}

// An item added here needs its line in load too. Files written before it existed lack the member
// and give it its default, so they stay readable without a new class version.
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
    // The display units are an enumeration and go through loadProjectDataItem; the plain values
    // below go through loadItem.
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
    // Sent after the last item of the group, also when the group came from loadDefaults, so a
    // receiver finds the display units and window values already in place.
    general.m_project_preset_id.notifyChange(Ostrel::Typewrapper::NotificationOptions::SendNotification,
                                             Ostrel::Typewrapper::ChangeOrigin::Setter);
}

void save(cereal::JSONOutputArchive& archive, const VxProjectDataSettings& folders, std::uint32_t)
{
    saveProjectDataItem(archive, folders.m_default_temp_data_directory);
    saveProjectDataItem(archive, folders.m_default_project_data_directory);
    saveProjectDataItem(archive, folders.m_default_audio_data_directory);
}

// The paths are taken as the document holds them; nothing in this function checks that the folders
// exist.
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
    // Each kind of export falls back by itself: without "preview" the preview settings take their
    // defaults, while the other two are still read from their own objects.
    loadGroup(archive, "preview", exports.m_preview);
    loadGroup(archive, "lathe_master", exports.m_lathe_master);
    loadGroup(archive, "issues", exports.m_issues);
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
    // Only the audio format takes the enumeration route here; the other four are plain values.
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
    // Stored as a number, while the display units of the general settings and of the issue export
    // use the ordinary call.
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
    // Counterpart of saveProjectDataItemAsInteger above. The two calls must change together, and
    // files already stored hold the number.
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
    // The first four items are enumerations, the five after them plain values.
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
