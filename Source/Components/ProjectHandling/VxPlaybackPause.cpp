/*
 * Hands out the pause that stops playback through the registered audio controller, or an empty
 * pause when no controller interface is registered.
 */
#include "Components/ProjectHandling/VxPlaybackPause.h"

#include "Components/AudioController/VxIAudioController.h"
#include "InterfaceManagement/InterfaceManager.h"

namespace VX::ProjectHandling
{
Audio::VxAudioRenderingPause pausePlaybackForDataChange()
{
    if (!InterfaceManager::isInterfaceRegistered<VxIAudioController>())
        return {};
    return InterfaceManager::getTypedInterface<VxIAudioController>()->stopPlaybackSynchronously();
}
} // namespace VX::ProjectHandling
