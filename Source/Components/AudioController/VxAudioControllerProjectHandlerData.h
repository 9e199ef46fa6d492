#pragma once

#include "Components/AudioController/VxIAudioControllerProjectData.h"
#include "Components/ProjectHandling/VxIProjectHandler.h"

#include <atomic>

namespace VX::Audio
{
// The open project as the project handler holds it. The handler is looked up once, at the first call, so
// that the blocks of the audio thread neither search the interface registry nor allocate.
class VxAudioControllerProjectHandlerData : public VxIAudioControllerProjectData
{
public:
    const Data::VxSide* getCurrentSide(const ProjectHandling::VxProjectDataAccess& access) override;
    const Data::VxProjectSettings* getProjectSettings(const ProjectHandling::VxProjectDataAccess& access) override;

private:
    ProjectHandling::VxIProjectHandler* handler();

    std::atomic<ProjectHandling::VxIProjectHandler*> m_handler{nullptr};
};
} // namespace VX::Audio
