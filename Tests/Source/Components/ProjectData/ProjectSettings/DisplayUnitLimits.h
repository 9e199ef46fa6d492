#pragma once

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"

#include <cmath>
#include <string>
#include <vector>

namespace Quorvin::Test
{
// The unit-dependent items of a settings tree whose range or default is not that of the imperial display units,
// by name; the record group must remember imperial units too. Empty when the tree is set up for inches.
inline std::vector<std::string> itemsWithoutImperialLimits(const VX::Data::VxProjectSettings& settings)
{
    std::vector<std::string> wrong;
    const auto check = [&wrong](const std::string& name, const auto& item, double minimum, double maximum,
                                double defaultValue) {
        const auto near = [](double a, double b) { return std::abs(a - b) < 1e-9; };
        if (!near(item.getMinimum().value(), minimum) || !near(item.getMaximum().value(), maximum)
            || (!std::isnan(defaultValue) && !near(item.getDefaultValue().value(), defaultValue)))
            wrong.push_back(name);
    };
    const double mil = 0.0254;
    const double inch = 25.4;
    const double anyDefault = std::nan("");
    const auto& groove = settings.m_layout.m_groove;
    check("BasicWidth", groove.m_basic_width, 0.8 * mil, 4.8 * mil, 2.0 * mil);
    check("SecondWidth", groove.m_second_width, 0.8 * mil, 4.8 * mil, 2.75 * mil);
    check("MinimumWidth", groove.m_minimum_width, 1.2 * mil, 2.4 * mil, 1.5 * mil);
    check("LeadInPitch", groove.m_lead_in_pitch, inch / 18, inch / 14, inch / 16);
    check("MarkerPitch", groove.m_marker_pitch, inch / 18, inch / 14, inch / 16);
    check("LeadOutPitch", groove.m_lead_out_pitch, inch / 6, inch / 2, inch / 4);
    check("MinLand", settings.m_layout.m_pitch_control.m_min_land, 0.0, 5.0 * mil, 0.4 * mil);
    const auto& analysis = settings.m_analysis;
    check("GrooveWidthWarningThreshold", analysis.m_groove_width_warning_threshold, 0.0, 2.0 * mil, 1.0 * mil);
    check("GrooveDepthWarningThreshold", analysis.m_groove_depth_warning_threshold, 2.0 * mil, 8.0 * mil,
          2.5 * mil);
    check("LandWidthWarningThreshold", analysis.m_land_width_warning_threshold, 0.0, 4.0 * mil, 0.4 * mil);
    // The diameters keep the defaults they were built with in either unit system.
    const auto& record = settings.m_layout.m_record;
    check("LeadInStartDiameter", record.m_lead_in_start_diameter, 6.0 * inch, 12.5 * inch, anyDefault);
    check("LeadInEndDiameter", record.m_lead_in_end_diameter, 6.0 * inch, 12.5 * inch, anyDefault);
    check("AudioEndDiameter", record.m_audio_end_diameter, 3.5 * inch, 5.5 * inch, anyDefault);
    check("LockOutDiameter", record.m_lock_out_diameter, 3.0 * inch, 5.0 * inch, anyDefault);
    if (record.isMetric())
        wrong.push_back("record units");
    return wrong;
}
} // namespace Quorvin::Test
