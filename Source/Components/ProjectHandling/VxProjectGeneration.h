#pragma once

#include <cstdint>

namespace VX::ProjectHandling
{
// Tells the loaded project from the ones before it: advanced whenever the project data are replaced (a new
// project, a load), inside that write hold. A window that keeps a copy of project data notes the generation it
// read and compares it before it writes the copy back, so that nothing of one project lands in another.
class VxProjectGeneration
{
public:
    static std::uint64_t current();
    static void advance();
};
} // namespace VX::ProjectHandling
