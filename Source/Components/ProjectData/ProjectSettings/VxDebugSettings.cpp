/*
 * Sets the ranges and starting values of the debug groove's diameter, pitch and count; the
 * switches start off through their initialisers in the header.
 */
#include "Components/ProjectData/ProjectSettings/VxDebugSettings.h"

#include <limits>

namespace VX::Data
{
VxDebugSettings::VxDebugSettings()
{
    using Util::Units::millimeter_t;

    m_debug_groove_start_diameter.setRangeAndInitialValue(millimeter_t(20.0), millimeter_t(300.0),
                                                          millimeter_t(200.0));
    m_debug_groove_pitch.setRangeAndInitialValue(millimeter_t(0.0), millimeter_t(0.5), millimeter_t(0.1));
    // The start value 10 is set under the full int range, which the next call narrows to 0 to 50.
    m_debug_groove_count.setRangeAndInitialValue(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                                 10);
    m_debug_groove_count.setRange(0, 50);
}
} // namespace VX::Data
