#pragma once

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"

namespace VX::Audio
{
// Where the audio controller finds the open project: the current side and the project settings, reached
// through the access of a hold the controller has taken. Called on the message thread and, for the side, on
// the audio device thread once per block, so an implementation neither allocates nor waits. The project
// handler, which holds the project and the current side index, supplies it.
class VxIAudioControllerProjectData
{
public:
    virtual ~VxIAudioControllerProjectData() = default;

    // The side the project handler holds as current; null when there is none.
    virtual const Data::VxSide* getCurrentSide(const ProjectHandling::VxProjectDataAccess& access) = 0;
    // Null when there are none.
    virtual const Data::VxProjectSettings* getProjectSettings(const ProjectHandling::VxProjectDataAccess& access) = 0;
};
} // namespace VX::Audio
