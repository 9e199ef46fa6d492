#pragma once

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Serialization/VxIProjectSettingsSerializer.h"

#include <cereal/archives/json.hpp>

#include <cstdint>
#include <string>

namespace VX::Data
{
// Writes and reads the members "layout", "analysis" and "preview" of the project settings object; the
// groove's MinimumWidth and the debug settings are not part of it. Documents of every class version are read
// with this layout.
class VxProjectSettingSerializer_v200 : public VxIProjectSettingsSerializer
{
public:
    explicit VxProjectSettingSerializer_v200(std::uint32_t version);

    std::uint32_t getVersion() const override { return m_version; }

    void save(cereal::JSONOutputArchive& archive, const VxProjectSettings& settings) const;
    void load(cereal::JSONInputArchive& archive, VxProjectSettings& settings) const;

private:
    std::uint32_t m_version;
};

// The project settings object under the key: "project_settings" in a project, "settings" in a preset.
void saveProjectSettings(cereal::JSONOutputArchive& archive, const std::string& key, const VxProjectSettings& settings);
void loadProjectSettings(cereal::JSONInputArchive& archive, const std::string& key, VxProjectSettings& settings);
} // namespace VX::Data
