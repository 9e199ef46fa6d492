/*
 * Holds what the rows of the tracks tree share: repainting and announcing a selection, finding the
 * component shown for a row, and testing whether the application is in the DiscLayout state.
 */
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemBase.h"

#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxIStateMachine.h"
#include "InterfaceManagement/InterfaceManager.h"

namespace VX::UI
{
void VxTracksTreeViewItemBase::selectionChangedNotify(bool isNowSelected)
{
    repaintItem();
    if (isNowSelected)
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageTrackSelectionChanged>());
}

juce::Component* VxTracksTreeViewItemBase::getRowComponent() const
{
    auto* view = getOwnerView();
    auto* holder = view != nullptr ? view->getItemComponent(this) : nullptr;
    return holder != nullptr && holder->getNumChildComponents() > 0 ? holder->getChildComponent(0) : nullptr;
}

bool VxTracksTreeViewItemBase::isModelSettled()
{
    // Covers the state only, and a missing state machine counts as not settled; findSettledSide
    // adds the lock and the place check.
    auto* machine = InterfaceManager::getTypedInterface<StateMachine::VxIStateMachine>();
    return machine != nullptr && machine->getCurrentState() == StateMachineClient::StateId::DiscLayout;
}
} // namespace VX::UI
