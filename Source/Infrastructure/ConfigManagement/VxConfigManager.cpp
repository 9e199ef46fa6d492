/*
 * Creates the built-in configuration items with their start values and answers string-keyed
 * lookups from a separate table. The constructor builds the items while registration is open,
 * fills the table and then closes registration; the destructor opens it again. The typed lookups
 * go through retrieveConfigValue and fall back to the caller's default when the key is missing or
 * its value is empty. The table is rebuilt from the environment at construction, on the
 * Initializing run level and when a file name is set, which drops whatever else it held.
 */
#include "Infrastructure/ConfigManagement/VxConfigManager.h"

#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace VX::Config
{
namespace
{
juce::Array<double> supportedSampleRates()
{
    // Not in ascending order: 88200 follows 96000, so a reader that needs sorted rates must sort
    // them.
    return {44100.0, 48000.0, 96000.0, 88200.0, 192000.0};
}

// The folder named by the environment when it is an absolute path of an existing folder.
std::string testDataFolderOfEnvironment()
{
    const char* value = std::getenv(VxConfigManager::TestDataEnvironmentVariable);
    // Checked before a juce::File is made, because that constructor expects an absolute path.
    if (value == nullptr || !juce::File::isAbsolutePath(juce::String::fromUTF8(value)))
        return {};
    return juce::File(juce::String::fromUTF8(value)).isDirectory() ? std::string(value) : std::string();
}

std::string toLowerAscii(std::string text)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // non-ASCII bytes have where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    return text;
}
} // namespace

VxConfigManager::VxConfigManager()
    : m_min_free_disk_space(VxConfigItemId::MinFreeDiskSpace, 10),
      m_project_file_extension(VxConfigItemId::ProjectFileExtension, ".quorvin"),
      m_preset_file_extension(VxConfigItemId::PresetFileExtension, ".preset"),
      m_max_preset_count(VxConfigItemId::MaxPresetCount, 1000),
      m_reserved_flag_4(VxConfigItemId::ReservedFlag4, true),
      m_playback_refresh_rate(VxConfigItemId::PlaybackRefreshRate, 15),
      m_max_side_count(VxConfigItemId::MaxSideCount, 4),
      m_effect_gain_range(VxConfigItemId::EffectGainRange, Util::Units::decibel_t(0.0)),
      m_quit_in_progress(VxConfigItemId::QuitInProgress, false),
      m_save_project_in_background(VxConfigItemId::SaveProjectInBackground, true),
      m_default_input_sensitivity(VxConfigItemId::DefaultInputSensitivity, 4.0),
      m_supported_sample_rates(VxConfigItemId::SupportedSampleRates, supportedSampleRates()),
      m_issue_cluster_time_unit(VxConfigItemId::IssueClusterTimeUnit, units::time::millisecond_t(1.0)),
      m_issue_cluster_distance_land(VxConfigItemId::IssueClusterDistanceLand, 500),
      m_issue_cluster_distance_width(VxConfigItemId::IssueClusterDistanceWidth, 500),
      m_issue_cluster_distance_depth(VxConfigItemId::IssueClusterDistanceDepth, 500),
      m_issue_cluster_distance_velocity(VxConfigItemId::IssueClusterDistanceVelocity, 2000),
      m_project_file_version(VxConfigItemId::ProjectFileVersion, ProjectHandling::ProjectFileVersion200),
      m_reserved_count_14(VxConfigItemId::ReservedCount14, 1),
      m_groove_file_version(VxConfigItemId::GrooveFileVersion, 3),
      m_crash_log_upload_url(VxConfigItemId::CrashLogUploadUrl,
                             juce::String("https://quorvin.invalid/vx_crashlogs/vx_crash_upload.php")),
      m_update_page_url(VxConfigItemId::UpdatePageUrl, juce::String("https://quorvin.invalid/update/")),
      m_unattended_mode(VxConfigItemId::UnattendedMode, false),
      m_show_debug_error_text(VxConfigItemId::ShowDebugErrorText, false)
{
    // The initialiser above sets a value only; the limits of 24 dB either side of zero are added
    // here.
    m_effect_gain_range.setRangeAndInitialValue(Util::Units::decibel_t(-24.0), Util::Units::decibel_t(24.0),
                                                 Util::Units::decibel_t(0.0));
    resetConfigTable();
    // Read before closing. A second manager made while the first lives reads false here, so
    // destroying it does not open registration under the first.
    m_closed_registration = VxConfigItemRegistry::isRegistrationOpen();
    VxConfigItemRegistry::setRegistrationOpen(false);
}

VxConfigManager::~VxConfigManager()
{
    // The items leave the registry as they are destroyed, right after this body.
    if (m_closed_registration)
        VxConfigItemRegistry::setRegistrationOpen(true);
}

void VxConfigManager::setRunLevel(RunLevel runLevel)
{
    switch (runLevel)
    {
    case Initializing:
        resetConfigTable();
        break;
    case Running:
    case Shutdown:
        break;
    default:
        VX_ASSERT(!"Unknown Interfaceable state");
        break;
    }
}

void VxConfigManager::setConfigFilename(const juce::String& filename)
{
    // A relative name is resolved against the working directory; an absolute path is taken as it
    // is.
    m_config_filename = juce::File::getCurrentWorkingDirectory().getChildFile(filename);
    VX_ASSERT(m_config_filename.existsAsFile());
    resetConfigTable();
}

void VxConfigManager::resetConfigTable()
{
    m_config_table.clear();
    m_config_table[TestDataFolderKey] = testDataFolderOfEnvironment();
}

bool VxConfigManager::retrieveConfigValue(const char* key, std::string& value)
{
    const auto found = m_config_table.find(key);
    const bool key_exists = found != m_config_table.end();
    VX_ASSERT(key_exists && "Config item does not exist.");
    if (!key_exists)
        return false;
    value = found->second;
    return true;
}

std::string VxConfigManager::retrieveConfigString(std::string_view key, const std::string& defaultValue)
{
    std::string value;
    // Passing data() drops the view's length, so a view of part of a longer text would look up the
    // longer text.
    if (retrieveConfigValue(key.data(), value) && !value.empty())
        return value;
    return defaultValue;
}

int VxConfigManager::retrieveConfigInt(std::string_view key, int defaultValue)
{
    std::string value;
    // std::stoi takes leading digits, so "12ms" gives 12, but it throws std::invalid_argument for
    // text without a number and std::out_of_range beyond int.
    if (retrieveConfigValue(key.data(), value) && !value.empty())
        return std::stoi(value);
    return defaultValue;
}

bool VxConfigManager::retrieveConfigBool(std::string_view key, bool defaultValue)
{
    std::string value;
    if (!retrieveConfigValue(key.data(), value) || value.empty())
        return defaultValue;
    const auto lowered = toLowerAscii(value);
    // Any other non-empty text means false whatever the default: "On" gives true, "maybe" gives
    // false even with a default of true.
    return lowered == "1" || lowered == "on" || lowered == "true" || lowered == "yes";
}
} // namespace VX::Config
