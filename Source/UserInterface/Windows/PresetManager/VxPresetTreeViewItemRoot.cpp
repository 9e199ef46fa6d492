/*
 * Builds the whole tree in its constructor from the handler's lists at that moment, so a later
 * change to the presets shows only after a new root has been made.
 */
#include "UserInterface/Windows/PresetManager/VxPresetTreeViewItemRoot.h"

#include "Components/Presets/VxIPresetHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Windows/PresetManager/VxPresetTreeViewItemGroup.h"

namespace VX::UI
{
VxPresetTreeViewItemRoot::VxPresetTreeViewItemRoot()
{
    auto* handler = InterfaceManager::getTypedInterface<Preset::VxIPresetHandler>();
    addSubItem(new VxPresetTreeViewItemGroup("Factory Presets", handler->getPresets(Preset::PresetType::Factory), false));
    addSubItem(new VxPresetTreeViewItemGroup("User Presets", handler->getPresets(Preset::PresetType::User), true));
}
} // namespace VX::UI
