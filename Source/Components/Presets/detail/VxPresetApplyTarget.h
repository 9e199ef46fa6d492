#pragma once

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"

#include <functional>

namespace VX::Preset
{
// Where an applied preset writes: the project settings reached through a write access of the project data.
// The access is type-checked first, as every project-data getter does. The owner of the project data
// installs the resolver.
class VxPresetApplyTarget
{
public:
    using Resolver = std::function<Data::VxProjectSettings&(const ProjectHandling::VxProjectDataAccess&)>;

    // The project's settings; nullptr, after an assertion, while no resolver is installed.
    static Data::VxProjectSettings* getProjectSettings(const ProjectHandling::VxProjectDataAccess& access);
    // Answers the resolver it replaces, so that a scope can put it back.
    static Resolver install(Resolver resolver);
};
} // namespace VX::Preset
