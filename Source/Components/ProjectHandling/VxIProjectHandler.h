#pragma once

#include "InterfaceManagement/Interfaceable.h"

#include <juce_core/juce_core.h>

#include <cstdint>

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

    // The file name of the project's bundle; empty while it has none.
    virtual juce::String getProjectName() const = 0;
    // The named file of the working folder; raises File::NotFound when it is not there.
    virtual juce::File getFile(const juce::String& fileName) = 0;
    // Whether the working folder holds a file of that name, answered without raising an error. A handler
    // that does not answer it itself lets getFile decide, raising where getFile raises.
    virtual bool hasFile(const juce::String& fileName) { return getFile(fileName).existsAsFile(); }
    virtual std::int64_t getWorkingDirectorySize() const = 0;
    // Deletes the named file from the working folder; raises File::NotFound when it is not there.
    virtual void deleteFile(const juce::String& fileName) = 0;
    virtual void purgeTemporaryProjectFolder() = 0;
    // Makes the project new and empty; the caller holds the project-data write lock.
    virtual void projectNew() = 0;
    virtual std::int64_t getProjectMemorySize() const = 0;
    virtual int getNumSides() const = 0;
    // The caller holds the project-data lock.
    virtual void writeApplicationSettingsFile() = 0;
    // Reads "app_settings.json", or writes it from the settings in memory when it cannot be read.
    virtual void loadApplicationSettings() = 0;

    // The model, reached through VxProjectDataAccess under the project-data lock.
    virtual Data::VxProjectData& getProjectData() = 0;
    virtual Data::VxProjectSettings& getProjectSettings() = 0;
    virtual Data::VxApplicationSettings& getApplicationSettings() = 0;
    virtual int getCurrentSideIndex() const = 0;
    // A negative index selects side 0, one past the last side the last side.
    virtual void setCurrentSideIndex(int index) = 0;
};
} // namespace VX::ProjectHandling
