#pragma once

#include "Infrastructure/ConfigManagement/VxProjectFileVersion.h"

namespace VX::ProjectHandling
{
// The versions this build writes.
struct VxVersionInfo
{
    // The class version of the current project bundle's JSON files.
    static constexpr int projectFileVersion = ProjectFileVersion200;
};
} // namespace VX::ProjectHandling
