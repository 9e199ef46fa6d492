#pragma once

#include <cstdint>

namespace VX::ProjectHandling
{
// The project file versions the application tells apart. Kept at this layer because the configuration
// carries the current version as a constant item; the project file version handler names it as its Version.
enum VxProjectFileVersion : std::int32_t
{
    ProjectFileVersion101 = 101,
    ProjectFileVersion110 = 110,
    ProjectFileVersion200 = 200
};
} // namespace VX::ProjectHandling
