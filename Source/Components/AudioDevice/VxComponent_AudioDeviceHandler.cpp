/*
 * Creates the device handler, registers it as a raw pointer and deletes it again in destroy.
 */
#include "Components/AudioDevice/VxComponent_AudioDeviceHandler.h"

#include "Components/AudioDevice/VxAudioDeviceHandler.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <memory>

namespace VX::Lifecycle
{
using Audio::VxIAudioDeviceHandler;

void VxComponent_AudioDeviceHandler::create()
{
    auto handler = std::make_unique<Audio::VxAudioDeviceHandler>();
    InterfaceManager::setInterface<VxIAudioDeviceHandler>(handler.get());
    // Ownership is given up only once the handler is registered.
    handler.release();
}

void VxComponent_AudioDeviceHandler::destroy()
{
    // Takes ownership back first; the handler is deleted on return, after its entry has gone.
    std::unique_ptr<VxIAudioDeviceHandler> handler(InterfaceManager::getTypedInterface<VxIAudioDeviceHandler>());
    InterfaceManager::removeInterface<VxIAudioDeviceHandler>();
}
} // namespace VX::Lifecycle
