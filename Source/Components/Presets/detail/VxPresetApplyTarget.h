#pragma once

#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"

#include <functional>

namespace VX::Preset
{
// Where the presets reach the project data: the project settings (an applied preset writes them, the preset
// handler follows them) and the application settings (the default preset id). The access is type-checked
// first, as every project-data getter does. The owner of the project data installs the resolvers.
class VxPresetApplyTarget
{
public:
    using Resolver = std::function<Data::VxProjectSettings&(const ProjectHandling::VxProjectDataAccess&)>;

    // The project's settings; nullptr, after an assertion, while no resolver is installed.
    static Data::VxProjectSettings* getProjectSettings(const ProjectHandling::VxProjectDataAccess& access);
    // Answers the resolver it replaces, so that a scope can put it back.
    static Resolver install(Resolver resolver);

    using ApplicationSettingsResolver =
        std::function<Data::VxApplicationSettings&(const ProjectHandling::VxProjectDataAccess&)>;

    // The application settings; nullptr, after an assertion, while no resolver is installed.
    static Data::VxApplicationSettings* getApplicationSettings(const ProjectHandling::VxProjectDataAccess& access);
    static ApplicationSettingsResolver installApplicationSettings(ApplicationSettingsResolver resolver);
};
} // namespace VX::Preset
