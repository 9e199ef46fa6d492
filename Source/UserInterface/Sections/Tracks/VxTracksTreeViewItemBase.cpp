#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemBase.h"

#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"

namespace VX::UI
{
void VxTracksTreeViewItemBase::selectionChangedNotify(bool isNowSelected)
{
    repaintItem();
    if (isNowSelected)
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageTrackSelectionChanged>());
}
} // namespace VX::UI
