/*
 * Keeps two process-wide resolvers, one for project settings and one for application settings, and
 * calls them on request. Both getters type-check the access, copy the resolver under the shared
 * mutex and call the copy after releasing it. The install functions swap in a new resolver under
 * the same mutex and hand back the old one.
 */
#include "Components/Presets/detail/VxPresetApplyTarget.h"

#include "Utilities/VxAssertUtils.h"

#include <mutex>
#include <utility>

namespace VX::Preset
{
namespace
{
std::mutex& presetApplyTargetMutex()
{
    static std::mutex mutex;
    return mutex;
}

VxPresetApplyTarget::Resolver& installedPresetApplyTarget()
{
    static VxPresetApplyTarget::Resolver resolver;
    return resolver;
}

VxPresetApplyTarget::ApplicationSettingsResolver& installedPresetApplicationSettings()
{
    static VxPresetApplyTarget::ApplicationSettingsResolver resolver;
    return resolver;
}
} // namespace

Data::VxProjectSettings* VxPresetApplyTarget::getProjectSettings(const ProjectHandling::VxProjectDataAccess& access)
{
    access.doTypeCheck();
    // The copy lets the resolver run without the mutex, so it may itself call install, and a swap
    // meanwhile does not destroy the function being run.
    Resolver resolver;
    {
        std::lock_guard<std::mutex> lock(presetApplyTargetMutex());
        resolver = installedPresetApplyTarget();
    }
    VX_ASSERT(resolver && "No project settings to apply a preset to.");
    return resolver ? &resolver(access) : nullptr;
}

VxPresetApplyTarget::Resolver VxPresetApplyTarget::install(Resolver resolver)
{
    std::lock_guard<std::mutex> lock(presetApplyTargetMutex());
    // Empty when nothing was installed before; installing that value again removes the resolver.
    return std::exchange(installedPresetApplyTarget(), std::move(resolver));
}

Data::VxApplicationSettings* VxPresetApplyTarget::getApplicationSettings(
    const ProjectHandling::VxProjectDataAccess& access)
{
    access.doTypeCheck();
    ApplicationSettingsResolver resolver;
    {
        std::lock_guard<std::mutex> lock(presetApplyTargetMutex());
        resolver = installedPresetApplicationSettings();
    }
    VX_ASSERT(resolver && "No application settings for the presets.");
    return resolver ? &resolver(access) : nullptr;
}

VxPresetApplyTarget::ApplicationSettingsResolver VxPresetApplyTarget::installApplicationSettings(
    ApplicationSettingsResolver resolver)
{
    std::lock_guard<std::mutex> lock(presetApplyTargetMutex());
    return std::exchange(installedPresetApplicationSettings(), std::move(resolver));
}
} // namespace VX::Preset
