/*
 * Ties one preset to its row in the tree. The row's component does the drawing and editing and
 * calls back into setPresetTitle to store a name; the item passes double clicks to that component,
 * reports selection changes to the tree and supplies the index a drag carries. The component is
 * there only while the row is in view, so each use of it checks for null.
 */
#include "UserInterface/Windows/PresetManager/VxPresetTreeViewItemPreset.h"

#include "Components/Presets/VxIPresetHandler.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Windows/PresetManager/VxPresetTreeView.h"
#include "UserInterface/Windows/PresetManager/VxPresetTreeViewComponentPreset.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxUtf8Text.h"

namespace VX::UI
{
VxPresetTreeViewItemPreset::VxPresetTreeViewItemPreset(std::shared_ptr<Preset::VxPreset> preset)
    : m_preset(std::move(preset))
{
}

juce::String VxPresetTreeViewItemPreset::getPresetTitle() const
{
    return juce::String::fromUTF8(m_preset->getName().c_str());
}

bool VxPresetTreeViewItemPreset::setPresetTitle(const juce::String& title)
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return false;
    m_preset->setName(Util::VxUtf8Text::of(title));
    const auto status = InterfaceManager::getTypedInterface<Preset::VxIPresetHandler>()->modifyPreset(m_preset, 0);
    VX_ASSERT(status == Preset::Result::Ok);
    lock.unlock();
    return true;
}

std::unique_ptr<juce::Component> VxPresetTreeViewItemPreset::createItemComponent()
{
    return std::make_unique<VxPresetTreeViewComponentPreset>(*this);
}

void VxPresetTreeViewItemPreset::itemDoubleClicked(const juce::MouseEvent& /*event*/)
{
    if (m_preset->isFactoryPreset())
        return;
    if (auto* tree = dynamic_cast<VxPresetTreeView*>(getOwnerView()))
        if (auto* component = tree->getPresetComponent(this))
            component->startTitleEdit();
}

void VxPresetTreeViewItemPreset::itemSelectionChanged(bool /*isNowSelected*/)
{
    auto* owner = getOwnerView();
    if (owner == nullptr)
        return;
    // The component paints the highlight from the item's selected state, so it has to be repainted
    // when that state changes.
    if (auto* row = owner->getItemComponent(this))
        row->repaint();
    // This runs for the row that loses the selection as well as the one that gains it, so a single
    // click can notify twice.
    if (auto* tree = dynamic_cast<VxPresetTreeView*>(owner))
        tree->notifySelectionChanged();
}

juce::String VxPresetTreeViewItemPreset::getTooltip()
{
    if (auto* tree = dynamic_cast<VxPresetTreeView*>(getOwnerView()))
        if (auto* component = tree->getPresetComponent(this); component != nullptr && component->isTitleCut())
            return getPresetTitle();
    return {};
}

juce::var VxPresetTreeViewItemPreset::getDragSourceDescription()
{
    // An empty var keeps JUCE from starting a drag.
    if (m_preset->isFactoryPreset())
        return {};
    auto* parent = getParentItem();
    if (parent == nullptr)
        return 0;
    // The position among the siblings, so the third preset gives 2; the group finds the dragged
    // row again by this number.
    for (int index = 0; index < parent->getNumSubItems(); ++index)
        if (parent->getSubItem(index) == this)
            return index;
    return -1;
}
} // namespace VX::UI
