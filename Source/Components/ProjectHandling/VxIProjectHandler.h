#pragma once

#include "InterfaceManagement/Interfaceable.h"

#include <juce_core/juce_core.h>

namespace VX::Data
{
class VxProjectData;
class VxProjectSettings;
struct VxApplicationSettings;
} // namespace VX::Data

namespace VX::ProjectHandling
{
// The project handler as the project data reaches it: the open project's model and the files of its
// working folder. The model is reached through VxProjectDataAccess, under the project-data lock.
class VxIProjectHandler : public Interfaceable, public InterfaceClass<VxIProjectHandler>
{
public:
    ~VxIProjectHandler() override = default;

    // The named file of the working folder; raises File::NotFound when it is not there.
    virtual juce::File getFile(const juce::String& fileName) = 0;
    // Deletes the named file from the working folder; raises File::NotFound when it is not there.
    virtual void deleteFile(const juce::String& fileName) = 0;

    virtual Data::VxProjectData& getProjectData() = 0;
    virtual Data::VxProjectSettings& getProjectSettings() = 0;
    virtual Data::VxApplicationSettings& getApplicationSettings() = 0;
};
} // namespace VX::ProjectHandling
