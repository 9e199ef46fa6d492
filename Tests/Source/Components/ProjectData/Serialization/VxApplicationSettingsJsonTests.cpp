/*
 * Checks how the application settings are written to and read from their JSON file. Most tests
 * write known settings, edit the text, read it back and compare the result through its stored
 * form, the log and the backup file. A setting that cannot be taken falls back alone and the file
 * is kept as a backup, while a document without a usable root is refused and leaves the settings
 * in memory unchanged. The tests share one settings path and one backup path in the fixture's work
 * directory, so a loop over cases deletes the backup before its next round.
 */
#include "JsonTestSupport.h"

#include "Components/ProjectData/Serialization/VxApplicationSettingsSerialization.h"
#include "Components/ProjectData/Serialization/VxJsonClassVersions.h"
#include "Components/ProjectData/Serialization/VxProjectDataJsonFile.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData_Item.h"
#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Source/Components/ProjectData/ProjectDataFixture.h"
#include "Support/FifoWatchdog.h"
#include "Support/TextEncodings.h"

#include <gmock/gmock.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

using Quorvin::Test::keysOf;
using Quorvin::Test::parseJson;
using Quorvin::Test::replaced;
using testing::ElementsAre;
using VX::Data::ItemId;
using VX::Data::VxApplicationSettings;
using VX::Data::VxDisplayUnits;
using VX::Data::VxExportAudioFormat;
using VX::Data::VxExportIssueFormat;
using VX::Data::VxIssueFilter;
using VX::Data::VxIssueSorting;
using VX::Data::VxProjectDataJsonFile;

namespace
{
namespace AppSettingsChangeOrigin = Ostrel::Typewrapper::ChangeOrigin;
// Building test settings with this option sends no notifications, so the values put in place here
// are not mistaken for the effects of a read.
constexpr auto appSettingsSilently = Ostrel::Typewrapper::NotificationOptions::None;

// Gives the tests the two file paths, two sets of prepared settings and the helpers that write,
// read and compare them. The helpers work on the real file, so a call to writtenText() or
// readFailure() replaces whatever the settings path held before.
class ApplicationSettingsJsonTest : public Quorvin::Test::ProjectDataFixture
{
protected:
    juce::File settingsFile() const { return m_work.getChildFile(VxProjectDataJsonFile::ApplicationSettingsFileName); }
    // The backup lies beside the settings file, under its name with .bak added. Its presence after
    // a read tells whether the reader took the document whole.
    juce::File backupFile() const { return m_work.getChildFile("app_settings.json.bak"); }

    // Settings that differ from the defaults in every group.
    static VxApplicationSettings changedSettings()
    {
        VxApplicationSettings settings;
        auto& general = settings.m_general;
        general.m_display_units.set(VxDisplayUnits::Imperial, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        // The quotes and the line break must be escaped in JSON, so this value also covers
        // escaping in both directions.
        general.m_studio_info.set("Studio \"Nord\"\nLine 2", appSettingsSilently, AppSettingsChangeOrigin::Setter);
        general.m_project_preset_id.set(VX::Util::VxUuid(juce::String("30256889eb9044ea96032b947058f949")),
                                        appSettingsSilently, AppSettingsChangeOrigin::Setter);
        general.m_scope_view_show_details.set(true, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        general.m_scope_view_ruler_zoom_factor.set(50, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        general.m_window_size_width.set(1280, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        // A negative position checks that the sign survives, as the width and the zoom factor
        // above are positive.
        general.m_window_position_y.set(-20, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        settings.m_default_folders.m_default_audio_data_directory.set(juce::File("/srv/audio"), appSettingsSilently,
                                                                      AppSettingsChangeOrigin::Setter);
        auto& exports = settings.m_export;
        exports.m_preview.m_export_audio_format.set(VxExportAudioFormat::FLAC, appSettingsSilently,
                                                    AppSettingsChangeOrigin::Setter);
        // These units are stored as the number 1, while the units of the issues and of the general
        // group are stored by name. Both are set to Imperial so that a test can see the two forms
        // side by side.
        exports.m_lathe_master.m_display_units_export_lathe_master.set(VxDisplayUnits::Imperial, appSettingsSilently,
                                                                       AppSettingsChangeOrigin::Setter);
        exports.m_lathe_master.m_export_path.set(juce::File("/srv/export"), appSettingsSilently,
                                                 AppSettingsChangeOrigin::Setter);
        exports.m_issues.m_export_issue_format.set(VxExportIssueFormat::Csv, appSettingsSilently,
                                                   AppSettingsChangeOrigin::Setter);
        exports.m_issues.m_display_units_export_issues.set(VxDisplayUnits::Imperial, appSettingsSilently,
                                                           AppSettingsChangeOrigin::Setter);
        exports.m_issues.m_issue_level_filter.set(VxIssueFilter::ErrorsOnly, appSettingsSilently,
                                                  AppSettingsChangeOrigin::Setter);
        exports.m_issues.m_export_issue_land.set(false, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        // The last path has a letter outside ASCII, which is two bytes in UTF-8. It shows that
        // paths are neither cut nor converted on their way through the file, and its place as
        // third entry shows that the order is kept.
        settings.m_recent_projects = {"/srv/a.quorvin", "/srv/b.quorvin", juce::String::fromUTF8("/srv/ü.quorvin")};
        return settings;
    }

    // Settings in which no item holds its default, so that a reading shows which of them it kept.
    static VxApplicationSettings everyItemChanged()
    {
        auto settings = changedSettings();
        auto& general = settings.m_general;
        // A flag here takes the opposite of its default. Whoever changes a default or adds an item
        // must adjust this function too: an item left at its default would look the same whether
        // the reader kept it or reset it.
        general.m_scope_view_show_legend.set(true, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        general.m_scope_view_show_ruler.set(false, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        general.m_window_size_height.set(900, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        general.m_window_position_x.set(100, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        auto& folders = settings.m_default_folders;
        folders.m_default_temp_data_directory.set(juce::File("/srv/temp"), appSettingsSilently,
                                                  AppSettingsChangeOrigin::Setter);
        folders.m_default_project_data_directory.set(juce::File("/srv/projects"), appSettingsSilently,
                                                     AppSettingsChangeOrigin::Setter);
        auto& preview = settings.m_export.m_preview;
        preview.m_export_merge_tracks.set(false, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        preview.m_export_normalize_audio.set(true, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        preview.m_export_include_issues.set(true, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        preview.m_export_path.set(juce::File("/srv/preview"), appSettingsSilently, AppSettingsChangeOrigin::Setter);
        auto& latheMaster = settings.m_export.m_lathe_master;
        latheMaster.m_export_audio_format.set(VxExportAudioFormat::WAV32, appSettingsSilently,
                                              AppSettingsChangeOrigin::Setter);
        latheMaster.m_export_merge_tracks.set(false, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        latheMaster.m_export_normalize_audio.set(true, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        latheMaster.m_export_include_issues.set(true, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        latheMaster.m_export_include_track_list.set(false, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        auto& issues = settings.m_export.m_issues;
        issues.m_issue_sorting.set(VxIssueSorting::Relevance, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        issues.m_export_issue_width.set(false, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        issues.m_export_issue_depth.set(false, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        issues.m_export_issue_velocity.set(false, appSettingsSilently, AppSettingsChangeOrigin::Setter);
        issues.m_export_path.set(juce::File("/srv/issues"), appSettingsSilently, AppSettingsChangeOrigin::Setter);
        return settings;
    }

    // Goes through the real file instead of an archive in memory, and leaves that file in place.
    // Some tests call it for that effect alone and then read the settings path.
    std::string writtenText(const VxApplicationSettings& settings) const
    {
        VxProjectDataJsonFile(settingsFile().getFullPathName()).writeApplicationSettingsJson(settings);
        return settingsFile().loadFileAsString().toStdString();
    }

    // The message of the exception that reading the text into the settings throws; empty when it throws none.
    std::string readFailure(const std::string& text, VxApplicationSettings& settings) const
    {
        // The null line ending makes JUCE write the line feeds as they are. With its default they
        // would become carriage return and line feed, and the comparisons of the backup with the
        // document text would fail. A failed write is reported with EXPECT because ASSERT cannot
        // be used in a function that returns a value.
        EXPECT_TRUE(settingsFile().replaceWithText(juce::String::fromUTF8(text.c_str()), false, false, nullptr));
        try
        {
            // Reading works on the caller's object, so after a failure the caller can check that
            // its settings are unchanged. Exceptions that do not derive from std::runtime_error
            // pass through and fail the test.
            VxProjectDataJsonFile(settingsFile().getFullPathName()).readApplicationSettingsJson(settings);
        }
        catch (const std::runtime_error& error)
        {
            return error.what();
        }
        return {};
    }

    // Everything the document stores, as one comparable text.
    static std::string storedForm(const VxApplicationSettings& settings)
    {
        // Uses the same root name as the file, so the result can be compared with the file's text
        // directly, as the backup test does. Two settings objects count as equal when these texts
        // are equal.
        return Quorvin::Test::writtenJson([&](cereal::JSONOutputArchive& archive) {
            archive(cereal::make_nvp("application_settings", settings));
        });
    }
};

using MemberPath = std::vector<std::string>;

// Follows the keys from the root and returns a pointer into that document, or null as soon as a
// step is missing. An empty path gives the root itself. The pointer is valid only while the
// document lives and the value stays in its place.
const rapidjson::Value* memberAt(const rapidjson::Value& root, const MemberPath& path)
{
    const rapidjson::Value* value = &root;
    for (const auto& key : path)
    {
        // The kind is checked before the key, because RapidJSON asserts that HasMember is called
        // on an object. The lookup below in turn needs a key that exists.
        if (!value->IsObject() || !value->HasMember(key.c_str()))
            return nullptr;
        value = &(*value)[key.c_str()];
    }
    return value;
}

// Every member of the object and of the objects inside it, each object before its members.
void collectMembers(const rapidjson::Value& object, MemberPath& prefix, std::vector<MemberPath>& members)
{
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member)
    {
        // The prefix is shared by the whole recursion. It grows by one key, is copied into the
        // result, serves the members inside, and shrinks again, so that the next sibling starts
        // from the same parent. For the general group this gives {general}, then {general,
        // cereal_class_version}, then {general, DisplayUnits}.
        prefix.emplace_back(member->name.GetString());
        members.push_back(prefix);
        // Arrays are not entered, so the list of recent projects counts as one member however many
        // paths it holds.
        if (member->value.IsObject())
            collectMembers(member->value, prefix, members);
        prefix.pop_back();
    }
}

// Starts with an empty prefix, so the paths are relative to the object passed in and can be handed
// to memberAt() with that same object as root. The paths are copies and do not depend on the
// document afterwards.
std::vector<MemberPath> membersOf(const rapidjson::Value& object)
{
    std::vector<MemberPath> members;
    MemberPath prefix;
    collectMembers(object, prefix, members);
    return members;
}

bool startsWith(const MemberPath& path, const MemberPath& prefix)
{
    // The sizes are compared first because std::equal would otherwise read past the end of a
    // shorter path. Whole keys are compared, and a path starts with itself: {general,
    // DisplayUnits} starts with {general}, but {general} does not start with {general,
    // DisplayUnits}.
    return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

// Writes the value without spaces or line breaks, so two values compare equal whatever layout they
// were parsed from. The same text serves as the document of the missing-member test, whose backup
// must then match it exactly.
std::string jsonTextOf(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// Names a member in traces and failure messages: {general, DisplayUnits} becomes
// /general/DisplayUnits.
std::string joined(const MemberPath& path)
{
    std::string text;
    for (const auto& key : path)
        text += "/" + key;
    return text;
}

// The JSON kind as a reader tells them apart: a whole number in 32 bits is another kind than other numbers.
std::string kindOf(const rapidjson::Value& value)
{
    // This has to come before the general number check, which is also true for integers. Thus 1
    // and -1 are integers, while 2000.5 and 1e10 are numbers.
    if (value.IsInt())
        return "integer";
    if (value.IsNumber())
        return "number";
    if (value.IsString())
        return "text";
    if (value.IsBool())
        return "boolean";
    if (value.IsObject())
        return "object";
    if (value.IsArray())
        return "array";
    return "null";
}

// Fails the write at its last step, as a crash between writing and renaming would leave it.
class RenameRefusingJsonFile : public VxProjectDataJsonFile
{
public:
    using VxProjectDataJsonFile::VxProjectDataJsonFile;

protected:
    // The replacement is left unused, and the false result alone reports the failure. The write
    // turns it into a VxError with the code File::Write, which the rename test expects.
    bool replaceDocumentWith(VX::Util::VxFileReplacement&) const override { return false; }
};
} // namespace

// Pins down the file format: the start of the text, the names and order of the members, and the
// form of each kind of value. Renaming or moving a member in the serialization code fails here
// even when reading back still works, since such a change would affect files that users already
// have.
TEST_F(ApplicationSettingsJsonTest, TheDocumentHoldsEveryGroupInItsOrderWithItsValueForms)
{
    const auto text = writtenText(changedSettings());
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix that does not scan the rest of the text.
    EXPECT_EQ(text.rfind("{\n    \"application_settings\": {\n        \"cereal_class_version\": 200,\n", 0), 0u);
    EXPECT_EQ(text.back(), '}');
    EXPECT_EQ(text.find('\r'), std::string::npos);

    // The text is parsed apart from the reader under test, so an error made alike in writing and
    // reading cannot hide. The keys keep their order in the file, and ElementsAre compares that
    // order too.
    const auto json = parseJson(text);
    ASSERT_TRUE(json.IsObject());
    EXPECT_THAT(keysOf(json), ElementsAre("application_settings"));
    const auto& root = json["application_settings"];
    EXPECT_THAT(keysOf(root),
                ElementsAre("cereal_class_version", "general", "project_data", "project_export", "recent_projects"));
    EXPECT_THAT(keysOf(root["general"]),
                ElementsAre("cereal_class_version", "DisplayUnits", "StudioInfo", "ProjectPresetId",
                            "ScopeViewShowDetails", "ScopeViewShowLegend", "ScopeViewShowRuler",
                            "ScopeViewRulerZoomFactor", "WindowSizeWidth", "WindowSizeHeight", "WindowPositionX",
                            "WindowPositionY"));
    EXPECT_THAT(keysOf(root["project_data"]),
                ElementsAre("cereal_class_version", "DefaultTempDataDirectory", "DefaultProjectDataDirectory",
                            "DefaultAudioDataDirectory"));
    const auto& exports = root["project_export"];
    EXPECT_THAT(keysOf(exports), ElementsAre("cereal_class_version", "preview", "lathe_master", "issues"));
    EXPECT_THAT(keysOf(exports["preview"]),
                ElementsAre("cereal_class_version", "ExportAudioFormat", "ExportMergeTracks", "ExportNormalizeAudio",
                            "ExportIncludeIssues", "ExportPath"));
    EXPECT_THAT(keysOf(exports["lathe_master"]),
                ElementsAre("cereal_class_version", "ExportAudioFormat", "ExportMergeTracks", "ExportNormalizeAudio",
                            "ExportIncludeIssues", "DisplayUnitsExportLatheMaster", "ExportIncludeTrackList",
                            "ExportPath"));
    EXPECT_THAT(keysOf(exports["issues"]),
                ElementsAre("cereal_class_version", "ExportIssueFormat", "DisplayUnitsExportIssues", "IssueSorting",
                            "IssueLevelFilter", "ExportIssueWidth", "ExportIssueDepth", "ExportIssueLand",
                            "ExportIssueVelocity", "ExportPath"));
    // The loop runs over pointers because RapidJSON values cannot be copied. It covers the root
    // and its six nested groups, each of which carries its own class version.
    for (const auto* object : {&root, &root["general"], &root["project_data"], &exports, &exports["preview"],
                               &exports["lathe_master"], &exports["issues"]})
        EXPECT_EQ((*object)["cereal_class_version"].GetUint(), 200u);

    EXPECT_STREQ(root["general"]["DisplayUnits"].GetString(), "Imperial");
    EXPECT_STREQ(root["general"]["StudioInfo"].GetString(), "Studio \"Nord\"\nLine 2");
    EXPECT_STREQ(root["general"]["ProjectPresetId"].GetString(), "30256889eb9044ea96032b947058f949");
    EXPECT_TRUE(root["general"]["ScopeViewShowDetails"].IsBool());
    EXPECT_EQ(root["general"]["ScopeViewRulerZoomFactor"].GetInt(), 50);
    EXPECT_EQ(root["general"]["WindowPositionY"].GetInt(), -20);
    EXPECT_STREQ(root["project_data"]["DefaultAudioDataDirectory"].GetString(), "/srv/audio");
    EXPECT_STREQ(exports["preview"]["ExportAudioFormat"].GetString(), "FLAC");
    // The kind is asserted first, as GetInt on a value of another kind would trip a RapidJSON
    // assertion instead of giving a clear test failure.
    ASSERT_TRUE(exports["lathe_master"]["DisplayUnitsExportLatheMaster"].IsInt());
    EXPECT_EQ(exports["lathe_master"]["DisplayUnitsExportLatheMaster"].GetInt(), 1);
    EXPECT_STREQ(exports["issues"]["DisplayUnitsExportIssues"].GetString(), "Imperial");
    EXPECT_STREQ(exports["issues"]["IssueLevelFilter"].GetString(), "ErrorsOnly");
    const auto& recent = root["recent_projects"];
    ASSERT_TRUE(recent.IsArray());
    // Stops the test on a shorter list, because the lines below index into it.
    ASSERT_EQ(recent.Size(), 3u);
    EXPECT_STREQ(recent[0].GetString(), "/srv/a.quorvin");
    EXPECT_STREQ(recent[2].GetString(), "/srv/ü.quorvin");
}

TEST_F(ApplicationSettingsJsonTest, ReadingBackRestoresEveryStoredValue)
{
    const auto written = changedSettings();
    // Called for the file it leaves behind; the returned text is not needed.
    writtenText(written);
    VxApplicationSettings read;
    // A path that is not in the file shows that reading replaces the list and does not append to
    // it.
    read.m_recent_projects = {"/old.quorvin"};
    VxProjectDataJsonFile(settingsFile().getFullPathName()).readApplicationSettingsJson(read);
    EXPECT_EQ(storedForm(read), storedForm(written));
    EXPECT_EQ(read.m_recent_projects, written.m_recent_projects);
    EXPECT_EQ(read.m_export.m_lathe_master.m_display_units_export_lathe_master.get(), VxDisplayUnits::Imperial);
    EXPECT_FALSE(backupFile().exists());

    // What Quorvin writes, at the defaults or with every item changed, reads back whole, with nothing to log.
    for (const auto& settings : {VxApplicationSettings(), everyItemChanged()})
    {
        // Clears what earlier reads logged, so that the check at the end of the round speaks for
        // this read alone.
        m_log.clear();
        const auto text = writtenText(settings);
        VxApplicationSettings again;
        ASSERT_EQ(readFailure(text, again), "");
        EXPECT_EQ(storedForm(again), storedForm(settings));
        // Writing the settings that were read gives the same text again, so repeated loading and
        // saving does not change the file.
        EXPECT_EQ(writtenText(again), text);
        // The messages about a setting or member that fell back begin with these words, so their
        // absence means that everything was taken as stored.
        EXPECT_FALSE(m_log.contains("The stored"));
    }
}

// A settings file the user edited in an editor that writes a byte-order mark, or UTF-16, keeps every setting: it is
// not set aside as unreadable for the defaults to take its place.
TEST_F(ApplicationSettingsJsonTest, AFileWithAByteOrderMarkOrInUtf16ReadsLikeItsUtf8)
{
    using Quorvin::Test::TextEncoding;
    const auto written = changedSettings();
    const auto text = writtenText(written);
    for (const auto encoding : {TextEncoding::Utf8WithMark, TextEncoding::Utf16LittleEndianWithMark,
                                TextEncoding::Utf16BigEndianWithMark})
    {
        SCOPED_TRACE(Quorvin::Test::nameOf(encoding));
        m_log.clear();
        // The text is encoded into raw bytes and written as data, because writing it as text would
        // put it into UTF-8 without a mark again.
        const auto bytes = Quorvin::Test::encodedText(text, encoding);
        ASSERT_TRUE(settingsFile().replaceWithData(bytes.data(), bytes.size()));
        VxApplicationSettings read;
        EXPECT_NO_THROW(VxProjectDataJsonFile(settingsFile().getFullPathName()).readApplicationSettingsJson(read));
        EXPECT_EQ(storedForm(read), storedForm(written));
        EXPECT_EQ(read.m_recent_projects, written.m_recent_projects);
        // Equal settings alone would not show that the file was read without trouble. A backup
        // would mean that the reader found it unreadable or let a setting fall back.
        EXPECT_FALSE(backupFile().exists());
        EXPECT_FALSE(m_log.contains("The stored"));
    }
}

// Runs a table of edited documents through the reader. Wrong forms inside the root cost at most
// the setting concerned, while a missing root, or one that is no object, fails the whole read. The
// table also fixes the exact messages, which come from the JSON library's checks.
TEST_F(ApplicationSettingsJsonTest, ReadingTakesTheKnownFormsAndRefusesOnlyADocumentWithoutItsRoot)
{
    const auto text = writtenText(VxApplicationSettings());
    const std::string isObject = "rapidjson internal assertion failure: IsObject()";
    // Builds a check for the expected list. The inner function captures the list by value, since
    // it runs long after this call has returned.
    const auto recentProjectsAre = [](std::vector<juce::String> expected) {
        return [expected](const VxApplicationSettings& read) { EXPECT_EQ(read.m_recent_projects, expected); };
    };
    // An empty failure means that the read succeeds. The check may be null when the outcome of the
    // read and the backup say enough.
    struct Case
    {
        const char* name;
        std::string document;
        std::string failure;
        std::function<void(const VxApplicationSettings&)> check;
    };
    // The edited cases start from the document of default settings. The helper throws when its
    // pattern is not found, so a change of the file format shows up as an error instead of running
    // a case on an unedited document.
    const std::vector<Case> cases{
        {"lathe-master units as a number", replaced(text, "\"DisplayUnitsExportLatheMaster\": 0",
                                                     "\"DisplayUnitsExportLatheMaster\": 1"),
         "",
         [](const VxApplicationSettings& read) {
             EXPECT_EQ(read.m_export.m_lathe_master.m_display_units_export_lathe_master.get(),
                       VxDisplayUnits::Imperial);
         }},
        // Each of the two display units of the exports in the other's form takes its default.
        {"lathe-master units by name", replaced(text, "\"DisplayUnitsExportLatheMaster\": 0",
                                                 "\"DisplayUnitsExportLatheMaster\": \"Imperial\""),
         "",
         [](const VxApplicationSettings& read) {
             EXPECT_EQ(read.m_export.m_lathe_master.m_display_units_export_lathe_master.get(), VxDisplayUnits::Metric);
         }},
        {"issue units as a number", replaced(text, "\"DisplayUnitsExportIssues\": \"Metric\"",
                                             "\"DisplayUnitsExportIssues\": 1"),
         "",
         [](const VxApplicationSettings& read) {
             EXPECT_EQ(read.m_export.m_issues.m_display_units_export_issues.get(), VxDisplayUnits::Metric);
         }},
        {"lower-case name", replaced(text, "\"DisplayUnits\": \"Metric\"", "\"DisplayUnits\": \"metric\""), "",
         [](const VxApplicationSettings& read) {
             // Names are matched with their case. The item was set to Imperial before the read,
             // and Metric is the default, so finding Imperial shows that the name was neither
             // accepted nor answered with a reset.
             EXPECT_EQ(read.m_general.m_display_units.get(), VxDisplayUnits::Imperial);
         }},
        {"unknown members", replaced(replaced(text, "\"general\": {", "\"general\": {\n\"metric\": 1,"),
                                     "\"recent_projects\"", "\"theme\": \"dark\", \"recent_projects\""),
         "", nullptr},
        {"one recent project", replaced(text, "\"recent_projects\": []", "\"recent_projects\": [\"/x.quorvin\"]"),
         "", recentProjectsAre({"/x.quorvin"})},
        {"no recent projects", replaced(text, "\"recent_projects\": []", "\"recent\": []"), "",
         recentProjectsAre({})},
        {"recent projects not an array", replaced(text, "\"recent_projects\": []", "\"recent_projects\": {}"), "",
         recentProjectsAre({})},
        {"a recent project that is no text",
         replaced(text, "\"recent_projects\": []", "\"recent_projects\": [\"/x.quorvin\", 5, \"/y.quorvin\"]"), "",
         recentProjectsAre({})},
        {"fractional window width", replaced(text, "\"WindowSizeWidth\": 0", "\"WindowSizeWidth\": 5.5"), "",
         [](const VxApplicationSettings& read) { EXPECT_EQ(read.m_general.m_window_size_width.get(), 0); }},
        {"no root object", replaced(text, "\"application_settings\"", "\"settings\""),
         "JSON Parsing failed - provided NVP (application_settings) not found", nullptr},
        {"a root of another kind", "{\"application_settings\": \"wide\"}", isObject, nullptr},
        {"not JSON", "application_settings", isObject, nullptr},
        {"empty file", "", isObject, nullptr},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        VxApplicationSettings read;
        // "metric" is no name of the table: the item keeps its value.
        read.m_general.m_display_units.set(VxDisplayUnits::Imperial, appSettingsSilently,
                                           AppSettingsChangeOrigin::Setter);
        // The three paths make the outcomes distinct: a list with one path leaves one entry, and a
        // list that is missing, of another kind or with an entry that is no text leaves none of
        // the old ones.
        read.m_recent_projects = {"/a.quorvin", "/b.quorvin", "/c.quorvin"};
        const auto before = storedForm(read);
        EXPECT_EQ(readFailure(entry.document, read), entry.failure);
        // A refused document changes nothing.
        if (!entry.failure.empty())
            EXPECT_EQ(storedForm(read), before);
        // A document read whole keeps no backup; one with a setting that fell back is kept as read.
        const bool readWhole = std::string(entry.name) == "lathe-master units as a number"
                               || std::string(entry.name) == "unknown members"
                               || std::string(entry.name) == "one recent project";
        // Refused documents count as not read whole, so they must leave a backup as well. A new
        // case that reads without any fallback has to be added to the names above.
        EXPECT_EQ(backupFile().existsAsFile(), !readWhole);
        if (!readWhole)
            EXPECT_EQ(backupFile().loadFileAsString().toStdString(), entry.document);
        // Without this the next case would find the backup of this one, and a document read whole
        // would seem to have produced it.
        backupFile().deleteFile();
        // Calling an empty std::function throws, so cases without a check are skipped here.
        if (entry.check)
            entry.check(read);
    }
}

// Covers values of the right JSON kind that the item still cannot hold: a number outside the
// allowed ones, an unknown name and a number without an enumerator. Starting from changed settings
// makes the neighbors differ from their defaults, so a reset that spread beyond the one item would
// be seen.
TEST_F(ApplicationSettingsJsonTest, AValueNoItemCanHoldTakesItsDefaultAloneAndTheLogNamesIt)
{
    const auto text = writtenText(changedSettings());
    struct Case
    {
        const char* key;
        std::string from;
        std::string to;
        std::function<bool(const VxApplicationSettings&)> atDefault;
    };
    const Case cases[] = {
        {"ScopeViewRulerZoomFactor", "\"ScopeViewRulerZoomFactor\": 50", "\"ScopeViewRulerZoomFactor\": 7",
         [](const VxApplicationSettings& read) {
             // The default is taken from fresh settings and not written out, so the test goes on
             // working when the default zoom factor changes.
             return read.m_general.m_scope_view_ruler_zoom_factor.get()
                    == VxApplicationSettings().m_general.m_scope_view_ruler_zoom_factor.get();
         }},
        {"DisplayUnits", "\"DisplayUnits\": \"Imperial\"", "\"DisplayUnits\": \"Inches\"",
         [](const VxApplicationSettings& read) {
             return read.m_general.m_display_units.get() == VxDisplayUnits::Metric;
         }},
        {"DisplayUnitsExportLatheMaster", "\"DisplayUnitsExportLatheMaster\": 1",
         "\"DisplayUnitsExportLatheMaster\": 9", [](const VxApplicationSettings& read) {
             return read.m_export.m_lathe_master.m_display_units_export_lathe_master.get() == VxDisplayUnits::Metric;
         }},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.key);
        m_log.clear();
        const auto document = replaced(text, entry.from, entry.to);
        // Guards against an entry whose two texts are the same, which would pass through the
        // reader without testing anything.
        ASSERT_NE(document, text);
        VxApplicationSettings read;
        EXPECT_EQ(readFailure(document, read), "");
        EXPECT_TRUE(entry.atDefault(read));
        EXPECT_EQ(backupFile().loadFileAsString().toStdString(), document) << "the file as read is kept";
        backupFile().deleteFile();
        // Every other setting is the user's.
        EXPECT_EQ(read.m_general.m_studio_info.get(), "Studio \"Nord\"\nLine 2");
        // The studio info and this width share the general group with two of the edited items, and
        // the audio format below belongs to another group, so both near and distant settings are
        // checked.
        EXPECT_EQ(read.m_general.m_window_size_width.get(), 1280);
        EXPECT_EQ(read.m_export.m_preview.m_export_audio_format.get(), VxExportAudioFormat::FLAC);
        // The log words a failed enumeration differently from a failed number. The zoom factor is
        // the one number in the table, so its name decides which message to expect; another
        // numeric case would need this condition extended.
        const bool enumeration = entry.to.find("Zoom") == std::string::npos;
        EXPECT_TRUE(m_log.contains(enumeration ? std::string(" of ") + entry.key + " is none of its item's values"
                                               : std::string("The stored value of ") + entry.key
                                                     + " is not one its item can hold"));
    }
}

// A member of the document Quorvin writes that is missing (a file of an older release) or of another JSON kind
// gives the items it holds their defaults; every other setting stays, and the log names each item that fell back.
TEST_F(ApplicationSettingsJsonTest, AMemberMissingOrOfAnotherKindGivesItsItemsTheirDefaultsAlone)
{
    // Every item has to differ from its default here, or the comparison below could not tell a
    // kept value from a reset one. The parsed document must outlive the loops, because the paths
    // are looked up in it throughout.
    const auto written = parseJson(writtenText(everyItemChanged()));
    const auto& writtenRoot = written["application_settings"];
    const auto members = membersOf(writtenRoot);
    // The paths whose values are compared after each read: everything that is not an object, which
    // includes the class versions and the list of recent projects. The members above also hold the
    // groups, so whole groups are removed and replaced too.
    std::vector<MemberPath> values;
    std::copy_if(members.begin(), members.end(), std::back_inserter(values),
                 [&](const MemberPath& path) { return !memberAt(writtenRoot, path)->IsObject(); });
    const std::vector<std::string> otherKinds{"\"wide\"", "1", "2000.5", "1e10", "-1", "true", "null", "[]", "{}"};

    for (const auto& member : members)
    {
        const auto& original = *memberAt(writtenRoot, member);
        // The empty text stands for removing the member, so the missing case is run for every
        // member.
        std::vector<std::string> replacements{""};
        // A class version is an integer that is not negative.
        const bool isClassVersion = member.back() == "cereal_class_version";
        // Takes the samples whose kind differs from the stored one. For the zoom factor, an
        // integer, 1 and -1 drop out and seven samples remain, which makes eight runs with the
        // missing case. A class version also gets -1 and so has nine.
        for (const auto& other : otherKinds)
            if (kindOf(parseJson(other)) != kindOf(original) || (isClassVersion && other == "-1"))
                replacements.push_back(other);
        for (const auto& replacement : replacements)
        {
            SCOPED_TRACE(joined(member) + (replacement.empty() ? " missing" : " as " + replacement));
            rapidjson::Document document;
            // Each run edits a fresh deep copy, so the damage of one run does not carry over into
            // the next.
            document.CopyFrom(written, document.GetAllocator());
            // The path without its last key leads to the parent; for a member directly below the
            // root it is empty and gives the root. Casting const away is allowed because the
            // document itself is not const.
            auto& parent = const_cast<rapidjson::Value&>(
                *memberAt(document["application_settings"], MemberPath(member.begin(), member.end() - 1)));
            // EraseMember keeps the order of the other members, so the document differs in this
            // one place. The replacement is parsed into a temporary document and must be copied
            // with the allocator of the edited one to outlive it.
            if (replacement.empty())
                parent.EraseMember(parent.FindMember(member.back().c_str()));
            else
                parent[member.back().c_str()].CopyFrom(parseJson(replacement), document.GetAllocator());

            // Read into settings at their defaults, and into settings that hold what was written: an item that
            // falls back differs from the second, one that is read from the first.
            for (const bool startsAsWritten : {false, true})
            {
                m_log.clear();
                VxApplicationSettings read = startsAsWritten ? everyItemChanged() : VxApplicationSettings();
                VxApplicationSettings defaults;
                // The expected preset id is the default that the item being read reports, not the
                // one of the fresh settings, so the comparison does not depend on two objects
                // sharing the same default id.
                defaults.m_general.m_project_preset_id.valueAccessor() =
                    read.m_general.m_project_preset_id.getDefaultValue();
                const auto defaultForm = parseJson(storedForm(defaults));
                // The document is passed in its compact form, and the backup is compared with that
                // same text, so the kept file must match to the byte.
                ASSERT_EQ(readFailure(jsonTextOf(document), read), "");
                EXPECT_EQ(backupFile().loadFileAsString().toStdString(), jsonTextOf(document))
                    << "the file as read is kept";
                backupFile().deleteFile();
                const auto readBack = parseJson(storedForm(read));
                for (const auto& value : values)
                {
                    // An item falls back when the damaged member is the item itself or a group
                    // around it. With {general} damaged, {general, DisplayUnits} must take its
                    // default while the paths under project_data stay. A damaged class version
                    // covers only itself, so the items beside it must keep their stored values.
                    const bool fallsBack = startsWith(value, member);
                    const auto* expected = memberAt((fallsBack ? defaultForm : written)["application_settings"], value);
                    ASSERT_NE(expected, nullptr);
                    EXPECT_EQ(jsonTextOf(*memberAt(readBack["application_settings"], value)), jsonTextOf(*expected))
                        << joined(value) << (fallsBack ? " takes its default" : " stays");
                    // The class versions and the recent projects are left out here because the log
                    // describes them as members and not as values; the check after this loop looks
                    // for that wording.
                    if (fallsBack && value.back() != "cereal_class_version" && value.back() != "recent_projects")
                        EXPECT_TRUE(
                            m_log.contains("The stored value of " + value.back() + " is missing or cannot be read"))
                            << joined(value);
                }
                // Applies when the class version or the list was itself damaged, not when a group
                // around it was.
                if (member.back() == "cereal_class_version" || member.back() == "recent_projects")
                    EXPECT_TRUE(
                        m_log.contains("The stored member " + member.back() + " of the application settings"));
            }
        }
    }
}

// Follows an unreadable file through the failed read, the write that comes after it and a second
// failure. The backup has to be made during the read, because the next write replaces the only
// other copy of the file.
TEST_F(ApplicationSettingsJsonTest, AnUnreadableFileIsKeptAsBackupBeforeTheDefaultsReplaceIt)
{
    // The text breaks off inside the open objects, as a file cut short would. Parsing then yields
    // no object, which gives the same message as a file that is not JSON at all.
    const std::string damaged = "{\n    \"application_settings\": {\n        \"cereal_class_version\": 200,\n";
    VxApplicationSettings inMemory;
    inMemory.m_recent_projects = {"/kept.quorvin"};
    const auto before = storedForm(inMemory);
    EXPECT_EQ(readFailure(damaged, inMemory), "rapidjson internal assertion failure: IsObject()");
    EXPECT_EQ(storedForm(inMemory), before);
    ASSERT_TRUE(backupFile().existsAsFile());
    EXPECT_EQ(backupFile().loadFileAsString().toStdString(), damaged);
    EXPECT_TRUE(m_log.contains("The unreadable file is kept as " + backupFile().getFullPathName().toStdString()));

    // What the caller then writes is the settings it holds; the backup stays.
    const auto fresh = writtenText(inMemory);
    // The new file holds the settings still in memory, including the recent project set above,
    // which shows that the failed read has not emptied them.
    EXPECT_EQ(fresh, storedForm(inMemory));
    EXPECT_EQ(backupFile().loadFileAsString().toStdString(), damaged);

    // A second failure replaces the backup with the newer unreadable file.
    EXPECT_FALSE(readFailure("[]", inMemory).empty());
    // An array is well-formed JSON but has no root member, so it is refused like damaged text. The
    // backup holds the latest refused file, not the first.
    EXPECT_EQ(backupFile().loadFileAsString(), "[]");
}

// A settings file that is no regular file, or larger than any settings, fails unread: the settings stay, and the
// file goes aside as it is, so that the defaults written in its place leave it alone. A FIFO once blocked the start,
// a link to a device read until memory ran out.
TEST_F(ApplicationSettingsJsonTest, AFileThatIsNoRegularFileOrBeyondItsBoundIsMovedAsideUnread)
{
    const auto path = [](const juce::File& file) { return file.getFullPathName().toStdString(); };
    // Uses lstat, which reports a symbolic link itself and not its target. The mask leaves just
    // the file type without the permissions, and 0 means that nothing exists at the path.
    const auto typeOf = [&path](const juce::File& file) {
        struct stat status{};
        return ::lstat(path(file).c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0u;
    };
    // Returns a function that makes the link later, when its case runs. The target is captured by
    // value because the parameter is gone by then.
    const auto link = [&](const char* target) {
        return [&, target] { return ::symlink(target, path(settingsFile()).c_str()) == 0; };
    };
    // Extending the file with truncate gives it a size one byte above the bound without writing
    // that many bytes, which keeps the case quick.
    const auto largeFile = [&] {
        return settingsFile().create().wasOk()
               && ::truncate(path(settingsFile()).c_str(), VxProjectDataJsonFile::MaximumApplicationSettingsBytes + 1) == 0;
    };
    // Held outside the function that makes the FIFO, so that the loop can ask the watchdog
    // afterwards whether anything opened it.
    std::unique_ptr<Quorvin::Test::FifoWatchdog> fifo;
    const auto makeFifo = [&] {
        fifo = std::make_unique<Quorvin::Test::FifoWatchdog>(settingsFile(), std::chrono::seconds(5));
        return fifo->wasCreated();
    };
    struct Case
    {
        const char* name;
        std::function<bool()> make;
        unsigned type;
        std::string refusal;
    };
    // Built from the constant, so the expected message follows a change of the bound.
    const std::string largeRefusal = "it holds " + std::to_string(VxProjectDataJsonFile::MaximumApplicationSettingsBytes + 1)
                                     + " bytes, more than the "
                                     + std::to_string(VxProjectDataJsonFile::MaximumApplicationSettingsBytes)
                                     + " bytes a file of its kind may hold";
    // The type is that of the entry itself: a link to a device must arrive at the backup path as a
    // link, and must not be followed or copied.
    const Case cases[] = {
        {"link to /dev/zero", link("/dev/zero"), S_IFLNK, "it is no regular file"},
        {"link to /dev/urandom", link("/dev/urandom"), S_IFLNK, "it is no regular file"},
        {"FIFO", makeFifo, S_IFIFO, "it is no regular file"},
        {"larger than the bound", largeFile, S_IFREG, largeRefusal},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        m_log.clear();
        ASSERT_TRUE(entry.make());
        // Changed settings are used so that a reset to the defaults would show in the comparison
        // with the earlier form.
        VxApplicationSettings read = changedSettings();
        const auto before = storedForm(read);
        std::string failure;
        // The reader is called directly because readFailure() would first write a text to the
        // settings path and so replace the link, FIFO or large file that the case has just made.
        try
        {
            VxProjectDataJsonFile(settingsFile().getFullPathName()).readApplicationSettingsJson(read);
        }
        catch (const std::exception& error)
        {
            failure = error.what();
        }
        EXPECT_EQ(failure, "The application settings file " + path(settingsFile()) + " is not read: " + entry.refusal);
        EXPECT_EQ(storedForm(read), before);
        EXPECT_EQ(typeOf(settingsFile()), 0u) << "the file is moved aside";
        // The same type at the backup path, with nothing left at the old one, shows that the entry
        // was moved and not read and written anew.
        EXPECT_EQ(typeOf(backupFile()), entry.type);
        EXPECT_TRUE(m_log.contains("The file " + path(settingsFile()) + " is not read: " + entry.refusal));
        EXPECT_TRUE(m_log.contains("The unread file is moved aside as " + path(backupFile())));
        if (fifo != nullptr)
            EXPECT_FALSE(fifo->hasFired()) << "the FIFO was opened for reading";
        // Ends the watchdog before the paths are cleared, and leaves the pointer null so that the
        // next case skips the FIFO check.
        fifo.reset();
        ::unlink(path(backupFile()).c_str());
        ::unlink(path(settingsFile()).c_str());
    }
}

// The defaults written in place of a setting that was not taken as stored would lose the user's value, or one a newer
// release wrote: the file as read is kept first.
TEST_F(ApplicationSettingsJsonTest, ASettingThatFallsBackKeepsTheFileAsReadAsBackup)
{
    // The settings differ from the defaults, so the document stands for a file with values a user
    // would lose if nothing kept it.
    const auto text = writtenText(changedSettings());
    const auto document = replaced(text, "\"ScopeViewRulerZoomFactor\": 50", "\"ScopeViewRulerZoomFactor\": 7");
    ASSERT_NE(document, text);
    VxApplicationSettings read;
    EXPECT_EQ(readFailure(document, read), "");
    ASSERT_TRUE(backupFile().existsAsFile());
    EXPECT_EQ(backupFile().loadFileAsString().toStdString(), document);
    EXPECT_TRUE(m_log.contains("The file with the stored settings that were not taken is kept as "
                               + backupFile().getFullPathName().toStdString()));

    // A file read whole leaves an earlier backup as it is.
    m_log.clear();
    // The earlier backup is left in place on purpose. After a read of the intact text it must
    // still hold the edited document, and the log must not speak of a new backup.
    VxApplicationSettings again;
    EXPECT_EQ(readFailure(text, again), "");
    EXPECT_EQ(backupFile().loadFileAsString().toStdString(), document);
    EXPECT_FALSE(m_log.contains("is kept as"));
}

// Shows that a write goes to another file first and touches the old one only in its last step.
// When that step is refused, the caller gets an error, the old text is unchanged, and the
// unfinished file is removed.
TEST_F(ApplicationSettingsJsonTest, AFailedRenameLeavesTheOldFileAndNoTemporaryFile)
{
    const auto old = writtenText(changedSettings());
    const RenameRefusingJsonFile file(settingsFile().getFullPathName());
    // Stays 0 if no VxError is thrown, so a write that fails silently is caught by the comparison
    // below.
    int code = 0;
    try
    {
        file.writeApplicationSettingsJson(VxApplicationSettings());
    }
    catch (const VX::ErrorHandling::VxError& error)
    {
        code = static_cast<int>(error.getErrorCode());
    }
    EXPECT_EQ(code, VX::ErrorHandling::ErrorCode::File::Write);
    EXPECT_EQ(settingsFile().loadFileAsString().toStdString(), old);
    EXPECT_EQ(m_work.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
              1);
    // Counts hidden entries as well, so a temporary file left behind under a hidden name would
    // also be noticed. The one entry is the settings file.
    EXPECT_EQ(m_work.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1);
}

// Reading tells clients about some of the items and not about others. This test fixes which ones
// are announced, from which source and how often, and that a refused document announces nothing.
TEST_F(ApplicationSettingsJsonTest, ReadingAnnouncesAssignedEnumerationsAndTheDefaultPresetButAFailedReadNothing)
{
    VxApplicationSettings settings;
    const auto text = writtenText(settings);
    // Created after the file was written, so that its records begin with the read below.
    Quorvin::Test::RecordingClient client;
    // Picks the item notifications out of what the client has received so far and reduces them to
    // item and source. Notifications of other types are skipped by the failed cast.
    const auto announced = [&client] {
        std::vector<std::pair<ItemId, int>> items;
        for (const auto& record : client.records())
            if (const auto* item = dynamic_cast<const VX::Data::VxNotificationData_Item*>(record.get()))
                items.emplace_back(item->getItemId(), item->getSource());
        return items;
    };

    // The same preset id as before: announced all the same, by its setter.
    ASSERT_EQ(readFailure(replaced(text, "\"DisplayUnits\": \"Metric\"", "\"DisplayUnits\": \"Imperial\""), settings),
              "");
    const auto items = announced();
    EXPECT_NE(std::find(items.begin(), items.end(), std::make_pair(ItemId::DisplayUnits, 2)), items.end());
    EXPECT_EQ(std::count(items.begin(), items.end(),
                         std::make_pair(ItemId::ProjectPresetId, static_cast<int>(AppSettingsChangeOrigin::Setter))),
              1);
    // The width is in the document too, at the 0 the settings already hold, and its reading is not
    // announced.
    EXPECT_EQ(std::count_if(items.begin(), items.end(),
                            [](const auto& entry) { return entry.first == ItemId::WindowSizeWidth; }),
              0);
    EXPECT_EQ(settings.m_general.m_display_units.get(), VxDisplayUnits::Imperial);

    // The records of the successful read are still in the client, so the refused read is judged by
    // an unchanged count and not by an empty list.
    const auto countBefore = client.records().size();
    EXPECT_FALSE(readFailure(replaced(text, "\"application_settings\"", "\"settings\""), settings).empty());
    EXPECT_EQ(client.records().size(), countBefore);
}
