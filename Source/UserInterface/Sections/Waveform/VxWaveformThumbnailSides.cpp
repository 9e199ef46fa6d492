/*
 * Answers thumbnail queries about the current side by opening a short read access to the project
 * data per call.
 */
#include "UserInterface/Sections/Waveform/VxWaveformThumbnailSides.h"

#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"

namespace VX::UI
{
int VxWaveformThumbnailSides::getCurrentSideIndex() const
{
    return ProjectHandling::VxProjectDataAccess(ProjectHandling::AccessType::Read).getCurrentSideIndex();
}

const Data::VxSide& VxWaveformThumbnailSides::getCurrentSide() const
{
    // The temporary access is destroyed on return, so the reference relies on the caller's own
    // hold.
    return ProjectHandling::VxProjectDataAccess(ProjectHandling::AccessType::Read).getCurrentSide();
}
} // namespace VX::UI
