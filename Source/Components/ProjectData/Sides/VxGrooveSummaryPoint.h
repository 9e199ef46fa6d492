#pragma once

#include <cstdint>
#include <vector>

namespace VX::Data
{
// What the groove analysis keeps of one block of groove samples (one millisecond of the side): where it
// starts, its mean radius, and the worst width, depth, stylus velocity and land within it with the sample
// index where each occurs. Lengths in millimetres, velocities in centimetres per second. The smallest land
// is +infinity where no later revolution lies further in.
struct VxGrooveSummaryPoint
{
    std::int32_t m_first_sample = 0;
    std::int32_t m_outside_audio = 0;
    float m_mean_radius = 0.0f;
    std::int32_t m_min_width_index = 0;
    float m_min_width = 0.0f;
    std::int32_t m_max_depth_index = 0;
    float m_max_depth = 0.0f;
    std::int32_t m_max_velocity_index = 0;
    float m_max_velocity = 0.0f;
    std::int32_t m_min_land_index = 0;
    float m_min_land = 0.0f;
};

using VxGrooveSummary = std::vector<VxGrooveSummaryPoint>;
} // namespace VX::Data
