#pragma once

#include "Components/AudioController/VxIAudioControllerProjectData.h"
#include "Infrastructure/Lifecycle/VxComponentBase.h"

#include <memory>

namespace VX::Lifecycle
{
// Lifecycle component 12: plays the current side and publishes the controller under VxIAudioController.
// Created after the audio device handler, whose device is open by then.
class VxComponent_AudioController : public VxComponentBase
{
public:
    // Where the controller finds the current side and the project settings (the project handler's).
    explicit VxComponent_AudioController(std::shared_ptr<Audio::VxIAudioControllerProjectData> projectData);

    void create() override;
    void destroy() override;
    VxComponentId getComponentId() const override { return VxComponentId::AudioController; }

private:
    std::shared_ptr<Audio::VxIAudioControllerProjectData> m_project_data;
};
} // namespace VX::Lifecycle
