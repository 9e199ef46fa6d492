#pragma once

#include <cstdint>

namespace VX::Data
{
// The groove statistics of one analysis block of a side (one millisecond of audio), eleven 4-byte values
// written by the groove analysis.
struct VxGrooveAnalysisWindow
{
    std::int32_t m_start_sample = 0;
    std::int32_t m_outside_program = 0;
    float m_mean_radius = 0.0f;
    std::int32_t m_min_width_sample = 0;
    float m_min_width = 0.0f;
    std::int32_t m_max_depth_sample = 0;
    float m_max_depth = 0.0f;
    std::int32_t m_max_velocity_sample = 0;
    float m_max_velocity = 0.0f;
    std::int32_t m_min_land_sample = 0;
    float m_min_land = 0.0f;
};

static_assert(sizeof(VxGrooveAnalysisWindow) == 11 * 4, "eleven 4-byte values");
} // namespace VX::Data
