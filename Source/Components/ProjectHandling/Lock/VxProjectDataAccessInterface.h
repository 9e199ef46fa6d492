#pragma once

namespace VX::ProjectHandling
{
// How project data is reached: the project, its settings and the application settings, each by a const
// and a non-const getter. The getters come with the project handler that owns the data.
class VxProjectDataAccessInterface
{
public:
    virtual ~VxProjectDataAccessInterface() = 0;
};
} // namespace VX::ProjectHandling
