/*
 * Sets the selectable display units and ruler zoom factors, preselecting metric and 200.
 */
#include "Components/ProjectData/ApplicationSettings/VxGeneralSettings.h"

namespace VX::Data
{
VxGeneralSettings::VxGeneralSettings()
{
    m_display_units.setPool({VxDisplayUnits::Metric, VxDisplayUnits::Imperial}, VxDisplayUnits::Metric);
    m_scope_view_ruler_zoom_factor.setPool({50, 100, 200}, 200);
}
} // namespace VX::Data
