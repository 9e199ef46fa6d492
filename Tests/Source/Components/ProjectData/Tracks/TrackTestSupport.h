#pragma once

#include "Source/Components/ProjectHandling/ProjectHandlerStandIn.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace Quorvin::Test
{
// Stands in for the project handler: the files of one working folder, found by plain child lookup so that a
// name leading out of the folder would reach the outside if a track passed it on. Registered while it lives.
class WorkingFolderProjectHandler : public ProjectHandlerStandIn
{
public:
    explicit WorkingFolderProjectHandler(const juce::File& folder);
    ~WorkingFolderProjectHandler() override;

    WorkingFolderProjectHandler(const WorkingFolderProjectHandler&) = delete;
    WorkingFolderProjectHandler& operator=(const WorkingFolderProjectHandler&) = delete;

    juce::File getFile(const juce::String& fileName) override;
    bool hasFile(const juce::String& fileName) override;
    void deleteFile(const juce::String& fileName) override;
    // The project model is not part of this stand-in: asking for it fails the test.
    VX::Data::VxProjectData& getProjectData() override;
    VX::Data::VxProjectSettings& getProjectSettings() override;
    VX::Data::VxApplicationSettings& getApplicationSettings() override;

    std::vector<juce::String> m_asked;
    std::vector<juce::String> m_deleted;

private:
    juce::File m_folder;
};
} // namespace Quorvin::Test
