#pragma once

#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "Infrastructure/Messaging/Payloads/SettingsChangeOrigin.h"

#include <cstddef>

namespace VX::Data
{
// The pickup of the analog preview.
class VxPreviewSettings
{
public:
    VxPreviewSettings();
    VxPreviewSettings(const VxPreviewSettings& other) = default;
    VxPreviewSettings& operator=(const VxPreviewSettings& other) = delete;
    ~VxPreviewSettings() = default;

    // Takes the other's values and pools, not its defaults, with change propagation held back on this
    // thread; any origin but Unknown announces the change with PreviewSettingsChanged.
    void assign(const VxPreviewSettings& other, SettingsChangeOrigin origin);
    std::size_t getHash() const;

private:
    VX_DATA_CLASS_BEGIN(ItemGroupId::ProjectPreviewSettings);

public:
    VxProjectDataEnum<VxPreviewStylus> m_preview_stylus{ItemId::PreviewStylus};
    VxProjectDataEnum<VxPreviewCartridge> m_preview_cartridge{ItemId::PreviewCartridge};

private:
    VX_DATA_CLASS_END(ItemGroupId::ProjectPreviewSettings);
};
} // namespace VX::Data
