#pragma once

#include "Components/ProjectData/ApplicationSettings/VxExportIssueSettings.h"
#include "Components/ProjectData/ApplicationSettings/VxExportLatheMasterSettings.h"
#include "Components/ProjectData/ApplicationSettings/VxExportPreviewSettings.h"
#include "Components/ProjectData/ApplicationSettings/VxGeneralSettings.h"
#include "Components/ProjectData/ApplicationSettings/VxProjectDataSettings.h"
#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace VX::Data
{
// The last choices of the three export dialogs.
struct VxExportSettings
{
    VxExportPreviewSettings m_preview;
    VxExportLatheMasterSettings m_lathe_master;
    VxExportIssueSettings m_issues;
};

// The user's settings that apply to every project. Copies are independent and made silently; assignment goes
// item by item and announces every item with the origin Assignment.
struct VxApplicationSettings
{
    VX_DATA_CLASS_BEGIN(ItemGroupId::ApplicationSettings);
    VxGeneralSettings m_general;
    VxProjectDataSettings m_default_folders;
    VxExportSettings m_export;
    VX_DATA_CLASS_END(ItemGroupId::ApplicationSettings);
    // Project file paths, only kept, copied and stored.
    std::vector<juce::String> m_recent_projects;
};
} // namespace VX::Data
