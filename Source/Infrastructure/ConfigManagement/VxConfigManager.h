#pragma once

#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ConfigManagement/VxIConfigManager.h"

#include <juce_core/juce_core.h>

#include <map>
#include <string>

namespace VX::Config
{
// Owns one instance of every built-in configuration item. The items register themselves while the manager
// is constructed; then registration closes. Destroying the manager takes its items out of the registry and
// opens registration again, so no stale entry remains and a later manager registers its own items.
class VxConfigManager : public VxIConfigManager
{
public:
    VxConfigManager();
    ~VxConfigManager() override;

    VxConfigManager(const VxConfigManager&) = delete;
    VxConfigManager& operator=(const VxConfigManager&) = delete;

    void setRunLevel(RunLevel runLevel) override;
    void setConfigFilename(const juce::String& filename) override;
    bool retrieveConfigValue(const char* key, std::string& value) override;
    std::string retrieveConfigString(std::string_view key, const std::string& defaultValue) override;
    int retrieveConfigInt(std::string_view key, int defaultValue) override;
    bool retrieveConfigBool(std::string_view key, bool defaultValue) override;

    const juce::File& getConfigFilename() const { return m_config_filename; }

    // The key of the test data folder, filled from the environment variable TestDataEnvironmentVariable.
    static constexpr const char* TestDataFolderKey = "VX_Cloud";
    static constexpr const char* TestDataEnvironmentVariable = "QUORVIN_TEST_DATA";

protected:
    // Holds the test data folder only; reachable here for tests of the typed lookups.
    std::map<std::string, std::string> m_config_table;

private:
    // Empties the table but for the test data folder, which stays present (empty unless the environment
    // names an existing folder), so asking for it never reports a missing key.
    void resetConfigTable();

    VxConfigItemUInt64 m_min_free_disk_space;
    VxConfigItemStdString m_project_file_extension;
    VxConfigItemStdString m_preset_file_extension;
    VxConfigItemInt m_max_preset_count;
    VxConfigItemBool m_reserved_flag_4;
    VxConfigItemInt m_playback_refresh_rate;
    VxConfigItemInt m_max_side_count;
    VxConfigItemDecibelRange m_effect_gain_range;
    VxConfigItemBool m_quit_in_progress;
    VxConfigItemBool m_save_project_in_background;
    VxConfigItemDouble m_default_input_sensitivity;
    VxConfigItemDoubleArray m_supported_sample_rates;
    VxConfigItemMilliseconds m_issue_cluster_time_unit;
    VxConfigItemInt m_issue_cluster_distance_land;
    VxConfigItemInt m_issue_cluster_distance_width;
    VxConfigItemInt m_issue_cluster_distance_depth;
    VxConfigItemInt m_issue_cluster_distance_velocity;
    VxConfigItemProjectFileVersion m_project_file_version;
    VxConfigItemUInt32 m_reserved_count_14;
    VxConfigItemUInt32 m_groove_file_version;
    VxConfigItemJuceString m_crash_log_upload_url;
    VxConfigItemJuceString m_update_page_url;
    VxConfigItemBool m_unattended_mode;
    VxConfigItemBool m_show_debug_error_text;

    juce::File m_config_filename;
    // Whether this manager's construction closed the registration (only that manager opens it again).
    bool m_closed_registration = false;
};
} // namespace VX::Config
