#pragma once

#include "Components/ProjectData/ProjectSettings/VxAnalysisSettings.h"
#include "Components/ProjectData/ProjectSettings/VxDebugSettings.h"
#include "Components/ProjectData/ProjectSettings/VxLayoutSettings.h"
#include "Components/ProjectData/ProjectSettings/VxPreviewSettings.h"
#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Infrastructure/Messaging/Payloads/SettingsChangeOrigin.h"

#include <cstddef>

namespace VX::Data
{
// The settings of one project (or of a preset): layout, analysis, preview and debug settings.
class VxProjectSettings
{
public:
    VxProjectSettings();
    VxProjectSettings(const VxProjectSettings& other) = default;
    VxProjectSettings& operator=(const VxProjectSettings& other) = delete;
    ~VxProjectSettings() = default;

    // Takes the other's settings as one change of the settings group. Any origin but Unknown announces the
    // layout, the analysis and the preview change, in this order, whether or not a value differs.
    void assign(const VxProjectSettings& other, SettingsChangeOrigin origin);
    // After a tree built in other display units was assigned: the unit-dependent items take the ranges and
    // defaults of the application's current display units, the record group remembers them; no value changes.
    void adoptCurrentDisplayUnits();
    // Layout, analysis and preview; the debug settings do not take part.
    std::size_t getHash() const;

private:
    VX_DATA_CLASS_BEGIN(ItemGroupId::ProjectSettings);

public:
    VxLayoutSettings m_layout;
    VxAnalysisSettings m_analysis;
    VxPreviewSettings m_preview;
    VxDebugSettings m_debug;

private:
    VX_DATA_CLASS_END(ItemGroupId::ProjectSettings);
};
} // namespace VX::Data
