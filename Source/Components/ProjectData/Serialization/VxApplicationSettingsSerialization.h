#pragma once

#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"

#include <cereal/archives/json.hpp>

#include <cstdint>

// The objects of the application settings document. Each group is an object of its class with the items in a
// fixed order; enumerations are stored by name, except the lathe-master export's display units, which are stored
// as their number. Reading takes plain values as they are, enumerations through their assign. One setting that
// cannot be read takes its default alone, and the log names it: a member that is missing (a file of an older
// release), of another JSON kind or a value its item cannot hold; a group's object the same way, item by item.
namespace VX::Data
{
// Reads the document's root member "application_settings" into the settings. Throws cereal::Exception, before any
// setting is read, when the document has no such object.
void loadApplicationSettingsDocument(cereal::JSONInputArchive& archive, VxApplicationSettings& settings);
void save(cereal::JSONOutputArchive& archive, const VxApplicationSettings& settings, std::uint32_t version);
void load(cereal::JSONInputArchive& archive, VxApplicationSettings& settings, std::uint32_t version);
void save(cereal::JSONOutputArchive& archive, const VxGeneralSettings& general, std::uint32_t version);
// Ends by announcing the default preset id, changed or not.
void load(cereal::JSONInputArchive& archive, VxGeneralSettings& general, std::uint32_t version);
void save(cereal::JSONOutputArchive& archive, const VxProjectDataSettings& folders, std::uint32_t version);
void load(cereal::JSONInputArchive& archive, VxProjectDataSettings& folders, std::uint32_t version);
void save(cereal::JSONOutputArchive& archive, const VxExportSettings& exports, std::uint32_t version);
void load(cereal::JSONInputArchive& archive, VxExportSettings& exports, std::uint32_t version);
void save(cereal::JSONOutputArchive& archive, const VxExportPreviewSettings& preview, std::uint32_t version);
void load(cereal::JSONInputArchive& archive, VxExportPreviewSettings& preview, std::uint32_t version);
void save(cereal::JSONOutputArchive& archive, const VxExportLatheMasterSettings& latheMaster, std::uint32_t version);
void load(cereal::JSONInputArchive& archive, VxExportLatheMasterSettings& latheMaster, std::uint32_t version);
void save(cereal::JSONOutputArchive& archive, const VxExportIssueSettings& issues, std::uint32_t version);
void load(cereal::JSONInputArchive& archive, VxExportIssueSettings& issues, std::uint32_t version);
} // namespace VX::Data
