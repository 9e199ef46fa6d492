/*
 * Closes a dialog on a message: the constructor registers the handler, which finds the window
 * around the content, and the destructor unregisters it.
 */
#include "UserInterface/Dialogs/VxIDialogBase.h"

#include "Infrastructure/Messaging/VxMessageHandler.h"

namespace VX::UI
{
VxIDialogBase::VxIDialogBase(juce::Component& content, VxDialogId id, int closeResult)
    : m_content(content)
    , m_dialog_id(id)
    , m_close_result(closeResult)
{
    VxMessageHandler::registerMessageCallback(this, &VxIDialogBase::handleCloseDialog);
}

VxIDialogBase::~VxIDialogBase()
{
    VxMessageHandler::unregisterReceiver(this);
}

void VxIDialogBase::handleCloseDialog(const VxMessageCloseDialog& message)
{
    if (message.getPayload().getParameter<0>() != m_dialog_id)
        return;
    // Looked up per message, as content is built before its window.
    auto* window = m_content.findParentComponentOfClass<juce::DialogWindow>();
    if (window == nullptr)
        return;
    // False also counts a dialog lying under another modal one.
    if (window->isCurrentlyModal(false))
        window->exitModalState(m_close_result);
    else
        window->setVisible(false);
}
} // namespace VX::UI
