#pragma once

#include "Components/FileHandlers/VxProjectFileHandler.h"
#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/VxIProjectHandler.h"

namespace Quorvin::Fuzz
{
// The project handler as the readers reach it: the project model and the project-file handler whose working
// folder holds the master files. The application's handler also drives the state machine, which no reader
// takes part in. Registered as VxIProjectHandler while it lives.
class FuzzProjectHandler : public VX::ProjectHandling::VxIProjectHandler
{
public:
    FuzzProjectHandler();
    ~FuzzProjectHandler() override;

    FuzzProjectHandler(const FuzzProjectHandler&) = delete;
    FuzzProjectHandler& operator=(const FuzzProjectHandler&) = delete;

    juce::String getProjectName() const override { return m_files.getProjectBundleFile().getFileName(); }
    juce::File getFile(const juce::String& fileName) override { return m_files.getFile(fileName); }
    std::int64_t getWorkingDirectorySize() const override { return m_files.getWorkingDirectorySize(); }
    void deleteFile(const juce::String& fileName) override { m_files.deleteFile(fileName); }
    void purgeTemporaryProjectFolder() override { m_files.purgeTemporaryProjectFolder(); }
    void projectNew() override;
    std::int64_t getProjectMemorySize() const override { return 0; }
    int getNumSides() const override { return m_project.getSideCount(); }
    void writeApplicationSettingsFile() override { m_files.writeApplicationSettingsFile(); }
    void loadApplicationSettings() override { m_files.readApplicationSettingsFile(); }
    VX::Data::VxProjectData& getProjectData() override { return m_project; }
    VX::Data::VxProjectSettings& getProjectSettings() override { return m_settings; }
    VX::Data::VxApplicationSettings& getApplicationSettings() override { return m_application_settings; }
    int getCurrentSideIndex() const override { return 0; }
    void setCurrentSideIndex(int) override {}
    void setRunLevel(RunLevel) override {}

    VxProjectFileHandler& files() { return m_files; }

private:
    VX::Data::VxProjectData m_project;
    VX::Data::VxProjectSettings m_settings;
    VX::Data::VxApplicationSettings m_application_settings;
    VxProjectFileHandler m_files;
};
} // namespace Quorvin::Fuzz
