/*
 * Holds the general application settings as items of one group. Most items start with the value
 * given at their declaration; the two pool items are completed by the constructor.
 */
#pragma once

#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"

namespace VX::Data
{
// Display units and options, the main window's place and size, the studio text and the default preset.
struct VxGeneralSettings
{
    VxGeneralSettings();

    VX_DATA_CLASS_BEGIN(ItemGroupId::ApplicationGeneralSettings);
    VxProjectDataEnum<VxDisplayUnits> m_display_units{ItemId::DisplayUnits};
    VxProjectDataBool m_scope_view_show_details{ItemId::ScopeViewShowDetails, false};
    VxProjectDataBool m_scope_view_show_legend{ItemId::ScopeViewShowLegend, false};
    VxProjectDataBool m_scope_view_show_ruler{ItemId::ScopeViewShowRuler, true};
    // Not a free integer: the constructor admits 50, 100 and 200.
    VxProjectDataIntPool m_scope_view_ruler_zoom_factor{ItemId::ScopeViewRulerZoomFactor};
    // The four window items are given no range here, and a new object holds 0 for width and
    // height, which is no usable window size.
    VxProjectDataInt m_window_size_width{ItemId::WindowSizeWidth, 0};
    VxProjectDataInt m_window_size_height{ItemId::WindowSizeHeight, 0};
    VxProjectDataInt m_window_position_x{ItemId::WindowPositionX, 0};
    VxProjectDataInt m_window_position_y{ItemId::WindowPositionY, 0};
    VxProjectDataString m_studio_info{ItemId::StudioInfo, ""};
    // Without an initial value this item type starts with a new random identifier, so it is not
    // empty.
    VxProjectDataUuid m_project_preset_id{ItemId::ProjectPresetId};
    VX_DATA_CLASS_END(ItemGroupId::ApplicationGeneralSettings);
};
} // namespace VX::Data
